#include "geom/regions/even_odd.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "base/disjoint_sets.h"
#include "geos/geos.h"
#include "geos/in_threads.h"
#include "geom/core/tolerances.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/regions/face_outline.h"
#include "geom/regions/loose_loops.h"
#include "geom/regions/odd_outline.h"
#include "geom/regions/regions.h"
#include "geom/regions/ring_crossings.h"
#include "geom/regions/ring_parity.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {

namespace {

constexpr std::size_t MAX_THREADS = 8;

// Whether a piece is nowhere as wide as the join tolerance: the outline run
// back beside itself closer than ends meet (a spike drawn out and back, its
// two lines crossing), one line bounding nothing to cut round. A piece that
// holds more than the band that wide along its outline is surely wider.
bool nowhere_as_wide_as(const geos::GeomRef& piece, double tol) {
    return piece.area() <= tol * piece.length() && geos::buffer(piece, -tol / 2).is_empty();
}

// Every boundary ring of every part; rings that collapse to fewer than three
// points are left out.
std::vector<PartRing> rings_of(const std::vector<geos::Geometry>& parts) {
    std::vector<PartRing> rings;
    auto add = [&](const geos::GeomRef& ring, std::size_t part) {
        if (std::optional<PartRing> r = part_ring(ring, part)) rings.push_back(std::move(*r));
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k % 256 == 0) geos::stop_if_cancelled();  // a drawing's parts number hundreds of thousands
        for (int p = 0; p < parts[k].num_parts(); ++p) {
            geos::GeomRef poly = parts[k].part(p);
            if (poly.type() != geos::GeomType::Polygon || poly.is_empty()) continue;
            add(poly.exterior(), k);
            for (int h = 0; h < poly.num_holes(); ++h) add(poly.hole(h), k);
        }
    }
    return rings;
}

// The non-empty polygons of g; lines and points are left out.
void append_polygons(const geos::GeomRef& g, std::vector<geos::Geometry>& out) {
    switch (g.type()) {
    case geos::GeomType::Polygon:
        if (!g.is_empty()) out.push_back(g.clone());
        return;
    case geos::GeomType::MultiPolygon:
    case geos::GeomType::Collection: break;
    default: return;  // a single line or point is its own only part
    }
    for (int k = 0; k < g.num_parts(); ++k) append_polygons(g.part(k), out);
}

// Builds the polygons of the region from the ring tree: each ring at even
// depth is a shell with its direct children as holes.
class NestedPolygons {
public:
    NestedPolygons(const std::vector<PartRing>& rings, const RingNesting& nesting)
        : rings_(rings), nesting_(nesting), children_(rings.size()) {
        for (std::size_t k = 0; k < rings.size(); ++k)
            if (nesting.parent[k]) children_[*nesting.parent[k]].push_back(k);
    }

    geos::Geometry build() const {
        std::vector<geos::Geometry> polygons;
        for (std::size_t k = 0; k < rings_.size(); ++k) {
            if (k % 256 == 0) geos::stop_if_cancelled();
            if (nesting_.depth[k] % 2 == 0) append_polygons(polygon_of(k), polygons);
        }
        if (polygons.size() == 1) return std::move(polygons.front());
        return geos::multipolygon(std::move(polygons));
    }

private:
    // Shells clockwise, holes counter-clockwise, as the overlay writes them.
    geos::Geometry ring(std::size_t k, bool ccw) const {
        if (nesting_.ccw[k] == ccw) return geos::linear_ring(rings_[k].coords);
        std::vector<Pt> reversed(rings_[k].coords.rbegin(), rings_[k].coords.rend());
        return geos::linear_ring(reversed);
    }

    std::vector<geos::Geometry> holes(const std::vector<std::size_t>& ks) const {
        std::vector<geos::Geometry> out;
        for (std::size_t k : ks) out.push_back(ring(k, true));
        return out;
    }

    // Shell `shell` with its children as holes. Rings of one part may touch;
    // holes that touch each other or the shell can enclose pieces (the lens
    // between two crossing cut-outs) that no single ring bounds.
    geos::Geometry polygon_of(std::size_t shell) const {
        std::vector<std::size_t> touching, apart;
        split_holes(shell, touching, apart);
        if (!touching.empty() && !geos::polygon(ring(shell, false), holes(touching)).is_valid())
            return pieces(shell, touching, apart);
        return geos::polygon(ring(shell, false), holes(children_[shell]));
    }

    // The children of `shell` that may touch another ring of the polygon
    // (from a part whose rings touch and that has another ring here), and the rest.
    void split_holes(std::size_t shell, std::vector<std::size_t>& touching, std::vector<std::size_t>& apart) const {
        std::vector<std::size_t> pinched;  // parts, once per ring of the polygon
        auto note = [&](std::size_t k) {
            if (nesting_.pinched[rings_[k].part]) pinched.push_back(rings_[k].part);
        };
        note(shell);
        for (std::size_t child : children_[shell]) note(child);
        std::sort(pinched.begin(), pinched.end());
        auto shared = [&](std::size_t part) {
            auto [lo, hi] = std::equal_range(pinched.begin(), pinched.end(), part);
            return hi - lo > 1;
        };
        for (std::size_t child : children_[shell]) (shared(rings_[child].part) ? touching : apart).push_back(child);
    }

    // The pieces of the shell minus the filled touching holes, each with the
    // holes that lie apart from every other ring and inside it. Such a hole
    // lies inside exactly one piece, so a piece alone around one of its
    // points holds it.
    geos::Geometry pieces(std::size_t shell, const std::vector<std::size_t>& touching,
                          const std::vector<std::size_t>& apart) const {
        std::vector<geos::Geometry> filled;
        for (std::size_t k : touching) filled.push_back(geos::polygon(ring(k, false), {}));
        std::vector<geos::Geometry> faces;
        append_polygons(geos::difference(geos::polygon(ring(shell, false), {}), geos::multipolygon(std::move(filled))),
                        faces);
        std::vector<std::vector<geos::Geometry>> face_holes(faces.size());
        for (std::size_t f = 0; f < faces.size(); ++f)
            for (int h = 0; h < faces[f].num_holes(); ++h) face_holes[f].push_back(faces[f].hole(h).clone());
        const geos::StrTree tree(faces);
        std::vector<std::optional<geos::PreparedGeometry>> prepared(faces.size());
        for (std::size_t k : apart) {
            const Pt p = rings_[k].coords.front();
            const std::vector<std::size_t> hits = tree.query(p);
            std::size_t face = hits.empty() ? 0 : hits.front();
            for (std::size_t hit : hits) {
                if (hits.size() == 1) break;
                if (!prepared[hit]) prepared[hit].emplace(faces[hit].clone());
                if (prepared[hit]->contains(p)) {
                    face = hit;
                    break;
                }
            }
            face_holes[face].push_back(ring(k, true));
        }
        std::vector<geos::Geometry> polygons;
        for (std::size_t f = 0; f < faces.size(); ++f)
            polygons.push_back(geos::polygon(faces[f].exterior().clone(), std::move(face_holes[f])));
        return geos::multipolygon(std::move(polygons));
    }

    const std::vector<PartRing>& rings_;
    const RingNesting& nesting_;
    std::vector<std::vector<std::size_t>> children_;
};

// The outline of the faces of the noded lines that an odd number of rings
// hold, from the library's polygonizer: for noded lines in which the rings
// cannot be found again by their points.
std::vector<PartRing> outline_of_polygonized(const std::vector<PartRing>& rings, const geos::GeomRef& noded) {
    const geos::Geometry faces = geos::polygonize(noded);
    RingParity parity(rings);
    std::vector<geos::GeomRef> kept;
    for (int f = 0; f < faces.num_parts(); ++f) {
        if (f % 256 == 0) geos::stop_if_cancelled();
        const geos::GeomRef face = faces.part(f);
        // The same point GEOS would pick, without building it for most faces.
        const std::optional<Pt> inside =
            face.num_holes() == 0 ? ring_interior_point(face.exterior().coords()) : geos::point_on_surface(face);
        if (inside && parity.odd_at(*inside)) kept.push_back(face);
    }
    return outline_rings(kept);
}

// The area covered by an odd number of the parts, which overlap heavily.
// All their rings are noded together once, and each face of the arrangement
// is kept when a point inside it lies in an odd number of rings; the kept
// faces share whole edges, so the outline of their union comes from the
// edges only one of them has, without an overlay. The cost stays near
// n log n in the vertices however many parts overlap, where a tree of
// pairwise overlays redoes ever larger results. noded: the rings' lines
// noded together.
geos::Geometry odd_faces(const std::vector<PartRing>& rings, geos::Geometry noded) {
    const NodedFaces faces(noded);
    std::vector<PartRing> outline;
    if (faces.holds_points_of(rings)) {
        noded = geos::Geometry();  // read: let go before the walk, which a cancel may end
        outline = faces.odd_outline(rings);
    } else {
        outline = outline_of_polygonized(rings, noded);
    }
    if (outline.empty()) return geos::empty_multipolygon();
    return NestedPolygons(outline, nest_rings(outline, 1)).build();
}

geos::Geometry odd_faces(const std::vector<PartRing>& rings) {
    if (rings.empty()) return geos::empty_multipolygon();
    std::vector<geos::Geometry> lines;
    lines.reserve(rings.size());
    for (const PartRing& ring : rings) lines.push_back(geos::line_string(ring.coords));
    return odd_faces(rings, geos::unary_union(std::move(lines)));
}

// Each group of parts combined into one part, in the order of the groups'
// first parts; rings: the rings of parts 0..parts-1, in the order of their
// parts. The groups share nothing, so they are combined side by side: a
// drawing of overlapping parts holds thousands of them.
std::vector<geos::Geometry> combine_groups(std::vector<PartRing> rings, std::size_t parts, base::DisjointSets& groups) {
    std::vector<std::vector<PartRing>> by_part(parts);
    for (PartRing& ring : rings) by_part[ring.part].push_back(std::move(ring));
    std::vector<std::vector<std::vector<PartRing>>> grouped = groups.grouped(std::move(by_part));
    std::vector<geos::Geometry> combined(grouped.size());
    geos::in_threads(grouped.size(), MAX_THREADS, [&](std::size_t g) {
        geos::stop_if_cancelled();
        std::vector<PartRing> group_rings;
        for (std::vector<PartRing>& part : grouped[g])
            std::move(part.begin(), part.end(), std::back_inserter(group_rings));
        combined[g] = odd_faces(group_rings);
    });
    return combined;
}

}  // namespace

geos::Geometry odd_area(const std::vector<Pt>& ring) {
    PartRing closed;
    for (const Pt p : ring)
        if (closed.coords.empty() || closed.coords.back() != p) closed.coords.push_back(p);
    if (closed.coords.size() > 1 && closed.coords.front() == closed.coords.back()) closed.coords.pop_back();
    if (closed.coords.size() < 3) return geos::empty_multipolygon();
    closed.coords.push_back(closed.coords.front());
    // A ring that runs along itself for a stretch loses length to the noding;
    // parity would drop what such a stretch encloses twice, where the
    // library's repair keeps it, so that rare ring goes to the repair.
    const geos::Geometry line = geos::line_string(closed.coords);
    geos::Geometry noded = geos::unary_union(line);
    if (noded.length() < line.length() * (1.0 - NODING_LENGTH_LOSS))
        return polys_only(geos::make_valid(geos::polygon(closed.coords)));
    std::vector<PartRing> rings;
    rings.push_back(std::move(closed));
    return odd_faces(rings, std::move(noded));
}

std::optional<std::vector<geos::Geometry>> odd_pieces(const std::vector<Pt>& ring, double tol) {
    if (ring_crossings(ring, TANGLED_CROSSINGS) > TANGLED_CROSSINGS) return std::nullopt;
    const double min_area = least_cut_area(tol);
    const geos::Geometry polygons = polys_only(odd_area(ring));
    std::vector<geos::Geometry> pieces;
    for (int i = 0; i < polygons.num_parts(); ++i) {
        const geos::GeomRef polygon = polygons.part(i);
        if (ring_area(polygon.exterior().coords()) < min_area || nowhere_as_wide_as(polygon, tol)) continue;
        std::vector<std::vector<Pt>> holes;
        for (int h = 0; h < polygon.num_holes(); ++h)
            if (std::vector<Pt> hole = polygon.hole(h).coords(); ring_area(hole) >= min_area)
                holes.push_back(std::move(hole));
        pieces.push_back(geos::polygon(polygon.exterior().coords(), holes));
    }
    return pieces;
}

std::optional<geos::Geometry> odd_pieces_area(const std::vector<Pt>& ring, double tol) {
    std::optional<std::vector<geos::Geometry>> pieces = odd_pieces(ring, tol);
    if (!pieces) return std::nullopt;
    if (pieces->size() == 1) return std::move(pieces->front());
    return geos::multipolygon(std::move(*pieces));
}

geos::Geometry even_odd(std::vector<geos::Geometry> parts) {
    if (parts.empty()) return geos::empty_multipolygon();
    if (parts.size() == 1) return std::move(parts.front());
    // Only parts whose boundaries meet need the overlay; the result of each
    // such group meets no other part, so nesting finishes the job. Each round
    // with meetings combines parts, so the rounds end.
    while (true) {
        std::vector<PartRing> rings = rings_of(parts);
        const std::size_t count = parts.size();
        // Only their rings are read from here on: let go now rather than when
        // a cancel of the long work below unwinds (a drawing's parts are many).
        parts = std::vector<geos::Geometry>();
        RingNesting nesting = nest_rings(rings, count);
        if (!nesting.parts_meet) return NestedPolygons(rings, nesting).build();
        parts = combine_groups(std::move(rings), count, nesting.groups);
        if (parts.size() == 1) return std::move(parts.front());
    }
}

}  // namespace zorncad::geom
