#pragma once
// The shared cycle of the two-click shape tools (rectangle, polygon, star,
// slot): the first point is the anchor, the shape `make` gives for the cursor
// is previewed, and the second point adds it and ends the tool.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class TwoClickTool : public Tool {
public:
    using Tool::Tool;

    // The finished shape for the anchor (pts[0]) and a second point p, with the
    // current options and layer; null when they give no shape.
    virtual geom::EntityPtr make(Pt p) = 0;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;

protected:
    // Why a second point at p is refused, or empty to go on. A refusal is
    // reported and the tool keeps waiting; going on adds make(p) (nothing when
    // it is null) and ends the tool.
    virtual std::string refusal(Pt) { return {}; }
};

}  // namespace zorncad::tools
