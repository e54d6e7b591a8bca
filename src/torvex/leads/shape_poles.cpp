/*
 * Finds the centre of the largest circle in a polygon and remembers it per shape, so moved copies
 * skip the search. The key describes the rings relative to their first point, and the centre is
 * kept as an offset from that same point. The map is shared between threads under a mutex, which
 * is not held during the search itself.
 */
#include "torvex/leads/shape_poles.h"

#include <bit>
#include <cmath>

#include "geos/ops.h"

namespace torvex::leads {

namespace {

// Steps of the key, inches: far below any size a cut shows, far above the
// rounding of moved coordinates.
constexpr double KEY_STEP = 1e-9;

// Every ring of a polygonal shape.
std::vector<geos::GeomRef> rings_of(const geos::GeomRef& g) {
    std::vector<geos::GeomRef> rings;
    for (int p = 0; p < g.num_parts(); ++p) {
        const geos::GeomRef poly = g.part(p);
        if (poly.type() != geos::GeomType::Polygon || poly.is_empty()) continue;
        rings.push_back(poly.exterior());
        for (int h = 0; h < poly.num_holes(); ++h) rings.push_back(poly.hole(h));
    }
    return rings;
}

}  // namespace

std::optional<base::Pt> ShapePoles::centre(const geos::GeomRef& poly, double tolerance) {
    const std::vector<geos::GeomRef> rings = rings_of(poly);
    if (rings.empty()) return geos::pole_of_inaccessibility(poly, tolerance);
    std::vector<std::vector<base::Pt>> coords;
    for (const geos::GeomRef& ring : rings) coords.push_back(ring.coords());
    // Both key and offset are measured from here, so a copy matches only if its rings start at the
    // same vertex and are not turned.
    const base::Pt origin = coords.front().front();
    std::vector<std::int64_t> key{std::bit_cast<std::int64_t>(tolerance)};
    for (const std::vector<base::Pt>& ring : coords) {
        // The point count marks where each ring ends; without it, different splits of the same
        // points could share a key.
        key.push_back(static_cast<std::int64_t>(ring.size()));
        for (const base::Pt p : ring) {
            const double dx = (p.x - origin.x) / KEY_STEP, dy = (p.y - origin.y) / KEY_STEP;
            // A shape too large for the key's steps is searched on its own.
            if (!(std::abs(dx) < 1e15 && std::abs(dy) < 1e15)) return geos::pole_of_inaccessibility(poly, tolerance);
            // Half an inch from the origin becomes 500000000 steps.
            key.push_back(std::llround(dx));
            key.push_back(std::llround(dy));
        }
    }
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = found_.find(key); it != found_.end()) {
            // A search that found no centre is remembered too.
            if (!it->second.offset) return std::nullopt;
            return base::Pt{origin.x + it->second.offset->x, origin.y + it->second.offset->y};
        }
    }
    // Two threads may search the same new shape at once; emplace then keeps the first result
    // stored.
    const std::optional<base::Pt> c = geos::pole_of_inaccessibility(poly, tolerance);
    Found found;
    if (c) found.offset = base::Pt{c->x - origin.x, c->y - origin.y};
    const std::lock_guard lock(mutex_);
    found_.emplace(std::move(key), found);
    return c;
}

}  // namespace torvex::leads
