#pragma once
// Chamfer: cuts every straight corner of a clicked polyline, or brings two
// clicked lines to their corner and joins them with a chamfer line.
#include "zorncad/tools/modify/corner_tool.h"

namespace zorncad::tools {

class ChamferTool : public CornerTool {
public:
    explicit ChamferTool(canvas::Canvas& cv);

protected:
    std::shared_ptr<const geom::Poly> corners(const std::shared_ptr<const geom::Poly>& p, double d) const override;
    std::optional<Joined> join(const geom::Line& l1, Pt pick1, const geom::Line& l2, Pt pick2, double d) const override;
};

}  // namespace zorncad::tools
