#include "zorncad/generators/parts/finger_joints.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::generators::parts {

namespace {

// How far slots run past the panel's edge and corners.
constexpr double OVERCUT = 0.01;

}  // namespace

long long detail::_odd(double n) {
    if (!(n <= MAX_FINGERS_PER_EDGE)) {
        throw base::ValueError("Too many fingers on one edge: " + base::format_g(n, 6) + " finger widths (at most " +
                               base::format_g(MAX_FINGERS_PER_EDGE) + "); use a wider finger.");
    }
    const long long k = std::max(3LL, static_cast<long long>(std::nearbyint(std::max(n, 0.0))));
    return k % 2 == 1 ? k : k + 1;
}

std::vector<geos::Geometry> detail::_finger_cuts(double x0, double y0, double length, bool horizontal, double t,
                                                 long long n, std::string_view which, int inward) {
    const double fw = length / static_cast<double>(n);
    const bool even = which == "even";
    // Across the edge: from the edge line t into the panel, plus the overcut outward.
    const double edge_line = horizontal ? y0 : x0;
    const double lo = std::min(edge_line, edge_line + inward * t) - (inward > 0 ? OVERCUT : 0.0);
    const double hi = std::max(edge_line, edge_line + inward * t) + (inward < 0 ? OVERCUT : 0.0);
    std::vector<geos::Geometry> slots;
    for (long long i = 0; i < n; ++i) {
        if ((i % 2 == 0) != even) continue;
        const double a = i == 0 ? -OVERCUT : static_cast<double>(i) * fw;
        const double b = i == n - 1 ? static_cast<double>(n) * fw + OVERCUT : static_cast<double>(i + 1) * fw;
        slots.push_back(horizontal ? geos::box(x0 + a, lo, x0 + b, hi) : geos::box(lo, y0 + a, hi, y0 + b));
    }
    return slots;
}

geos::Geometry panel(double w, double h, const std::vector<EdgeFingers>& edges, double t) {
    std::vector<geos::Geometry> slots;
    for (const EdgeFingers& e : edges) {
        std::vector<geos::Geometry> cuts;
        if (e.code == "b") cuts = detail::_finger_cuts(0, 0, w, true, t, e.n, e.which, +1);
        else if (e.code == "t") cuts = detail::_finger_cuts(0, h, w, true, t, e.n, e.which, -1);
        else if (e.code == "l") cuts = detail::_finger_cuts(0, 0, h, false, t, e.n, e.which, +1);
        else if (e.code == "r") cuts = detail::_finger_cuts(w, 0, h, false, t, e.n, e.which, -1);
        for (geos::Geometry& c : cuts) slots.push_back(std::move(c));
    }
    geos::Geometry rect = geos::box(0, 0, w, h);
    if (slots.empty()) return rect;
    return geos::difference(rect, geos::unary_union(std::move(slots)));
}

}  // namespace zorncad::generators::parts
