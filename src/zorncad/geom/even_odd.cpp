#include "zorncad/geom/even_odd.h"

#include <algorithm>
#include <optional>
#include <utility>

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
    Box box;
    double area = 0.0;
    int depth = 0;                   // rings that properly contain this one
    std::optional<std::size_t> parent;  // the smallest of them
};

// Every boundary ring of every part, each as a filled ring polygon.
std::vector<RingNode> rings_of(const std::vector<geos::Geometry>& parts) {
    std::vector<RingNode> rings;
    auto add = [&](const geos::GeomRef& ring) {
        RingNode node;
        node.coords = ring.coords();
        node.box = ring.bounds();
        rings.push_back(std::move(node));
    };
    for (const geos::Geometry& part : parts) {
        for (int p = 0; p < part.num_parts(); ++p) {
            geos::GeomRef poly = part.part(p);
            if (poly.is_empty()) continue;
            add(poly.exterior());
            for (int h = 0; h < poly.num_holes(); ++h) add(poly.hole(h));
        }
    }
    return rings;
}

// Fills in depth and parent of every ring when the rings nest as a tree (any
// two are disjoint or one lies in the other's interior). False as soon as two
// rings touch or cross.
bool nest_rings(std::vector<RingNode>& rings) {
    std::vector<geos::PreparedGeometry> filled;
    filled.reserve(rings.size());
    std::vector<Box> boxes;
    boxes.reserve(rings.size());
    for (RingNode& ring : rings) {
        filled.emplace_back(geos::polygon(ring.coords));
        ring.area = filled.back().geometry().area();
        boxes.push_back(ring.box);
    }
    geos::StrTree tree(boxes);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        for (std::size_t j : tree.query(rings[i].box)) {
            if (j <= i) continue;
            auto contains_properly = [&](std::size_t outer, std::size_t inner) {
                return box_within(rings[inner].box, rings[outer].box) &&
                       filled[outer].contains_properly(filled[inner].geometry());
            };
            std::size_t outer = i, inner = j;
            if (contains_properly(j, i)) {
                outer = j;
                inner = i;
            } else if (!contains_properly(i, j)) {
                if (filled[i].intersects(filled[j].geometry())) return false;
                continue;
            }
            RingNode& child = rings[inner];
            ++child.depth;
            if (!child.parent || rings[outer].area < rings[*child.parent].area) child.parent = outer;
        }
    }
    return true;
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

}  // namespace

geos::Geometry even_odd(std::vector<geos::Geometry> parts) {
    if (parts.empty()) return geos::empty_multipolygon();
    if (parts.size() == 1) return std::move(parts.front());
    std::vector<RingNode> rings = rings_of(parts);
    if (nest_rings(rings)) return from_nesting(rings);
    return balanced_sym_difference(std::move(parts));
}

}  // namespace zorncad::geom
