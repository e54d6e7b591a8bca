#pragma once
// Bridge: a strip of uncut material from a point inside an island to a point
// across the cut. The closed shapes the strip meets are rebuilt with the strip
// added to the material or cut out of the area cut away, one undo step per
// bridge, until Enter. Shapes the strip does not meet are left as they are; a
// strip that ties no island (it would only notch a plain hole or stick out of
// a piece) changes nothing.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class BridgeTool : public Tool {
public:
    explicit BridgeTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The strip from a to b as a closed polyline for the preview, the width
    // option wide and exactly as long as a-b; null for points closer than 1e-9.
    geom::EntityPtr rect_ent(Pt a, Pt b) const;
    // The first point starts a bridge, the second places it (or says why not).
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;

private:
    void place(Pt a, Pt b);
};

}  // namespace zorncad::tools
