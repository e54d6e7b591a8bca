#include "geom/regions/cut_sides.h"

#include <optional>

#include "geos/geos.h"
#include "geom/regions/even_odd_nesting.h"
#include "geom/core/paths.h"

namespace zorncad::geom {

namespace {

// Coarser than the flattening default: depth only needs a fair outline.
constexpr double CLASSIFY_TOL = 0.002;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The area of one closed path, repaired by a zero buffer when invalid;
// nothing when it has none or cannot be built.
std::optional<geos::Geometry> contour_area(const Path& path) {
    std::vector<Pt> pts = flatten_segs(path.segs, CLASSIFY_TOL);
    if (pts.size() < 4) return std::nullopt;
    try {
        geos::Geometry poly = geos::polygon(pts);
        if (!poly.is_valid()) poly = geos::buffer(poly, 0.0);
        if (poly.is_empty()) return std::nullopt;
        return poly;
    } catch (const geos::GeosError&) {
        return std::nullopt;
    }
}

struct Contour {
    SideKey key;
    geos::PreparedGeometry area;
};

// Depths by the rule itself: the larger contours whose interior holds a
// point inside the contour. Nothing for a contour without such a point.
std::vector<std::optional<int>> containment_depths(const std::vector<Contour>& contours) {
    std::vector<Box> boxes;
    std::vector<double> areas;
    boxes.reserve(contours.size());
    areas.reserve(contours.size());
    for (const Contour& c : contours) {
        boxes.push_back(c.area.geometry().bounds());
        areas.push_back(c.area.geometry().area());
    }
    geos::StrTree tree(boxes);
    std::vector<std::optional<int>> depths(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        std::optional<Pt> inner;
        try {
            inner = geos::point_on_surface(contours[i].area.geometry());
        } catch (const geos::GeosError&) {
        }
        if (!inner) continue;
        int depth = 0;
        for (std::size_t j : tree.query(*inner))
            if (j != i && areas[j] > areas[i] && contours[j].area.contains(*inner)) ++depth;
        depths[i] = depth;
    }
    return depths;
}

// The same depths for simple outlines of which no two meet: then a larger
// contour holds a point inside another exactly when it encloses it, and the
// depth is the contour's place in the tree of enclosing outlines, found
// without testing every contour against every larger one around it. Nothing
// when an outline has holes or several pieces, or two outlines meet.
std::optional<std::vector<std::optional<int>>> nesting_depths(const std::vector<Contour>& contours) {
    std::vector<PartRing> rings;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const geos::GeomRef area = contours[k].area.geometry();
        if (area.type() != geos::GeomType::Polygon || area.num_holes() != 0) return std::nullopt;
        std::optional<PartRing> ring = part_ring(area.exterior(), k);
        if (!ring) return std::nullopt;
        rings.push_back(std::move(*ring));
    }
    const RingNesting nesting = nest_rings(rings, rings.size());
    if (nesting.parts_meet) return std::nullopt;
    return std::vector<std::optional<int>>(nesting.depth.begin(), nesting.depth.end());
}

}  // namespace

SideMap classify_cuts(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers) {
    SideMap sides;
    std::vector<Contour> contours;
    for (const EntityPtr& e : ents) {
        if (!e) continue;
        const std::string& cut = e->cut.empty() ? std::string("auto") : e->cut;
        const bool online_layer = mark_layers.count(upper(e->layer)) > 0 || is_drill_layer(e->layer);
        std::vector<Path> paths = e->paths();
        for (std::size_t k = 0; k < paths.size(); ++k) {
            SideKey key{e->id, static_cast<int>(k)};
            if (cut != "auto") {
                sides[key] = cut;
            } else if (online_layer || !paths[k].closed) {
                sides[key] = "online";
            } else if (std::optional<geos::Geometry> area = contour_area(paths[k])) {
                contours.push_back({key, geos::PreparedGeometry(std::move(*area))});
            } else {
                sides[key] = "outside";
            }
        }
    }
    if (contours.empty()) return sides;

    std::optional<std::vector<std::optional<int>>> depths = nesting_depths(contours);
    if (!depths) depths = containment_depths(contours);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const std::optional<int> depth = (*depths)[i];
        sides[contours[i].key] = depth && *depth % 2 == 1 ? "inside" : "outside";
    }
    return sides;
}

}  // namespace zorncad::geom
