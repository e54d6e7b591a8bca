#include "zorncad/generators/fabrication/cone_pattern.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "geom/core/affine.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/fabrication/working_diameter.h"
#include "zorncad/generators/common/argument_checks.h"

namespace zorncad::generators::fabrication {

namespace {

using geom::Affine;
using geom::Pt;

// Inner radii at or below this are a cone's point: the caller's R_out - s is
// a difference of nearly equal numbers and may land a hair either side of 0.
constexpr double POINT_RADIUS = 1e-9;
// Working radii closer than this roll to a cylinder.
constexpr double SAME_RADIUS = 1e-6;

Pt polar(double r, double a) { return {r * std::cos(a), r * std::sin(a)}; }

}  // namespace

std::shared_ptr<geom::Poly> detail::_sector(double R_out, double R_in, double theta, const std::string& layer) {
    const double b = std::tan(theta / 8);
    if (R_in <= POINT_RADIUS) {
        return std::make_shared<geom::Poly>(
            std::vector<Pt>{{0, 0}, {R_out, 0}, polar(R_out, theta / 2), polar(R_out, theta)},
            std::vector<double>{0, b, b, 0}, true, layer);
    }
    return std::make_shared<geom::Poly>(std::vector<Pt>{{R_in, 0},
                                                        {R_out, 0},
                                                        polar(R_out, theta / 2),
                                                        polar(R_out, theta),
                                                        polar(R_in, theta),
                                                        polar(R_in, theta / 2)},
                                        std::vector<double>{0, b, b, 0, -b, -b}, true, layer);
}

Generated<ConeOrCylinderInfo> cone_pattern(double D1, double D2, double h, double t, const std::string& mode,
                                           double pieces, const std::string& layer) {
    const double d1 = working_dia(D1, t, mode, "The big end's working diameter");
    const double d2 = common::finite(D2, "The small end diameter") > 0
                          ? working_dia(D2, t, mode, "The small end's working diameter")
                          : 0.0;
    const double height = common::finite(h, "The height");
    double R1 = d1 / 2;
    double R2 = d2 / 2;
    if (std::abs(R1 - R2) < SAME_RADIUS) {
        Generated<CylinderInfo> cylinder = cylinder_pattern(D1, h, t, mode, pieces, layer);
        return {std::move(cylinder.entities), cylinder.info};
    }
    if (R2 > R1) std::swap(R1, R2);
    const double s = std::sqrt(height * height + (R1 - R2) * (R1 - R2));
    const double R_out = s * R1 / (R1 - R2);
    // A cone to a point starts at the apex; R_out - s would leave a rounding
    // error there, which the dialog would print as a negative radius.
    const double R_in = R2 > 0 ? R_out - s : 0.0;
    const double theta = 2 * std::numbers::pi * R1 / R_out;
    const int n = piece_count(pieces);
    const double piece_theta = theta / n;

    Generated<ConeOrCylinderInfo> out{
        {}, ConeInfo{s, R_out, R_in, theta * (180.0 / std::numbers::pi), n, d1, d2, theta * R_out}};
    // Every piece is the same: stand it on its middle and place copies of it.
    const auto piece = detail::_sector(R_out, R_in, piece_theta, layer)
                           ->transformed(Affine::rotate(std::numbers::pi / 2 - piece_theta / 2));
    const geom::Box box = piece->bbox();
    for (int i = 0; i < n; ++i) {
        out.entities.push_back(
            piece->transformed(Affine::translate(-box.x0 + i * (box.x1 - box.x0 + PIECE_GAP), -box.y0)));
    }
    return out;
}

}  // namespace zorncad::generators::fabrication
