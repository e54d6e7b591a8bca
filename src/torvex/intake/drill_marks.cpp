#include "torvex/intake/drill_marks.h"

#include <algorithm>
#include <cmath>

#include "geos/ops.h"
#include "torvex/intake/chaining.h"
#include "torvex/intake/point_grid.h"
#include "torvex/rules/tables.h"
#include "torvex/tolerances.h"

namespace torvex::intake {
namespace {

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A closed shape, or an open one of three points or more whose ends nearly meet.
bool is_ring(const Polyline& shape, double tol) {
    if (shape.pts.size() < 3) return false;
    return shape.closed || distance(shape.pts.front(), shape.pts.back()) <= 5.0 * std::max(tol, SMALLEST_MATCH_TOL);
}

bool is_dot(const Polyline& shape, double tol) {
    return !shape.pts.empty() &&
           std::all_of(shape.pts.begin(), shape.pts.end(), [&](Pt p) { return distance(shape.pts.front(), p) <= tol; });
}

// At the centroid of the ring's polygon (the mean of its points where the
// polygon has no area), sized twice the mean distance of the points from it:
// the diameter of a flattened circle.
DrillMark ring_mark(const Polyline& shape) {
    std::optional<Pt> centre;
    if (std::optional<geos::Geometry> polygon = make_polygon(shape.pts); polygon && polygon->area() > 0.0)
        centre = geos::centroid(*polygon);
    if (!centre) {
        Pt sum{0.0, 0.0};
        for (Pt p : shape.pts) sum = {sum.x + p.x, sum.y + p.y};
        const auto n = static_cast<double>(shape.pts.size());
        centre = Pt{sum.x / n, sum.y / n};
    }
    double radii = 0.0;
    for (Pt p : shape.pts) radii += distance(p, *centre);
    return {centre->x, centre->y, 2.0 * radii / static_cast<double>(shape.pts.size()), shape.layer};
}

// The marks in order, each dropped when its centre lies within tol of a mark
// kept before it; returns how many were dropped.
std::size_t merge(std::vector<DrillMark>& marks, double tol) {
    std::vector<Pt> centres;
    centres.reserve(marks.size());
    for (const DrillMark& m : marks) centres.push_back({m.x, m.y});
    // A mark is compared with the marks kept so far: each enters the grid
    // once it is kept. The grid's reach stays above 0 for a tol of 0 or less.
    PointGrid grid(centres, std::max(tol, SMALLEST_MATCH_TOL));
    std::vector<bool> kept(marks.size(), false);
    for (std::size_t i = 0; i < marks.size(); ++i) grid.remove(i);
    std::vector<DrillMark> out;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        bool duplicate = false;
        grid.near(centres[i], 0, [&](std::size_t, Pt at) {
            duplicate = distance(at, centres[i]) <= tol;
            return !duplicate;
        });
        if (duplicate) continue;
        grid.restore(i);
        out.push_back(std::move(marks[i]));
    }
    const std::size_t dropped = marks.size() - out.size();
    marks = std::move(out);
    return dropped;
}

}  // namespace

DrillMarks extract_drill_marks(LoadResult& load, double tol) {
    DrillMarks out;
    std::vector<bool> drill(load.polylines.size(), false);
    for (std::size_t i = 0; i < load.polylines.size(); ++i) {
        const Polyline& shape = load.polylines[i];
        drill[i] = rules::is_drill_layer(shape.layer);
        if (!drill[i]) {
            continue;
        } else if (is_ring(shape, tol)) {
            out.marks.push_back(ring_mark(shape));
        } else if (is_dot(shape, tol)) {
            out.marks.push_back({shape.pts.front().x, shape.pts.front().y, 0.0, shape.layer});
        } else {
            out.warnings.push_back("Open path on drill layer " + shape.layer +
                                   " ignored (drill marks are circles or points).");
        }
    }
    for (const DrillPoint& p : load.drill_points) out.marks.push_back({p.x, p.y, 0.0, p.layer});
    if (const std::size_t dropped = merge(out.marks, tol))
        out.warnings.push_back(std::to_string(dropped) + " duplicate drill mark(s) on top of each other were merged.");
    // Only now is the load changed, and by moves that cannot fail.
    std::vector<Polyline> kept;
    kept.reserve(static_cast<std::size_t>(std::count(drill.begin(), drill.end(), false)));
    for (std::size_t i = 0; i < drill.size(); ++i)
        if (!drill[i]) kept.push_back(std::move(load.polylines[i]));
    load.polylines = std::move(kept);
    return out;
}

}  // namespace torvex::intake
