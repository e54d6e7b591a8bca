#pragma once
// Mirror: reflects the selection across the line through two picked points;
// by default the originals stay and mirrored copies are added.
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class MirrorTool : public XformTool {
public:
    explicit MirrorTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The second point reflects (unless it lies on the first) and ends the tool.
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;
};

}  // namespace zorncad::tools
