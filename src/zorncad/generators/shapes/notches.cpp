/*
 * Cuts a row of notches into a closed shape, or returns just their outlines for a preview. The
 * pick is first turned into a point and tangent on the nearest closed edge, and one notch is drawn
 * in a local frame with the edge on y = 0. A small test step off the edge then tells which normal
 * leads into the shape. Copies of the notch are mapped onto the edge, merged, and subtracted from
 * the region or added to it. No state is kept between calls.
 */
#include "zorncad/generators/shapes/notches.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"

namespace zorncad::generators::shapes {

using geom::Pt;

namespace {

// Discs of the round notches: segments per quarter circle.
constexpr int NOTCH_DISC_QUAD_SEGS = 64;
constexpr int HALF_ELLIPSE_STEPS = 64;

// Buffering a point at 64 segments per quarter gives a 256-sided polygon. It strays from the true
// circle by at most about r * (1 - cos(pi / 256)), roughly 0.00002 for a radius of 0.25.
geos::Geometry disc(Pt c, double r) {
    geos::BufferStyle style;
    style.quad_segs = NOTCH_DISC_QUAD_SEGS;
    return geos::buffer(geos::point(c), r, style);
}

// The radius direction at q turned a quarter turn, with its sign taken from the sweep so that it
// follows the path's travel. At angle 0 a positive sweep gives (0, 1) and a negative one (0, -1).
Pt arc_tangent(const geom::ArcSeg& arc, Pt q) {
    const double a = geom::ang_of(arc.c, q);
    const double s = arc.sw >= 0 ? 1.0 : -1.0;
    return {-std::sin(a) * s, std::cos(a) * s};
}

void check_notch_args(std::string_view kind, double w, double d, int count, double pitch) {
    // Written as a negated comparison so that NaN, which fails all ordered comparisons, is refused
    // as well.
    if (!(w > 0) || !std::isfinite(w)) {
        throw base::ValueError("Notch width must be a number above 0: " + base::py_repr(w) + ".");
    }
    if (kind != "Half-round" && (!(d > 0) || !std::isfinite(d))) {
        throw base::ValueError("Notch depth must be a number above 0: " + base::py_repr(d) + ".");
    }
    if (count > MAX_NOTCHES) {
        throw base::ValueError("Too many notches: " + std::to_string(count) + " (at most " +
                               std::to_string(MAX_NOTCHES) + ").");
    }
    if (!std::isfinite(pitch))
        throw base::ValueError("Notch pitch must be a finite number: " + base::py_repr(pitch) + ".");
}

std::vector<geos::Geometry> polygons_of(const geos::GeomRef& g) {
    const geos::Geometry polys = geom::polys_only(g);
    std::vector<geos::Geometry> out;
    // Cloned because `polys` is destroyed on return, so the results must own their geometry.
    for (int k = 0; k < polys.num_parts(); ++k) out.push_back(polys.part(k).clone());
    return out;
}

}  // namespace

std::optional<EdgeFrame> edge_frame(const geom::Entity& ent, Pt pick) {
    const geom::Seg* best = nullptr;
    geom::Projection best_proj;
    // Kept in a local for the whole function, because `best` points into these segments.
    std::vector<geom::Path> paths = ent.paths();
    for (const geom::Path& path : paths) {
        if (!path.closed) continue;
        for (const geom::Seg& seg : path.segs) {
            const geom::Projection pr = geom::project(seg, pick);
            if (best == nullptr || pr.distance < best_proj.distance) {
                best = &seg;
                best_proj = pr;
            }
        }
    }
    if (best == nullptr) return std::nullopt;
    const Pt q = geom::point_at_len(*best, best_proj.along);
    // A line has the same tangent along its whole length, while an arc's depends on where q lies.
    const Pt t = std::holds_alternative<geom::LineSeg>(*best) ? std::get<geom::LineSeg>(*best).tangent_start()
                                                              : arc_tangent(std::get<geom::ArcSeg>(*best), q);
    return EdgeFrame{q, t};
}

geos::Geometry detail::half_ellipse(double w, double d, double e) {
    std::vector<Pt> ring{{-w / 2, -e}};
    for (int i = 0; i <= HALF_ELLIPSE_STEPS; ++i) {
        // The angle runs from pi down to 0, so the points go from (-w/2, 0) through (0, d) at i =
        // 32 to (w/2, 0).
        const double a = std::numbers::pi - std::numbers::pi * i / HALF_ELLIPSE_STEPS;
        ring.push_back({w / 2 * std::cos(a), d * std::sin(a)});
    }
    ring.push_back({w / 2, -e});
    return geos::polygon(ring);
}

geos::Geometry notch_polygon(std::string_view kind, double w, double d, double overshoot) {
    const double e = overshoot;
    const double r = w / 2;
    if (kind == "V") {
        // Widens the base at y = -e so that the sloping sides still cross the edge line exactly w
        // apart. With w = d = 0.5 and e = 0.03, k is 1.06: the half width is 0.265 at the base and
        // 0.25 at y = 0.
        const double k = d > 0 ? (d + e) / d : 1.0;
        return geos::polygon(std::vector<Pt>{{-k * w / 2, -e}, {k * w / 2, -e}, {0, d}});
    }
    if (kind.starts_with("U")) {
        // A full round bottom of radius w/2 needs more depth than this, so the bottom is flattened
        // to a half-ellipse. Deeper notches get a box ending at d - r and a disc centred there: w
        // = 0.5 and d = 0.75 put the centre at 0.5 and the lowest point at 0.75.
        if (d <= r) return detail::half_ellipse(w, d, e);
        std::vector<geos::Geometry> parts;
        parts.push_back(geos::box(-r, -e, r, d - r));
        parts.push_back(disc({0, d - r}, r));
        return geos::unary_union(std::move(parts));
    }
    if (kind == "Half-round") return disc({0, 0}, w / 2);
    return geos::box(-w / 2, -e, w / 2, d);
}

NotchResult notch_entity(const geom::EntityPtr& ent, Pt pick, std::string_view side, std::string_view kind, double w,
                         double d, int count, double pitch, bool preview) {
    // Checked before the region is built, so bad values throw even for an entity without an area.
    // The other overload checks again because it can be called directly.
    check_notch_args(kind, w, d, count, pitch);
    const std::optional<geom::Region> area = geom::region_of({ent});
    if (!area) return {};
    return notch_entity(ent, *area, pick, side, kind, w, d, count, pitch, preview);
}

NotchResult notch_entity(const geom::EntityPtr& ent, const geos::GeomRef& area, Pt pick, std::string_view side,
                         std::string_view kind, double w, double d, int count, double pitch, bool preview) {
    check_notch_args(kind, w, d, count, pitch);
    const std::optional<EdgeFrame> frame = edge_frame(*ent, pick);
    if (!frame || area.is_empty()) return {};

    const auto [q, t] = *frame;
    const Pt n{-t.y, t.x};
    // The test point must leave the edge, since contains() does not count boundary points. Two per
    // cent of the smaller notch size keeps it close (0.01 for a 0.5 by 0.5 notch), and the floor
    // covers a zero depth, which "Half-round" allows.
    const double eps = std::max(0.0001, 0.02 * std::min(w, d));
    const bool n_points_inward = geos::contains(area, geos::point({q.x + eps * n.x, q.y + eps * n.y}));
    // Choosing the normal by this test makes the result independent of the direction in which the
    // path was drawn.
    Pt m = n_points_inward ? n : Pt{-n.x, -n.y};
    if (side == "inside") m = {-m.x, -m.y};

    const geos::Geometry base = notch_polygon(kind, w, d);
    const int placed_count = std::max(count, 1);
    std::vector<geos::Geometry> placed;
    placed.reserve(placed_count);
    for (int k = 0; k < placed_count; ++k) {
        // Offsets are centred on the pick point: three notches at pitch 1 sit at -1, 0 and 1, four
        // at -1.5, -0.5, 0.5 and 1.5. They run along the straight tangent at q, even where the
        // edge itself curves.
        const double o = (k - (count - 1) / 2.0) * pitch;
        const Pt c{q.x + o * t.x, q.y + o * t.y};
        // Local x maps to the tangent and local y to m. This may mirror the outline, which does no
        // harm because each kind is symmetric about x = 0.
        placed.push_back(geom::transformed_region(base, geom::Affine{t.x, t.y, m.x, m.y, c.x, c.y}));
    }
    // Merged first, so notches that overlap at a small pitch act as one shape in the cut and in
    // the preview.
    const geos::Geometry notches = geos::unary_union(std::move(placed));
    if (preview) return {std::nullopt, polygons_of(notches)};

    // For a hole, cutting into the surrounding material enlarges the entity's own area, hence the
    // union.
    const geos::Geometry cut = side == "inside" ? geos::union_of(area, notches) : geos::difference(area, notches);
    std::vector<std::shared_ptr<geom::Poly>> pieces = geom::region_to_entities(cut, ent->layer);
    for (auto& piece : pieces) {
        // The conversion is given only the layer, so the cut side and lead override have to be
        // copied by hand.
        piece->cut = ent->cut;
        piece->lead = ent->lead;
    }
    return {std::move(pieces), {}};
}

}  // namespace zorncad::generators::shapes
