#include "geom/regions/cuttable.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "geos/strtree.h"

namespace zorncad::geom {

namespace {

// The opening is measured with the same round joins a cut check uses; a neck
// or a stroke made exactly as wide as asked would fail it on the chords of
// its arcs, so it is made this share wider.
constexpr double WIDEN_SHARE = 1.02;
constexpr geos::BufferStyle OPENING_ARCS{.quad_segs = 8};
// A region an opening loses that is smaller than this share of the width
// squared is the rounded tip of a corner blunter than some 75 degrees (a
// square corner loses 0.054), or what the arcs of an earlier pass left: the
// kerf makes it as it is. A cut check names regions five times larger.
constexpr double LOST_FLOOR = 0.1;
// Rings closer than this (inches) are joined or parted.
constexpr double PINCH = 0.002;
// How far from a lost region its sides are looked for.
constexpr double HAIR = 1e-4;
// How far around a change the next pass looks: whether a point is lost to
// an opening depends on the shape within the opening's width of it, and a
// region lost there reaches half as far again.
double reach_of(const CutLimits& limits) { return 1.5 * std::max(limits.web, limits.hole); }

// Passes of cuttable_cutout: widening a neck narrows the cut-out beside it
// and the other way round; what is still too fine after them stays.
constexpr int CLEAN_PASSES = 3;

base::Box grown(const base::Box& b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// The part of g inside the box. Clipping is far faster than the overlay, but
// on some rings that graze the box it fails, or gives rings that cross
// where they touch the box; the overlay answers those.
geos::Geometry cut_to(const geos::GeomRef& g, const base::Box& b) {
    try {
        geos::Geometry clipped = geos::clip_by_box(g, b);
        if (clipped.is_valid()) return clipped;
    } catch (const geos::GeosError&) {
    }
    return geos::intersection(g, geos::box(b.x0, b.y0, b.x1, b.y1));
}

// The polygons of g, each as its own geometry.
std::vector<geos::Geometry> pieces(const geos::GeomRef& g) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(g, owned);
    std::vector<geos::Geometry> out;
    for (int i = 0; i < polys.num_parts(); ++i) {
        if (!polys.part(i).is_empty()) out.push_back(polys.part(i).clone());
    }
    return out;
}

// The pieces of a cut-out, found by their boxes.
class CutoutPieces {
public:
    explicit CutoutPieces(const geos::GeomRef& cutout) : pieces_(pieces(cutout)), tree_(pieces_) {}

    // The pieces inside the box of g, as one geometry.
    geos::Geometry near(const geos::GeomRef& g) const { return inside(grown(g.bounds(), HAIR)); }

    // The pieces cut to the box, as one geometry.
    geos::Geometry inside(const base::Box& b) const {
        std::vector<geos::Geometry> found;
        for (std::size_t k : tree_.query(b)) {
            for (geos::Geometry& p : pieces(cut_to(pieces_[k], b))) found.push_back(std::move(p));
        }
        return geos::multipolygon(std::move(found));
    }

private:
    std::vector<geos::Geometry> pieces_;
    geos::StrTree tree_;
};

// One fine feature of metal or cut-out, found by the opening at a width:
// what the opening lost there, and how it lies against the rest.
struct Fine {
    geos::Geometry region;
    // The other side's pieces along the region: two or more for a neck or a
    // stroke between wider parts, one for a tip or a piece fine all over.
    std::vector<geos::Geometry> sides;
    bool attached = false;  // touches what the opening kept of its own side
};

// Smaller than this (square inches), a piece along a region's edge is the
// noise of noding where both share an edge.
constexpr double SIDE_FLOOR = 1e-10;

std::vector<geos::Geometry> side_pieces(const geos::GeomRef& g) {
    std::vector<geos::Geometry> out = pieces(g);
    std::erase_if(out, [](const geos::Geometry& p) { return p.area() < SIDE_FLOOR; });
    return out;
}

// What the opening of the metal (`metal` true: the frame less the cut-out)
// or of the cut-out at `width` loses inside `zone`. Whether a point is lost
// depends only on the shape within `width` of it, and the opening is grown
// by half that again: the shape is cut out around the zone with that margin.
geos::Geometry lost_in(const CutoutPieces& cutout, const geos::GeomRef& frame, bool metal, double width,
                       const base::Box& zone) {
    const base::Box around = grown(zone, 2 * width);
    const geos::Geometry cut = cutout.inside(around);
    const geos::Geometry shape = metal ? geos::difference(cut_to(frame, around), cut) : cut.clone();
    // The opening grown by a hair, so that its arcs leave no slivers along
    // edges that came back.
    const geos::Geometry opened =
        geos::buffer(geos::buffer(shape, -width / 2, OPENING_ARCS), width / 2 + HAIR / 10, OPENING_ARCS);
    return geos::difference(cut_to(shape, zone), opened);
}

// The fine parts of the metal or of the cut-out at `width` inside the zones.
std::vector<Fine> fine_parts(const geos::GeomRef& cutout, const geos::GeomRef& frame, bool metal, double width,
                             const std::vector<base::Box>& zones) {
    const CutoutPieces cut(cutout);
    std::vector<geos::Geometry> lost;
    for (const base::Box& zone : zones) {
        for (geos::Geometry& region : pieces(lost_in(cut, frame, metal, width, zone))) lost.push_back(std::move(region));
    }
    std::vector<Fine> found;
    for (geos::Geometry& region : lost) {
        if (region.area() < LOST_FLOOR * width * width) continue;
        // A hair's ring round the region: the other side's share of it, and
        // what is left for its own side.
        const geos::Geometry ring = geos::difference(geos::buffer(region, HAIR), region);
        const geos::Geometry voids = cut.near(ring);
        const geos::Geometry other = metal ? geos::intersection(ring, voids) : geos::difference(ring, voids);
        const bool attached = ring.area() - other.area() > SIDE_FLOOR;
        Fine f{std::move(region), side_pieces(other), attached};
        // Far from the other side (the frame's corners) nothing is fine.
        if (!f.sides.empty()) found.push_back(std::move(f));
    }
    return found;
}

// The least distance between any two of the pieces.
double narrowest(const std::vector<geos::Geometry>& sides) {
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        for (std::size_t k = i + 1; k < sides.size(); ++k) least = std::min(least, geos::distance(sides[i], sides[k]));
    }
    return least;
}

// How far a fine region is grown to make it `width` wide: from its narrowest
// point between its sides, or, for a piece fine all over, from its mean width
// (twice its area over its perimeter, under the width of a stroke).
double growth_to(const Fine& f, double width) {
    const double now = f.sides.size() >= 2 ? narrowest(f.sides) : 2 * f.region.area() / f.region.length();
    return std::max(0.0, (WIDEN_SHARE * width - now) / 2);
}

// The cut-out with `add` joined to it and `take` given back to the metal;
// the boxes of what changed go to `moved`.
void change(geos::Geometry& cutout, std::vector<geos::Geometry> add, std::vector<geos::Geometry> take,
            std::vector<base::Box>& moved) {
    if (add.empty() && take.empty()) return;
    for (const geos::Geometry& g : add) moved.push_back(g.bounds());
    for (const geos::Geometry& g : take) moved.push_back(g.bounds());
    cutout = geos::difference(geos::union_of(cutout, geos::unary_union(std::move(add))),
                              geos::unary_union(std::move(take)));
}

// The boxes grown by `margin`, those that then overlap merged into one.
std::vector<base::Box> zones_around(const std::vector<base::Box>& boxes, double margin) {
    std::vector<base::Box> zones;
    for (const base::Box& b : boxes) {
        base::Box z = grown(b, margin);
        // Merging can make a zone meet one merged before: look again.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = zones.begin(); it != zones.end(); ++it) {
                if (it->x0 <= z.x1 && z.x0 <= it->x1 && it->y0 <= z.y1 && z.y0 <= it->y1) {
                    z = base::merged(z, *it);
                    zones.erase(it);
                    merged = true;
                    break;
                }
            }
        }
        zones.push_back(z);
    }
    return zones;
}

// One pass over the cut-out: metal thinner than the web between cut-outs
// (a neck) is widened to the web, a sharp tip of metal and a piece of metal
// thin all over go to the cut-out; then a stroke of cut-out narrower than
// the smallest hole is widened to it, and a sharp tip or thin end of a
// stroke is filled round. Only the zones are looked at: elsewhere an
// earlier pass found all there was. The boxes of what changed go to `moved`.
void clean_pass(geos::Geometry& cutout, const geos::GeomRef& frame, const CutLimits& limits,
                std::vector<base::Box> zones, std::vector<base::Box>& moved) {
    std::vector<geos::Geometry> add, take;
    for (const Fine& f : fine_parts(cutout, frame, true, limits.web, zones)) {
        if (f.sides.size() >= 2 && f.attached) {
            take.push_back(geos::buffer(f.region, growth_to(f, limits.web), OPENING_ARCS));
        } else {
            add.push_back(f.region.clone());
        }
    }
    const std::size_t metal_moved = moved.size();
    change(cutout, std::move(add), std::move(take), moved);
    add.clear();
    take.clear();
    // The cut-out is looked at where the metal moved too.
    const std::vector<base::Box> metal_zones = zones_around(
        std::vector<base::Box>(moved.begin() + static_cast<std::ptrdiff_t>(metal_moved), moved.end()), reach_of(limits));
    zones.insert(zones.end(), metal_zones.begin(), metal_zones.end());
    for (const Fine& f : fine_parts(cutout, frame, false, limits.hole, zones_around(zones, 0))) {
        if (f.attached && f.sides.size() < 2) {
            take.push_back(f.region.clone());
        } else {
            add.push_back(geos::buffer(f.region, growth_to(f, limits.hole), OPENING_ARCS));
        }
    }
    change(cutout, std::move(add), std::move(take), moved);
}

// The polygons of g whose outer ring is not too fine, each without its holes
// that are; a dropped polygon is gone, a dropped hole filled.
template <class TooFine>
geos::Geometry without_rings(const geos::GeomRef& g, TooFine too_fine) {
    geos::Geometry owned;
    const geos::GeomRef polys = polygons_of(g, owned);
    std::vector<geos::Geometry> kept;
    for (int i = 0; i < polys.num_parts(); ++i) {
        const geos::GeomRef poly = polys.part(i);
        if (poly.is_empty() || too_fine(poly.exterior())) continue;
        std::vector<std::vector<base::Pt>> holes;
        for (int k = 0; k < poly.num_holes(); ++k) {
            if (!too_fine(poly.hole(k))) holes.push_back(poly.hole(k).coords());
        }
        kept.push_back(geos::polygon(poly.exterior().coords(), holes));
    }
    return geos::multipolygon(std::move(kept));
}

}  // namespace

geos::Geometry without_slivers(const geos::GeomRef& g, double width) {
    // No disc `width` across fits in the ring's area. An area nowhere wider
    // than that is at most width / 2 times its perimeter: most rings pass on
    // that count alone, without the inward buffer.
    return without_rings(g, [width](const geos::GeomRef& ring) {
        const geos::Geometry area = geos::polygon(ring.coords());
        if (area.area() > width / 2 * ring.length()) return false;
        return geos::buffer(area, -width / 2).is_empty();
    });
}

geos::Geometry without_small(const geos::GeomRef& g, double size) {
    return without_rings(g, [size](const geos::GeomRef& ring) {
        const base::Box b = ring.bounds();
        return std::max(b.x1 - b.x0, b.y1 - b.y0) < size;
    });
}

geos::Geometry cuttable_metal(const geos::GeomRef& metal, const CutLimits& limits) {
    return without_small(without_slivers(metal, limits.slot), limits.hole);
}

geos::Geometry cuttable_cutout(const geos::GeomRef& cutout, const CutLimits& limits) {
    geos::Geometry c = without_small(without_slivers(cutout, limits.slot), limits.hole);
    if (c.is_empty()) return c;
    // The plate around the cut-out, far enough out that only metal between
    // and inside its parts can be thin.
    const base::Box b = c.bounds();
    const double m = 4 * limits.web;
    const geos::Geometry frame = geos::box(b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m);
    std::vector<base::Box> zones{frame.bounds()};
    for (int pass = 0; pass < CLEAN_PASSES && !zones.empty(); ++pass) {
        std::vector<base::Box> moved;
        clean_pass(c, frame, limits, std::move(zones), moved);
        zones = zones_around(moved, reach_of(limits));
    }
    // Where a neck was widened or a tip filled the rings can meet at a
    // point; a hair's closing and opening part them, so the outlines drawn
    // from them never cross. The closing's way back and the opening's way in
    // are one buffer.
    c = geos::buffer(geos::buffer(geos::buffer(c, PINCH, OPENING_ARCS), -2 * PINCH, OPENING_ARCS), PINCH, OPENING_ARCS);
    return without_small(without_slivers(c, limits.slot), limits.hole);
}

}  // namespace zorncad::geom
