#include "zorncad/text/weld.h"

#include "base/disjoint_sets.h"
#include "geos/geos.h"

#include <algorithm>
#include <numeric>

namespace zorncad::text {

namespace {

bool boxes_touch(const base::Box& a, const base::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void append_polygons(const geos::GeomRef& g, std::vector<geos::Geometry>& out) {
    if (g.type() == geos::GeomType::Polygon) {
        if (!g.is_empty()) out.push_back(g.clone());
        return;
    }
    for (int k = 0; k < g.num_parts(); ++k) append_polygons(g.part(k), out);
}

}  // namespace

geos::Geometry weld_regions(std::vector<geos::Geometry> glyphs) {
    const std::size_t n = glyphs.size();
    std::vector<base::Box> boxes(n);
    for (std::size_t i = 0; i < n; ++i) boxes[i] = glyphs[i].bounds();

    // Sweep along x: every pair of boxes that overlap in x is tested in y.
    std::vector<std::size_t> by_left(n);
    std::iota(by_left.begin(), by_left.end(), 0);
    std::sort(by_left.begin(), by_left.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x0 < boxes[b].x0; });
    base::DisjointSets clusters(n);
    for (std::size_t i = 0; i < n; ++i) {
        const base::Box& a = boxes[by_left[i]];
        for (std::size_t j = i + 1; j < n && boxes[by_left[j]].x0 <= a.x1; ++j) {
            if (boxes_touch(a, boxes[by_left[j]])) clusters.join(by_left[i], by_left[j]);
        }
    }

    // Clusters in the order of their first glyph; disjoint from each other.
    std::vector<geos::Geometry> polygons;
    for (std::vector<geos::Geometry>& cluster : clusters.grouped(std::move(glyphs))) {
        if (cluster.size() == 1) {
            append_polygons(cluster.front(), polygons);
        } else {
            append_polygons(geos::unary_union(std::move(cluster)), polygons);
        }
    }
    if (polygons.size() == 1) return std::move(polygons.front());
    return geos::multipolygon(std::move(polygons));
}

}  // namespace zorncad::text
