#include "zorncad/generators/parts/gear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_poly.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/parts/hub_holes.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {

using geom::Pt;

namespace {

constexpr double PI = std::numbers::pi;
// Flank samples crowd toward the root, where the involute bends most.
constexpr double FLANK_SPACING_EXPONENT = 1.3;
// Points strictly inside each root arc (six equal chords).
constexpr int ROOT_ARC_INNER_POINTS = 5;

Pt polar(double r, double t) { return {r * std::cos(t), r * std::sin(t)}; }

}  // namespace

geom::Record GearRecord::to_dict() const {
    return {{"pitch_dia", pitch_dia}, {"outside_dia", outside_dia}, {"root_dia", root_dia}};
}

double detail::_inv(double a) { return std::tan(a) - a; }

GearOutline gear_outline(double teeth, double dp, double pa_deg, int steps) {
    const long long N = common::whole_part(teeth, 1, MAX_GEAR_TEETH, "Tooth count");
    if (!(common::finite(dp, "Diametral pitch") > 0)) {
        throw base::ValueError("Diametral pitch must be greater than 0: " + base::py_repr(dp) + ".");
    }
    if (!(common::finite(pa_deg, "Pressure angle") >= 0 && pa_deg < 90)) {
        throw base::ValueError("Pressure angle must be at least 0 and below 90 degrees: " + base::py_repr(pa_deg) +
                               ".");
    }
    if (steps < 1 || steps > MAX_FLANK_STEPS) {
        throw base::ValueError("Flank steps must be from 1 to " + std::to_string(MAX_FLANK_STEPS) + ": " +
                               std::to_string(steps) + ".");
    }

    const double n = static_cast<double>(N);
    const double pa = common::radians(pa_deg);
    const double D = n / dp;
    const double R = D / 2;
    const double Ra = R + 1.0 / dp;
    const double Rr = std::max(R - 1.25 / dp, 0.05 * R);
    const double Rb = R * std::cos(pa);
    const double half = PI / (2 * n) + detail::_inv(pa);
    const double r_start = std::max(Rb, Rr);
    // Half the tooth's angular thickness at radius r: the involute flank.
    const auto theta = [&](double r) { return r <= Rb ? half : half - detail::_inv(std::acos(Rb / r)); };

    std::vector<double> radii;
    for (int k = 0; k <= steps; ++k) {
        radii.push_back(r_start + (Ra - r_start) * std::pow(static_cast<double>(k) / steps, FLANK_SPACING_EXPONENT));
    }
    radii.back() = Ra;

    const bool radial_root = Rr < Rb;
    std::vector<Pt> out;
    out.reserve(static_cast<std::size_t>(N) * (2 * radii.size() + ROOT_ARC_INNER_POINTS + 2));
    for (long long k = 0; k < N; ++k) {
        const double c = 2 * PI * static_cast<double>(k) / n;
        const double next = 2 * PI * static_cast<double>(k + 1) / n;
        if (radial_root) out.push_back(polar(Rr, c - half));
        for (double r : radii) out.push_back(polar(r, c - theta(r)));
        for (auto r = radii.rbegin(); r != radii.rend(); ++r) out.push_back(polar(*r, c + theta(*r)));
        if (radial_root) out.push_back(polar(Rr, c + half));
        const double a0 = radial_root ? c + half : c + theta(r_start);
        const double a1 = radial_root ? next - half : next - theta(r_start);
        for (int i = 1; i <= ROOT_ARC_INNER_POINTS; ++i) {
            out.push_back(polar(Rr, a0 + (a1 - a0) * i / (ROOT_ARC_INNER_POINTS + 1)));
        }
    }
    return {std::move(out), {D, 2 * Ra, 2 * Rr}};
}

Gear make_gear(double teeth, double dp, double pa, double bore, double key_w, double key_d, const std::string& layer) {
    check_bore_sizes(bore, key_w, key_d);
    GearOutline gear = gear_outline(teeth, dp, pa);
    std::optional<geos::Geometry> region = geom::ring_polygon(gear.outline);
    if (!region) return {{}, gear.record};
    const geos::Geometry cut = hub_holes(std::move(*region), bore, key_w, key_d);
    return {geom::region_to_entities(cut, layer), gear.record};
}

std::shared_ptr<geom::Poly> detail::_poly_from_pts(const std::vector<Pt>& pts, const std::string& layer,
                                                   double fit_tol) {
    geom::ArcFit fit = geom::arc_fit(pts, true, fit_tol);
    return std::make_shared<geom::Poly>(std::move(fit.pts), std::move(fit.bulges), true, layer);
}

}  // namespace zorncad::generators::parts
