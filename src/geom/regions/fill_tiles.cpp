#include "geom/regions/fill_tiles.h"

#include <cmath>

#include "geos/ops.h"
#include "geos/prepared.h"

namespace zorncad::geom {

std::vector<std::optional<std::size_t>> fill_tiles(const std::vector<std::optional<std::size_t>>& parent,
                                                   const std::vector<double>& areas,
                                                   const std::function<geos::Geometry(std::size_t)>& polygon,
                                                   double tol) {
    const std::size_t n = parent.size();
    std::vector<std::optional<geos::PreparedGeometry>> reach(n);
    // Fills overlap: one whose inner point lies in a larger fill it crosses
    // has that fill for its parent, but helps fill the nearest outline past
    // it that holds it whole (to the 2 tol a fill may stray). Only an outline
    // with a parent may be a fill: the children of the others stay theirs.
    const auto holder = [&](std::size_t i) {
        std::optional<std::size_t> p = parent[i];
        if (!p || *p >= n || !parent[*p]) return p;
        try {
            const geos::Geometry fill = polygon(i);
            while (p && *p < n && parent[*p]) {
                if (!reach[*p]) reach[*p].emplace(geos::buffer(polygon(*p), 2 * tol));
                if (reach[*p]->covers(fill)) break;
                p = parent[*p];
            }
        } catch (const geos::GeosError&) {
            return parent[i];
        }
        return p;
    };
    std::vector<std::vector<std::size_t>> children(n);
    std::vector<double> children_area(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        if (const std::optional<std::size_t> p = holder(i); p && *p < n) {
            children[*p].push_back(i);
            children_area[*p] += std::abs(areas[i]);
        }
    std::vector<std::optional<std::size_t>> fills(n);
    for (std::size_t o = 0; o < n; ++o) {
        if (children[o].empty()) continue;
        try {
            const geos::Geometry outline = polygon(o);
            const double slack = tol * outline.length();
            // Tiles that fill an outline add up to at least its area (more where
            // they overlap): most outlines are told apart by that alone, before
            // any union is made.
            if (children_area[o] < std::abs(areas[o]) - slack) continue;
            std::vector<geos::Geometry> tiles;
            for (std::size_t c : children[o]) tiles.push_back(polygon(c));
            const geos::Geometry filled = geos::unary_union(std::move(tiles));
            const geos::Geometry gaps = geos::sym_difference(outline, filled);
            if (gaps.area() > slack || !geos::buffer(gaps, -tol).is_empty()) continue;
        } catch (const geos::GeosError&) {
            continue;  // an outline the geometry library cannot measure keeps its contours
        }
        for (std::size_t c : children[o]) fills[c] = o;
    }
    return fills;
}

}  // namespace zorncad::geom
