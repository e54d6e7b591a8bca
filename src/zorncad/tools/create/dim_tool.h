#pragma once
// Dimension: places dimension annotations one after another: linear kinds
// from two points and the dimension line's position, radial kinds from a
// picked circle or arc and the label's position.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class DimTool : public Tool {
public:
    explicit DimTool(canvas::Canvas& cv);

    // The circle or arc picked for a radial dimension: (centre, radius).
    std::optional<std::pair<Pt, double>> circ;

    std::string prompt() const override;
    // The first point while the second is picked in a linear mode; else none.
    std::optional<Pt> anchor() const override;
    // The dimension a pick at p would add, or null when it would add none.
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;
    // The previewed dimension's value, in place of the length label.
    void paint_screen(QPainter& qp) override;

private:
    std::string mode() const;
    // True in the "Radius" and "Diameter" modes.
    bool radial() const;
    // The circle of the circle, arc or arc segment within 10 pixels of p.
    std::optional<std::pair<Pt, double>> pick_circle(Pt p);
};

}  // namespace zorncad::tools
