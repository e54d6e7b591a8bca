#include "geos/piecewise.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "geos/build.h"
#include "geos/grouped_union.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/stop.h"

namespace geos {
namespace {

std::size_t root(std::vector<std::size_t>& parent, std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
}

// The polygons of `polygonal` in groups that share a vertex (so meet at a
// point), each group in member order, the groups by their first member.
std::vector<std::vector<std::size_t>> touching_groups(const GeomRef& polygonal) {
    const auto count = static_cast<std::size_t>(polygonal.num_parts());
    std::vector<std::tuple<double, double, std::size_t>> vertices;
    for (std::size_t k = 0; k < count; ++k) {
        const GeomRef polygon = polygonal.part(static_cast<int>(k));
        for (int ring = -1; ring < polygon.num_holes(); ++ring)
            for (const base::Pt p : (ring < 0 ? polygon.exterior() : polygon.hole(ring)).coords())
                vertices.emplace_back(p.x, p.y, k);
    }
    std::sort(vertices.begin(), vertices.end());
    std::vector<std::size_t> parent(count);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const auto& [x, y, k] = vertices[i];
        const auto& [px, py, pk] = vertices[i - 1];
        if (x == px && y == py && k != pk) parent[root(parent, k)] = root(parent, pk);
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> group_of(count, count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t& group = group_of[root(parent, k)];
        if (group == count) {
            group = groups.size();
            groups.emplace_back();
        }
        groups[group].push_back(k);
    }
    return groups;
}

}  // namespace

Geometry zero_buffer_by_polygon(const GeomRef& polygonal) {
    if (polygonal.type() == GeomType::Polygon) return buffer(polygonal, 0.0);
    struct Piece {
        std::vector<Geometry> polygons;
        double right;  // the rightmost x of its input
    };
    std::vector<Piece> pieces;
    for (const std::vector<std::size_t>& group : touching_groups(polygonal)) {
        stop_if_cancelled();
        std::vector<Geometry> members;
        for (std::size_t k : group) members.push_back(polygonal.part(static_cast<int>(k)).clone());
        Piece piece;
        piece.right = members.front().bounds().x1;
        for (const Geometry& m : members) piece.right = std::max(piece.right, m.bounds().x1);
        const Geometry cleaned =
            members.size() == 1 ? buffer(members.front(), 0.0) : buffer(multipolygon(std::move(members)), 0.0);
        for (const GeomRef& p : polygons_in(cleaned)) piece.polygons.push_back(p.clone());
        pieces.push_back(std::move(piece));
    }
    // One buffer of the whole gives the polygons of each connected piece
    // together, the pieces by their rightmost point, right to left.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.right > b.right; });
    std::vector<Geometry> polygons;
    for (Piece& piece : pieces)
        for (Geometry& p : piece.polygons) polygons.push_back(std::move(p));
    if (polygons.empty()) return empty_polygon();
    if (polygons.size() == 1) return std::move(polygons.front());
    return multipolygon(std::move(polygons));
}

Geometry inner_buffer_by_polygon(const GeomRef& polygonal, double depth, const BufferStyle& style) {
    if (polygonal.type() == GeomType::Polygon) return buffer(polygonal, -depth, style);
    std::vector<Geometry> polygons;
    for (const GeomRef& part : polygons_in(polygonal)) {
        stop_if_cancelled();
        const Geometry inner = buffer(part, -depth, style);
        for (const GeomRef& p : polygons_in(inner)) polygons.push_back(p.clone());
    }
    if (polygons.empty()) return empty_polygon();
    if (polygons.size() == 1) return std::move(polygons.front());
    return multipolygon(std::move(polygons));
}

Geometry outer_buffer_by_polygon(const GeomRef& polygonal, double growth, const BufferStyle& style,
                                 std::size_t max_threads) {
    if (polygonal.type() == GeomType::Polygon) return buffer(polygonal, growth, style);
    const std::vector<GeomRef> parts = polygons_in(polygonal);
    std::vector<Geometry> grown(parts.size());
    in_threads(grown.size(), max_threads, [&](std::size_t k) {
        stop_if_cancelled();  // each polygon is quick: a cancel is seen between them
        grown[k] = buffer(parts[k], growth, style);
    });
    return grouped_union(std::move(grown), max_threads);
}

}  // namespace geos
