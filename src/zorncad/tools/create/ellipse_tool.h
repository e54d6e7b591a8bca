#pragma once
// Ellipse: a closed polyline following the ellipse given by its centre, the
// end of one axis and the distance to the other axis (picked or typed).
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class EllipseTool : public Tool {
public:
    explicit EllipseTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // With the centre only: a two-to-one preview reaching p (null when p is on
    // the centre). With the centre and the axis end: the ellipse whose other
    // semi-axis is p's distance from the first axis, floored at 1e-6.
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    // A number at the third step: the other semi-axis in the display unit.
    bool on_text(const std::string& s) override;
    // The centre: typed distances and the label measure from it.
    std::optional<Pt> anchor() const override;
    void paint(QPainter& qp) override;

private:
    // p's distance from the line of the first axis.
    double other_axis(Pt p) const;
    void add_ellipse(double ry);
};

}  // namespace zorncad::tools
