#pragma once
// Spline: a smooth curve through the clicked points, added as one polyline of
// arcs (or a line for two points) when finished; C closes it, U takes back
// the last point.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class SplineTool : public Tool {
public:
    explicit SplineTool(canvas::Canvas& cv);

    std::string prompt() const override;
    void on_point(Pt p) override { pts.push_back(p); }
    bool on_text(const std::string& s) override;
    // Adds the curve when there are two points or more, then ends the tool.
    void finish(bool closed = false);
    void on_enter() override { finish(false); }
    // The open curve through the points and the cursor, and the dotted
    // control polygon.
    void paint(QPainter& qp) override;
};

}  // namespace zorncad::tools
