#pragma once
// Arc: through three points (start, a point on it, end), or around a centre
// from a start point counter-clockwise to the direction of a third point.
// The arc is always stored counter-clockwise, whichever way it was picked.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class ArcTool : public Tool {
public:
    explicit ArcTool(canvas::Canvas& cv);

    std::string prompt() const override;
    // The arc the two points so far and p give; null for collinear points or
    // a radius not above 1e-9.
    geom::EntityPtr make(Pt p) const;
    void on_point(Pt p) override;
    void paint(QPainter& qp) override;

private:
    bool centred() const;
};

}  // namespace zorncad::tools
