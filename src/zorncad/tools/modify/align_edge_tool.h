#pragma once
// Align Edge: two clicks on the ends of an edge, and the selection turns about
// the first end by the smallest angle that makes the edge horizontal or
// vertical (option "Make edge").
#include "zorncad/tools/modify/xform_tool.h"

namespace zorncad::tools {

class AlignEdgeTool : public XformTool {
public:
    explicit AlignEdgeTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The second end turns the selection and ends the tool; a second end on
    // the first gives no edge and is refused, the tool waiting for another.
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;

private:
    // The turn for the edge from the first end to p.
    geom::Affine turn(Pt p) const;
};

}  // namespace zorncad::tools
