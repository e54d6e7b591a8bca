#include "zorncad/shop/box_clip.h"

#include <algorithm>
#include <optional>

#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"

namespace zorncad::shop {
namespace {

bool strictly_inside(const base::Box& inner, const base::Box& outer) {
    return inner.x0 > outer.x0 && inner.y0 > outer.y0 && inner.x1 < outer.x1 && inner.y1 < outer.y1;
}

bool meets(const base::Box& a, const base::Box& b) {
    return !(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0);
}

geos::Geometry box_of(const base::Box& b) { return geos::box(b.x0, b.y0, b.x1, b.y1); }

// A hole kept out of the overlay, with what finds its piece again.
struct SetAside {
    geos::Geometry ring;
    base::Pt inside;  // a point of the hole's own interior
};

// Puts every set-aside hole into the polygon of `pieces` whose outline holds
// it; nothing when one finds no polygon.
std::optional<geos::Geometry> put_back(const geos::Geometry& pieces, std::vector<SetAside>& holes) {
    std::vector<std::vector<geos::Geometry>> rings(pieces.num_parts());
    std::vector<std::optional<geos::PreparedGeometry>> outlines(pieces.num_parts());
    for (SetAside& hole : holes) {
        bool placed = false;
        for (int i = 0; i < pieces.num_parts() && !placed; ++i) {
            const geos::GeomRef part = pieces.part(i);
            const base::Box b = part.bounds();
            if (hole.inside.x < b.x0 || hole.inside.x > b.x1 || hole.inside.y < b.y0 || hole.inside.y > b.y1) continue;
            if (!outlines[i]) outlines[i].emplace(geos::polygon(part.exterior().clone(), {}));
            if (!outlines[i]->contains(hole.inside)) continue;
            rings[i].push_back(std::move(hole.ring));
            placed = true;
        }
        if (!placed) return std::nullopt;
    }
    std::vector<geos::Geometry> polygons;
    for (int i = 0; i < pieces.num_parts(); ++i) {
        const geos::GeomRef part = pieces.part(i);
        for (int h = 0; h < part.num_holes(); ++h) rings[i].push_back(part.hole(h).clone());
        polygons.push_back(geos::polygon(part.exterior().clone(), std::move(rings[i])));
    }
    return geos::multipolygon(std::move(polygons));
}

// The boxes of the holes of each polygon. Reading every ring's box here also
// leaves the library no box to fill in later, when clips on several threads
// read the same rings.
std::vector<std::vector<base::Box>> hole_boxes_of(const geos::GeomRef& polys) {
    std::vector<std::vector<base::Box>> boxes;
    if (polys.is_null()) return boxes;
    for (int i = 0; i < polys.num_parts(); ++i) {
        const geos::GeomRef poly = polys.part(i);
        std::vector<base::Box>& holes = boxes.emplace_back();
        for (int h = 0; h < poly.num_holes(); ++h) holes.push_back(poly.hole(h).bounds());
    }
    return boxes;
}

std::vector<base::Box> boxes_of(const geos::GeomRef& polys) {
    std::vector<base::Box> boxes;
    if (polys.is_null()) return boxes;
    boxes.reserve(static_cast<std::size_t>(polys.num_parts()));
    for (int i = 0; i < polys.num_parts(); ++i) boxes.push_back(polys.part(i).bounds());
    return boxes;
}

}  // namespace

BoxClipper::BoxClipper(const geos::GeomRef& region, const geos::GeomRef& cutout)
    : polys_(geom::polygons_of(region, owned_)), part_boxes_(boxes_of(polys_)), hole_boxes_(hole_boxes_of(polys_)),
      parts_(part_boxes_),
      cutout_(cutout.is_null() ? geos::GeomRef() : geom::polygons_of(cutout, cutout_owned_)),
      cutout_boxes_(boxes_of(cutout_)), cutouts_(cutout_boxes_) {}

std::vector<std::size_t> BoxClipper::parts_near(const base::Box& box) const {
    if (part_boxes_.empty()) return {};
    std::vector<std::size_t> near = parts_.query(box);
    std::sort(near.begin(), near.end());
    return near;
}

geos::Geometry BoxClipper::cutout_near(const base::Box& box) const {
    std::vector<geos::Geometry> near;
    if (!cutout_boxes_.empty()) {
        std::vector<std::size_t> hits = cutouts_.query(box);
        std::sort(hits.begin(), hits.end());
        for (std::size_t k : hits) near.push_back(cutout_.part(static_cast<int>(k)).clone());
    }
    return geos::multipolygon(std::move(near));
}

BoxPiece BoxClipper::clip(const base::Box& box) const {
    const std::vector<std::size_t> near = parts_near(box);
    // Members apart from the box take nothing from a piece inside it.
    const geos::Geometry cutout = cutout_near(box);
    std::vector<base::Box> cutout_boxes;
    for (int k = 0; k < cutout.num_parts(); ++k) cutout_boxes.push_back(cutout.part(k).bounds());

    std::vector<geos::Geometry> reduced;
    std::vector<SetAside> set_aside;
    double set_aside_area = 0.0;
    for (const std::size_t i : near) {
        const geos::GeomRef poly = polys_.part(static_cast<int>(i));
        std::vector<geos::Geometry> holes;
        for (int h = 0; h < poly.num_holes(); ++h) {
            const geos::GeomRef ring = poly.hole(h);
            const base::Box& hb = hole_boxes_[i][static_cast<std::size_t>(h)];
            if (!meets(hb, box)) continue;  // outside the box: nothing to clip
            // Kept out only when nothing else can touch it: inside the box, off
            // the cut-out, and holding no island (another polygon of the region).
            bool clear = strictly_inside(hb, box) && std::none_of(cutout_boxes.begin(), cutout_boxes.end(),
                                                                  [&](const base::Box& c) { return meets(c, hb); });
            if (clear) {
                const std::vector<std::size_t> inside_hole = parts_.query(hb);
                clear = std::all_of(inside_hole.begin(), inside_hole.end(), [&](std::size_t k) { return k == i; });
            }
            if (!clear) {
                holes.push_back(ring.clone());
                continue;
            }
            const geos::Geometry filled = geos::polygon(ring.clone(), {});
            const std::optional<base::Pt> inside = geos::point_on_surface(filled);
            if (!inside) {
                holes.push_back(ring.clone());
                continue;
            }
            set_aside_area += filled.area();
            set_aside.push_back({ring.clone(), *inside});
        }
        reduced.push_back(geos::polygon(poly.exterior().clone(), std::move(holes)));
    }
    const bool cut = !cutout_.is_null() && cutout.num_parts() > 0;
    BoxPiece out{geom::polys_only(geos::intersection(geos::multipolygon(std::move(reduced)), box_of(box)))};
    out.area = out.piece.area() - set_aside_area;
    if (cut && !out.piece.is_empty()) out.piece = geom::polys_only(geos::difference(out.piece, cutout));
    if (set_aside.empty()) return out;
    std::optional<geos::Geometry> whole = put_back(out.piece, set_aside);
    if (whole) {
        out.piece = std::move(*whole);
        return out;
    }
    // The plain overlay of what lies near, for what the fast path cannot place.
    std::vector<geos::Geometry> all_near;
    for (const std::size_t i : near) all_near.push_back(polys_.part(static_cast<int>(i)).clone());
    BoxPiece plain{geom::polys_only(geos::intersection(geos::multipolygon(std::move(all_near)), box_of(box)))};
    plain.area = plain.piece.area();
    if (cut && !plain.piece.is_empty()) plain.piece = geom::polys_only(geos::difference(plain.piece, cutout));
    return plain;
}

}  // namespace zorncad::shop
