/*
 * Checks the size once, then picks a builder by name, and each builder returns its shape already
 * placed in the final box. The rounded rectangle and oval come from buffering, the arch and shield
 * from sampled curves, the banner from six fixed corners. The builders do not test W and H
 * themselves, so they must be reached through sign_outline.
 */
#include "zorncad/generators/common/sign_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/errors.h"
#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_transform.h"

namespace zorncad::generators::common {

namespace {

using geom::Pt;

constexpr int CORNER_QUAD_SEGS = 64;
constexpr int OVAL_QUAD_SEGS = 256;
constexpr int ARCH_STEPS = 96;
constexpr int SHIELD_STEPS = 40;

geos::Geometry rounded_rectangle(double W, double H, double r) {
    const double rr = std::min({r, W / 2, H / 2});
    // Written as a negated test so that an r that is not a number also ends in square corners.
    if (!(rr > 0)) return geos::box(0, 0, W, H);
    // The box is drawn in by rr and grown back by the same amount: 10 x 4 with r = 1 starts as
    // 1..9 by 1..3 and ends at 0..10 by 0..4.
    return geos::buffer(geos::box(rr, rr, W - rr, H - rr), rr, {.quad_segs = CORNER_QUAD_SEGS});
}

geos::Geometry oval(double W, double H) {
    const geos::Geometry unit = geos::buffer(geos::point({0, 0}), 1.0, {.quad_segs = OVAL_QUAD_SEGS});
    // The rightmost factor acts first: the unit circle is stretched about the origin, then moved
    // to the middle of the box.
    return geom::transformed_region(unit, geom::Affine::translate(W / 2, H / 2) * geom::Affine::scale(W / 2, H / 2));
}

// A body with a circular arc over the top through (0, H - h), (W/2, H) and
// (W, H - h); the rise h is at most half the width, so the arc never turns down.
geos::Geometry arch_top(double W, double H) {
    const double h = std::min(0.35 * H, 0.5 * W);
    // Radius of the circle through both shoulders and the top. For W = 8 and H = 20, h = min(7, 4)
    // = 4 and R = (16 + 16) / 8 = 4, a full half-circle.
    const double R = (W * W / 4 + h * h) / (2 * h);
    const double cx = W / 2, cy = H - R;
    // For a half-circle this is 0, and rounding could make it slightly negative; a1 would then
    // jump from about pi to about -pi and sweep the arc the wrong way.
    const double rise = std::max(H - h - cy, 0.0);
    const double a0 = std::atan2(rise, W - cx), a1 = std::atan2(rise, -cx);
    std::vector<Pt> pts{{0, 0}, {W, 0}, {W, H - h}};
    for (int i = 0; i <= ARCH_STEPS; ++i) {
        const double a = a0 + (a1 - a0) * i / ARCH_STEPS;
        pts.push_back({cx + R * std::cos(a), cy + R * std::sin(a)});
    }
    return geos::polygon(pts);
}

// Straight top and sides down to half height, then two quadratic curves that
// meet in a point at the bottom centre.
geos::Geometry shield(double W, double H) {
    // p1 lies straight below p0, so the curve leaves the vertical side without a kink. At t = 0.5
    // it passes (0.875 W, 0.185 H).
    const Pt p0{W, 0.5 * H}, p1{W, 0.12 * H}, p2{W / 2, 0};
    std::vector<Pt> right;
    for (int i = 0; i <= SHIELD_STEPS; ++i) {
        const double t = static_cast<double>(i) / SHIELD_STEPS;
        const double u = 1 - t;
        right.push_back(
            {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    std::vector<Pt> pts{{0, H}, {W, H}};
    pts.insert(pts.end(), right.begin(), right.end());
    // The left half mirrors the right one from bottom to top, starting one step back so the tip is
    // not repeated.
    for (int i = SHIELD_STEPS - 1; i >= 0; --i) pts.push_back({W - right[i].x, right[i].y});
    return geos::polygon(pts);
}

geos::Geometry banner(double W, double H) {
    // At most a tenth of the width, so the two notches cannot meet: 20 x 4 gives min(1.4, 2) =
    // 1.4.
    const double n = std::min(0.35 * H, 0.1 * W);
    return geos::polygon(std::vector<Pt>{{0, 0}, {W, 0}, {W - n, H / 2}, {W, H}, {0, H}, {n, H / 2}});
}

}  // namespace

geos::Geometry sign_outline(std::string_view kind, double W, double H, double r) {
    // The negated comparisons also catch sizes that are not numbers; infinity needs the separate
    // test.
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H)) {
        throw base::ValueError("A sign needs a width and height above 0, not " + base::py_repr(W) + " x " +
                               base::py_repr(H) + ".");
    }
    if (kind == "Rounded rectangle") return rounded_rectangle(W, H, r);
    if (kind == "Oval") return oval(W, H);
    if (kind == "Arch top") return arch_top(W, H);
    if (kind == "Shield") return shield(W, H);
    if (kind.starts_with("Banner")) return banner(W, H);
    return geos::box(0, 0, W, H);
}

}  // namespace zorncad::generators::common
