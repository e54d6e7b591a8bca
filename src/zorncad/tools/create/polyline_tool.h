#pragma once
// Polyline: vertices joined by straight segments (line mode) or by arcs that
// continue tangent to the polyline so far (arc mode); one Poly when finished.
#include "zorncad/tools/tool.h"

namespace zorncad::tools {

class PolylineTool : public Tool {
public:
    explicit PolylineTool(canvas::Canvas& cv);

    std::vector<double> bul;  // bulge of each segment so far (one fewer than pts)
    bool arc_mode = false;

    std::string prompt() const override;
    // Bulge of the arc from p0 to p1 that leaves p0 along the direction in which
    // the polyline so far arrives there (+X before any segment): tan(turn / 2).
    // Not clamped: a p1 straight behind gives about 1.6e16.
    double arc_bulge(Pt p0, Pt p1) const;
    void on_point(Pt p) override;
    bool on_text(const std::string& s) override;
    // Adds the polyline when it has two vertices or more, then ends the tool.
    void finish(bool closed = false);
    void on_enter() override { finish(false); }
    void paint(QPainter& qp) override;

private:
    // The direction of travel at the last vertex, as a unit vector.
    Pt travel_direction() const;
    // True when an arc from p0 to p1 is impossible: p1 lies on the ray straight
    // behind the direction of travel (the arc's circle would be a line).
    bool behind_tangent(Pt p0, Pt p1) const;
};

}  // namespace zorncad::tools
