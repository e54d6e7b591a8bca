#include "geom/regions/fill_tiles.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geos/in_threads.h"
#include "geos/ops.h"

namespace zorncad::geom {

namespace {

// The outlines with children are tested on up to this many threads, each
// taking this many at the least: a drawing coloured in by its fills has
// thousands, each its own union, where a few are done before a thread starts.
constexpr std::size_t MAX_THREADS = 8;
constexpr std::size_t OUTLINES_A_THREAD = 64;

// Fills overlap: one whose inner point lies in a larger fill it crosses has
// that fill for its parent, but helps fill the nearest outline past it that
// holds it whole (to the 2 tol a fill may stray). The climb is tried only
// towards an outline that all it holds, however deep, could fill: every
// hole of a plate and every island in them stay with their parents untested.
std::vector<std::optional<std::size_t>> fill_holders(const std::vector<std::optional<std::size_t>>& parent,
                                                     const std::vector<double>& areas,
                                                     const std::function<geos::Geometry(std::size_t)>& polygon,
                                                     double tol) {
    const std::size_t n = parent.size();
    const auto up = [&](std::size_t i) { return parent[i] && *parent[i] < n ? parent[i] : std::nullopt; };
    // A parent is larger than what it holds: smallest first, each outline's
    // held area is whole before it is added to its parent's.
    std::vector<std::size_t> by_area(n);
    std::iota(by_area.begin(), by_area.end(), std::size_t(0));
    std::sort(by_area.begin(), by_area.end(),
              [&](std::size_t a, std::size_t b) { return std::abs(areas[a]) < std::abs(areas[b]); });
    std::vector<double> held(n, 0.0);
    for (std::size_t i : by_area)
        if (const std::optional<std::size_t> p = up(i)) held[*p] += std::abs(areas[i]) + held[i];
    std::vector<std::optional<bool>> fillable(n);
    const auto may_be_filled = [&](std::size_t o) {
        if (!fillable[o])
            fillable[o] = held[o] >= std::abs(areas[o]) || held[o] >= std::abs(areas[o]) - tol * polygon(o).length();
        return *fillable[o];
    };
    std::vector<std::optional<std::size_t>> holders(n);
    // Most are held by the parent as drawn: its grown outline is made only
    // for the others.
    const auto holds = [&](std::size_t o, const geos::Geometry& fill) {
        const geos::Geometry outline = polygon(o);
        return geos::covers(outline, fill) || geos::covers(geos::buffer(outline, 2 * tol), fill);
    };
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<std::size_t> p = up(i);
        try {
            std::optional<geos::Geometry> fill;
            while (p && up(*p) && may_be_filled(*up(*p))) {
                if (!fill) fill = polygon(i);
                if (holds(*p, *fill)) break;
                p = up(*p);
            }
        } catch (const geos::GeosError&) {
            p = up(i);  // a fill the geometry library cannot measure stays with its parent
        }
        holders[i] = p;
    }
    return holders;
}

}  // namespace

std::vector<std::optional<std::size_t>> fill_tiles(const std::vector<std::optional<std::size_t>>& parent,
                                                   const std::vector<double>& areas,
                                                   const std::function<geos::Geometry(std::size_t)>& polygon,
                                                   double tol) {
    const std::size_t n = parent.size();
    const std::vector<std::optional<std::size_t>> holder = fill_holders(parent, areas, polygon, tol);
    std::vector<std::vector<std::size_t>> children(n);
    std::vector<double> children_area(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        if (const std::optional<std::size_t> p = holder[i]) {
            children[*p].push_back(i);
            children_area[*p] += std::abs(areas[i]);
        }
    std::vector<std::size_t> tested;
    for (std::size_t o = 0; o < n; ++o)
        if (!children[o].empty()) tested.push_back(o);
    // Each verdict in a slot of its own: an outline's children are its alone.
    std::vector<char> filled_whole(tested.size(), 0);
    const std::size_t threads = std::clamp<std::size_t>(tested.size() / OUTLINES_A_THREAD, 1, MAX_THREADS);
    geos::in_threads(tested.size(), threads, [&](std::size_t k) {
        const std::size_t o = tested[k];
        try {
            const geos::Geometry outline = polygon(o);
            const double slack = tol * outline.length();
            // Tiles that fill an outline add up to at least its area (more where
            // they overlap): most outlines are told apart by that alone, before
            // any union is made.
            if (children_area[o] < std::abs(areas[o]) - slack) return;
            std::vector<geos::Geometry> tiles;
            for (std::size_t c : children[o]) tiles.push_back(polygon(c));
            const geos::Geometry filled = geos::unary_union(std::move(tiles));
            const geos::Geometry gaps = geos::sym_difference(outline, filled);
            filled_whole[k] = gaps.area() <= slack && geos::buffer(gaps, -tol).is_empty() ? 1 : 0;
        } catch (const geos::GeosError&) {
            // An outline the geometry library cannot measure keeps its contours.
        }
    });
    std::vector<std::optional<std::size_t>> fills(n);
    for (std::size_t k = 0; k < tested.size(); ++k)
        if (filled_whole[k] != 0)
            for (std::size_t c : children[tested[k]]) fills[c] = tested[k];
    return fills;
}

}  // namespace zorncad::geom
