#pragma once
// Circle: by centre and radius or diameter, by the two ends of a diameter, or
// through three points. In the centre modes a radius (or diameter) can be
// typed, and D or DIA switches to the diameter mode.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class CircleTool : public Tool {
public:
    explicit CircleTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The circle the points so far and a last point p give; null when they give
    // none (radius not above 1e-9, collinear three points).
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    bool on_text(const std::string& s) override;
    void paint(QPainter& qp) override;
    // "R <radius>   Ø <diameter>" of the previewed circle.
    void paint_screen(QPainter& qp) override;

private:
    std::string mode() const;
    bool centre_mode() const;
};

}  // namespace zorncad::tools
