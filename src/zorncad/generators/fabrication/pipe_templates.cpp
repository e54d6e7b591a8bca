/*
 * Computes the cut edge of a pipe end as heights sampled round the unrolled circumference. Both
 * templates check the diameter, take their positions from wrap_positions, work out one height per
 * position and shift the heights by a constant where needed. _curve_poly then closes the samples
 * into a strip with arcs fitted to the curve, while the reported figures come from the formula or
 * the unfitted samples.
 */
#include "zorncad/generators/fabrication/pipe_templates.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::fabrication {

namespace {

using geom::Pt;

constexpr double CURVE_FIT_TOL = 0.002;
// The branch angle a saddle is profiled at is held within these (degrees).
constexpr double MIN_BRANCH_ANGLE = 10.0;
constexpr double MAX_BRANCH_ANGLE = 90.0;

// The circumference of a pipe of outside diameter `od`, which must have one.
double circumference(double od, std::string_view what) {
    if (!(common::finite(od, what) > 0)) {
        throw base::ValueError(std::string(what) + " must be above 0: " + base::format_g(od) + ".");
    }
    return std::numbers::pi * od;
}

// The n + 1 sample positions round a circumference C, both ends at the seam.
std::vector<double> wrap_positions(double C, int n) {
    // Checked before the allocation, because a negative n cast to size_t would ask for a huge
    // vector.
    common::whole_part(n, 1, MAX_WRAP_DIVISIONS, "Divisions");
    std::vector<double> xs(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) xs[static_cast<std::size_t>(i)] = C * i / n;
    return xs;
}

}  // namespace

std::shared_ptr<geom::Poly> detail::_curve_poly(const std::vector<double>& xs, const std::vector<double>& ys_top,
                                                const std::string& layer) {
    const std::size_t count = std::min(xs.size(), ys_top.size());
    std::vector<Pt> pts{{xs.front(), 0.0}, {xs.back(), 0.0}};
    // Running from the last sample to the first carries on from the right end of the bottom edge,
    // so the outline doesn't cross itself; testing before the decrement ends the loop after index
    // 0 although the index is unsigned.
    for (std::size_t i = count; i-- > 0;) pts.push_back({xs[i], ys_top[i]});
    geom::ArcFit fitted = geom::arc_fit(pts, true, CURVE_FIT_TOL);
    return std::make_shared<geom::Poly>(std::move(fitted.pts), std::move(fitted.bulges), true, layer);
}

Generated<MiterInfo> miter_template(double OD, double angle_deg, double length, int n, const std::string& layer) {
    const double C = circumference(OD, "The pipe OD");
    const double r = OD / 2;
    const double k = std::tan(common::radians(common::finite(angle_deg, "The miter angle"))) * r;
    common::finite(length, "The template length");
    const std::vector<double> xs = wrap_positions(C, n);
    std::vector<double> ys;
    ys.reserve(xs.size());
    for (const double x : xs) ys.push_back(length + k * std::cos(2 * std::numbers::pi * x / C));
    const double lo = *std::min_element(ys.begin(), ys.end());
    if (lo < MIN_MITER_SIDE) {
        // Raising every sample by the same amount keeps the cut angle: OD 4 at 45 degrees with
        // length 1 runs from -1 to 3 and becomes 0.5 to 4.5.
        for (double& y : ys) y = y + MIN_MITER_SIDE - lo;
    }
    const auto [low, high] = std::minmax_element(ys.begin(), ys.end());
    return {{detail::_curve_poly(xs, ys, layer)}, {C, 2 * k, *low, *high}};
}

Generated<SaddleInfo> saddle_template(double branch_OD, double header_OD, double angle_deg, double length, int n,
                                      const std::string& layer) {
    const double C = circumference(branch_OD, "The branch OD");
    const double R = common::finite(header_OD, "The header OD") / 2;
    const double r = std::min(branch_OD / 2, R);
    // The lower limit keeps sin(b) and tan(b), which the samples divide by, away from 0.
    const double b = common::radians(
        std::max(MIN_BRANCH_ANGLE, std::min(MAX_BRANCH_ANGLE, common::finite(angle_deg, "The branch angle"))));
    common::finite(length, "The template length");
    const std::vector<double> xs = wrap_positions(C, n);
    // Minus the distance along the branch axis from where the axes meet to
    // where each branch line meets the header's outside.
    std::vector<double> samples;
    samples.reserve(xs.size());
    for (const double x : xs) {
        const double th = 2 * std::numbers::pi * x / C;
        const double across = r * std::sin(th);
        // Where r equals R, rounding can leave a tiny negative value at the branch's sides, whose
        // root would be NaN.
        const double s = std::sqrt(std::max(R * R - across * across, 0.0));
        samples.push_back(-(s / std::sin(b) + r * std::cos(th) / std::tan(b)));
    }
    const double lo = *std::min_element(samples.begin(), samples.end());
    std::vector<double> ys;
    ys.reserve(samples.size());
    // With branch OD 4, header OD 5 and 90 degrees, s is 2.5 at the seam and 1.5 a quarter turn
    // on, so length 6 gives heights 6 and 7 there.
    for (const double z : samples) ys.push_back(length + (z - lo));
    const auto [low, high] = std::minmax_element(ys.begin(), ys.end());
    return {{detail::_curve_poly(xs, ys, layer)}, {C, *high - *low}};
}

}  // namespace zorncad::generators::fabrication
