#include "zorncad/generators/fabrication/square_to_round.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/numbers.h"
#include "geom/core/affine.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/fabrication/strip_unfolding.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::fabrication {

namespace {

constexpr double ROUND_FIT_TOL = 0.003;
// The quarter of the circle (degrees from +X) each corner's fan covers.
constexpr std::array<std::array<int, 2>, 4> CORNER_RANGES{{{-90, 0}, {0, 90}, {90, 180}, {180, 270}}};
constexpr std::array<const char*, 4> CORNERS{"c0", "c1", "c2", "c3"};

// The transition in 3D: the rectangle on z = 0 centred on the origin, the
// circle on z = h about the z axis.
struct Transition {
    double A, B, r, h;
    int n;

    // The j-th of the n + 1 angles of corner i's fan; every angle is formed
    // this one way, so equal angles give equal keys.
    double angle(int i, int j) const {
        const auto [a0, a1] = CORNER_RANGES[static_cast<std::size_t>(i)];
        return a0 + static_cast<double>((a1 - a0) * j) / n;
    }
    // Angles that print alike to four decimals are one vertex.
    static std::string top_key(double deg) { return "t" + base::format_fixed(deg, 4); }
    StripVertex top(double deg) const {
        const double a = common::radians(deg);
        return {top_key(deg), {r * std::cos(a), r * std::sin(a), h}};
    }
    StripVertex corner(int i) const {
        const double sx = i == 0 || i == 1 ? 1 : -1;
        const double sy = i == 1 || i == 2 ? 1 : -1;
        return {CORNERS[static_cast<std::size_t>(i)], {sx * A / 2, sy * B / 2, 0.0}};
    }
    StripVertex seam(const char* key) const { return {key, {0.0, -B / 2, 0.0}}; }

    // From the seam round the four corners back to the seam, every triangle
    // sharing an edge with the one before.
    std::vector<StripTriangle> strip() const {
        std::vector<StripTriangle> tris{{seam("b_start"), corner(0), top(-90.0)}};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < n; ++j) tris.push_back({corner(i), top(angle(i, j)), top(angle(i, j + 1))});
            if (i < 3) tris.push_back({corner(i), corner(i + 1), top(CORNER_RANGES[static_cast<std::size_t>(i)][1])});
        }
        tris.push_back({corner(3), seam("b_end"), top(270.0)});
        return tris;
    }
};

}  // namespace

Generated<SquareToRoundInfo> square_to_round(double A, double B, double d, double h, int n, const std::string& layer) {
    const Transition shape{common::finite(A, "Side A"), common::finite(B, "Side B"),
                           common::finite(d, "The round diameter") / 2, common::finite(h, "The height"),
                           static_cast<int>(common::whole_part(n, 1, MAX_FAN_DIVISIONS, "Divisions per corner"))};
    const FlatLayout pos = detail::_unfold(shape.strip());

    std::vector<Pt> pts;
    for (const char* key : {"b_start", "c0", "c1", "c2", "c3", "b_end"}) pts.push_back(pos.at(key));
    std::vector<Pt> tops;
    for (int i = 0; i < 4; ++i) {
        for (int j = i == 0 ? 0 : 1; j <= n; ++j) tops.push_back(pos.at(Transition::top_key(shape.angle(i, j))));
    }
    std::reverse(tops.begin(), tops.end());
    const geom::ArcFit round_edge = geom::arc_fit(tops, false, ROUND_FIT_TOL);
    std::vector<double> bulges(pts.size(), 0.0);
    pts.insert(pts.end(), round_edge.pts.begin(), round_edge.pts.end());
    bulges.insert(bulges.end(), round_edge.bulges.begin(), round_edge.bulges.end());
    const auto outline = std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), true, layer);

    const geom::Box box = outline->bbox();
    const geom::Affine M = geom::Affine::translate(-box.x0, -box.y0);
    Generated<SquareToRoundInfo> out{
        {outline->transformed(M)},
        {1, std::hypot(std::hypot(A / 2, B / 2) - shape.r, h), box.x1 - box.x0, box.y1 - box.y0}};
    for (int i = 0; i < 4; ++i) {
        const Pt c = pos.at(CORNERS[static_cast<std::size_t>(i)]);
        for (int j = 0; j <= n; ++j) {
            const geom::Line bend(c, pos.at(Transition::top_key(shape.angle(i, j))), BEND_LAYER);
            out.entities.push_back(bend.transformed(M));
        }
    }
    return out;
}

}  // namespace zorncad::generators::fabrication
