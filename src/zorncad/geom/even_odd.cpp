#include "zorncad/geom/even_odd.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/disjoint_sets.h"
#include "geos/geos.h"

namespace zorncad::geom {

namespace {

bool box_within(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// Twice the signed area of a closed coordinate list (last = first): positive
// counter-clockwise.
double signed_area2(const std::vector<Pt>& ring) {
    double sum = 0.0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k)
        sum += ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y;
    return sum;
}

// A ring's coordinates without consecutive repeats, turned to run the wanted way.
std::vector<Pt> oriented(std::vector<Pt> ring, bool ccw) {
    ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
    if ((signed_area2(ring) > 0) != ccw) std::reverse(ring.begin(), ring.end());
    return ring;
}

struct RingNode {
    std::vector<Pt> coords;
    std::size_t part = 0;  // index of the part the ring bounds
    Box box;
    double area = 0.0;
    int depth = 0;                      // rings whose area holds this one
    std::optional<std::size_t> parent;  // the smallest of them
};

// Every boundary ring of every part.
std::vector<RingNode> rings_of(const std::vector<geos::Geometry>& parts) {
    std::vector<RingNode> rings;
    auto add = [&](const geos::GeomRef& ring, std::size_t part) {
        RingNode node;
        node.coords = ring.coords();
        node.part = part;
        node.box = ring.bounds();
        rings.push_back(std::move(node));
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
        for (int p = 0; p < parts[k].num_parts(); ++p) {
            geos::GeomRef poly = parts[k].part(p);
            if (poly.type() != geos::GeomType::Polygon || poly.is_empty()) continue;
            add(poly.exterior(), k);
            for (int h = 0; h < poly.num_holes(); ++h) add(poly.hole(h), k);
        }
    }
    return rings;
}

// Fills in depth and parent of every ring from containment. Rings of one part
// never cross (the part is valid) and may touch at points, so there the test
// is covering; rings of different parts must lie apart or one strictly inside
// the other, and parts whose rings touch or cross are joined in `groups`
// (depths are then meaningless). True when it joined any.
bool nest_rings(std::vector<RingNode>& rings, base::DisjointSets& groups) {
    // A ring's filled polygon, prepared only once it is tested as the outer one.
    struct Filled {
        geos::Geometry plain;
        std::optional<geos::PreparedGeometry> prepared;
        const geos::Geometry& geometry() const { return prepared ? prepared->geometry() : plain; }
        const geos::PreparedGeometry& prepare() {
            if (!prepared) prepared.emplace(std::move(plain));
            return *prepared;
        }
    };
    std::vector<Filled> filled(rings.size());
    std::vector<Box> boxes;
    boxes.reserve(rings.size());
    for (std::size_t k = 0; k < rings.size(); ++k) {
        filled[k].plain = geos::polygon(rings[k].coords);
        rings[k].area = std::abs(signed_area2(rings[k].coords)) / 2.0;
        boxes.push_back(rings[k].box);
    }
    auto holds = [&](std::size_t outer, std::size_t inner) {
        if (!box_within(rings[inner].box, rings[outer].box)) return false;
        if (rings[outer].part == rings[inner].part)
            return rings[outer].area > rings[inner].area && filled[outer].prepare().covers(filled[inner].geometry());
        return filled[outer].prepare().contains_properly(filled[inner].geometry());
    };
    geos::StrTree tree(boxes);
    bool joined = false;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        for (std::size_t j : tree.query(rings[i].box)) {
            if (j <= i) continue;
            std::size_t outer = i, inner = j;
            if (holds(j, i)) {
                std::swap(outer, inner);
            } else if (!holds(i, j)) {
                if (rings[i].part != rings[j].part && filled[i].prepare().intersects(filled[j].geometry()))
                    joined |= groups.join(rings[i].part, rings[j].part);
                continue;
            }
            RingNode& child = rings[inner];
            ++child.depth;
            if (!child.parent || rings[outer].area < rings[*child.parent].area) child.parent = outer;
        }
    }
    return joined;
}

// Polygons at even depth, each with its direct children as holes.
geos::Geometry from_nesting(const std::vector<RingNode>& rings) {
    std::vector<std::vector<std::size_t>> children(rings.size());
    for (std::size_t k = 0; k < rings.size(); ++k)
        if (rings[k].parent) children[*rings[k].parent].push_back(k);
    std::vector<geos::Geometry> polygons;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        if (rings[k].depth % 2 != 0) continue;
        std::vector<geos::Geometry> holes;
        for (std::size_t child : children[k]) holes.push_back(geos::linear_ring(oriented(rings[child].coords, true)));
        polygons.push_back(geos::polygon(geos::linear_ring(oriented(rings[k].coords, false)), std::move(holes)));
    }
    if (polygons.size() == 1) return std::move(polygons.front());
    return geos::multipolygon(std::move(polygons));
}

geos::Geometry balanced_sym_difference(std::vector<geos::Geometry> parts) {
    while (parts.size() > 1) {
        std::vector<geos::Geometry> next;
        next.reserve((parts.size() + 1) / 2);
        for (std::size_t k = 0; k + 1 < parts.size(); k += 2)
            next.push_back(geos::sym_difference(parts[k], parts[k + 1]));
        if (parts.size() % 2 == 1) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return std::move(parts.front());
}

// Each group of parts combined into one part by overlay, in the order of the
// groups' first parts.
std::vector<geos::Geometry> combine_groups(std::vector<geos::Geometry> parts, base::DisjointSets& groups) {
    std::vector<geos::Geometry> combined;
    for (std::vector<geos::Geometry>& group : groups.grouped(std::move(parts)))
        combined.push_back(balanced_sym_difference(std::move(group)));
    return combined;
}

}  // namespace

geos::Geometry even_odd(std::vector<geos::Geometry> parts) {
    if (parts.empty()) return geos::empty_multipolygon();
    if (parts.size() == 1) return std::move(parts.front());
    // Only parts whose boundaries meet need the overlay; the result of each
    // such group meets no other part, so nesting finishes the job. A group's
    // overlay can only shrink the boundaries, so this settles in a round or two.
    while (true) {
        std::vector<RingNode> rings = rings_of(parts);
        base::DisjointSets groups(parts.size());
        if (!nest_rings(rings, groups)) return from_nesting(rings);
        parts = combine_groups(std::move(parts), groups);
    }
}

}  // namespace zorncad::geom
