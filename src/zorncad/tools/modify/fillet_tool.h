#pragma once
// Fillet: rounds every corner of a clicked polyline, or joins two clicked
// lines with a tangent arc (radius 0: a sharp corner).
#include "zorncad/tools/modify/corner_tool.h"

namespace zorncad::tools {

class FilletTool : public CornerTool {
public:
    explicit FilletTool(canvas::Canvas& cv);

protected:
    std::shared_ptr<const geom::Poly> corners(const std::shared_ptr<const geom::Poly>& p, double r) const override;
    std::optional<Joined> join(const geom::Line& l1, Pt pick1, const geom::Line& l2, Pt pick2, double r) const override;
};

}  // namespace zorncad::tools
