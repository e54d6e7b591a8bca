/*
 * Spaces round holes along the outer outlines of a region and keeps those that leave enough metal
 * around them. holes_along builds the region from closed entities and passes it to
 * holes_along_region, which fills the cut-outs, moves the outline inwards and has
 * points_along_ring divide each resulting ring evenly. The candidates for the whole region are
 * gathered and counted first, and only then is each one tested as a circle against the region with
 * its cut-outs still open.
 */
#include "zorncad/generators/common/path_holes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/metal.h"

namespace zorncad::generators::common {

using geom::Pt;

namespace {

// The hole test circle: segments per quarter circle.
constexpr int TEST_CIRCLE_QUAD_SEGS = 48;
// Spacings below this (inches) count as this.
constexpr double MIN_SPACING = 1e-06;

// Takes a double so that a quotient too large for an integer can still be reported.
[[noreturn]] void too_many(double n) {
    throw base::ValueError("Too many hole positions: " + base::format_g(n, 12) + " (at most " +
                           std::to_string(MAX_HOLE_POSITIONS) + "); use a larger spacing or a smaller count.");
}

// Length of every ring edge, in ring order.
std::vector<double> edge_lengths(const std::vector<Pt>& ring) {
    // Gives one length fewer than there are points, so the ring must repeat its first point for
    // the closing edge to count.
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) out.push_back(geom::dist(ring[i], ring[i + 1]));
    return out;
}

// The point at distance s along the ring: the first edge whose end lies
// strictly beyond s holds it; past the last edge, the ring's last point.
Pt interpolate(const std::vector<Pt>& ring, const std::vector<double>& lens, double s) {
    double total = 0.0;
    for (std::size_t i = 0; i < lens.size(); ++i) {
        // With lengths 4, 3, 4, 3 and s = 5, the second edge is the first to end beyond s and the
        // point lies (5 - 4) / 3 of the way along it. The strict test also passes over edges of
        // zero length, which would otherwise be divided by.
        if (total + lens[i] > s) {
            const double frac = (s - total) / lens[i];
            return {ring[i].x + frac * (ring[i + 1].x - ring[i].x), ring[i].y + frac * (ring[i + 1].y - ring[i].y)};
        }
        total += lens[i];
    }
    // Reached when rounding leaves s at or beyond the summed length.
    return ring.back();
}

long long point_count(double L, std::optional<double> spacing, std::optional<long long> count) {
    // A count wins over a spacing, and a count of 0 is taken as not given. A negative count is
    // returned as it is and leads to an empty list of points.
    if (count && *count != 0) {
        if (*count > MAX_HOLE_POSITIONS) too_many(static_cast<double>(*count));
        return *count;
    }
    if (!spacing) throw base::ValueError("Holes along a path need a spacing or a count.");
    const double s = *spacing < MIN_SPACING ? MIN_SPACING : *spacing;
    // The spacing is a target that is adjusted to fit whole steps: a ring 14 long at spacing 4
    // gives 3.5, rounded to 4 holes that end up 3.5 apart. A NaN spacing fails the comparison
    // above and is caught below.
    const double q = std::nearbyint(L / s);
    if (std::isnan(q)) throw base::ValueError("Hole spacing must be a number: " + base::py_repr(*spacing) + ".");
    // Tested before the cast, because converting a double beyond the range of long long is
    // undefined.
    if (q > MAX_HOLE_POSITIONS) too_many(q);
    return std::max(3LL, static_cast<long long>(q));
}

}  // namespace

std::vector<Pt> points_along_ring(const std::vector<Pt>& coords, std::optional<double> spacing,
                                  std::optional<long long> count, bool start_corner) {
    std::vector<Pt> ring = coords;
    if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
    if (ring.size() < 4) throw base::ValueError("A ring needs at least 3 points.");
    const std::vector<double> lens = edge_lengths(ring);
    double L = 0.0;
    for (double len : lens) L += len;
    // A ring without length returns no points before the spacing and count are looked at, so their
    // errors do not arise for it.
    if (!(L > 0)) return {};

    const long long n = point_count(L, spacing, count);
    double s0 = 0.0;
    // Starts at the vertex nearest the lower-left corner of the ring's box, the first one on a
    // tie, so the layout does not depend on where the ring happens to begin. s0 becomes the path
    // length up to that vertex.
    if (start_corner) {
        double x0 = ring[0].x, y0 = ring[0].y;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            x0 = std::min(x0, ring[i].x);
            y0 = std::min(y0, ring[i].y);
        }
        std::size_t start = 0;
        double best = INFINITY;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            const double d2 = (ring[i].x - x0) * (ring[i].x - x0) + (ring[i].y - y0) * (ring[i].y - y0);
            if (d2 < best) {
                best = d2;
                start = i;
            }
        }
        for (std::size_t i = 0; i < start; ++i) s0 += lens[i];
    }
    std::vector<Pt> out;
    out.reserve(static_cast<std::size_t>(std::max(n, 0LL)));
    // L * i comes first so that the division is done in doubles; i / n alone would be 0. With L =
    // 14, n = 4 and s0 = 7 the distances are 7, 10.5, 0 and 3.5, the third wrapped round from 14.
    for (long long i = 0; i < n; ++i) out.push_back(interpolate(ring, lens, base::py_mod(s0 + L * i / n, L)));
    return out;
}

std::vector<std::vector<Pt>> detail::rings_of(const geos::GeomRef& reg, bool outer_only) {
    const geos::Geometry polys = geom::polys_only(reg);
    std::vector<std::vector<Pt>> rings;
    for (int k = 0; k < polys.num_parts(); ++k) {
        const geos::GeomRef poly = polys.part(k);
        if (poly.is_empty()) continue;
        rings.push_back(poly.exterior().coords());
        if (outer_only) continue;
        for (int h = 0; h < poly.num_holes(); ++h) rings.push_back(poly.hole(h).coords());
    }
    return rings;
}

namespace {

// Called by both entry points, so that holes_along refuses bad sizes before it builds a region. A
// NaN would otherwise fail the "> 0" tests and silently switch off the inset or the web.
void check_sizes(double dia, double inset, double min_web) {
    if (!std::isfinite(dia) || !std::isfinite(inset) || !std::isfinite(min_web)) {
        throw base::ValueError("Hole diameter, inset and minimum web must be finite numbers.");
    }
}

}  // namespace

std::vector<std::shared_ptr<geom::Circle>> holes_along(const std::vector<geom::EntityPtr>& ents, double dia,
                                                       double inset, std::optional<double> spacing,
                                                       std::optional<long long> count, double min_web,
                                                       const std::string& layer) {
    check_sizes(dia, inset, min_web);
    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : ents) {
        if (e->is_closed()) closed.push_back(e);
    }
    const std::optional<geom::Region> region = geom::region_of(closed);
    if (!region) return {};
    return holes_along_region(*region, dia, inset, spacing, count, min_web, layer);
}

std::vector<std::shared_ptr<geom::Circle>> holes_along_region(const geom::Region& region, double dia, double inset,
                                                              std::optional<double> spacing,
                                                              std::optional<long long> count, double min_web,
                                                              const std::string& layer) {
    check_sizes(dia, inset, min_web);
    if (region.is_empty()) return {};

    const geos::Geometry outline = filled(region);
    // An inset of 0 or less leaves the hole centres on the outline itself.
    const geos::Geometry hole_path = inset > 0 ? grown(outline, -inset) : outline.clone();
    // Shrinking the region by min_web turns the web rule into plain containment: with dia 0.5 and
    // min_web 0.25, a centre 0.6 from a straight edge passes and one 0.4 away fails. It is
    // prepared once because many circles are tested against it.
    const geos::PreparedGeometry test_region(min_web > 0 ? grown(region, -min_web) : region.clone());

    std::vector<std::vector<Pt>> ring_points;
    long long positions = 0;
    for (const std::vector<Pt>& ring : detail::rings_of(hole_path, true)) {
        // Spacing and count apply to each ring: a count of 6 on a path of two rings gives 12
        // candidates. The running total therefore needs its own limit besides the one per ring.
        ring_points.push_back(points_along_ring(ring, spacing, count));
        positions += static_cast<long long>(ring_points.back().size());
        if (positions > MAX_HOLE_POSITIONS) too_many(static_cast<double>(positions));
    }

    geos::BufferStyle circle_style;
    circle_style.quad_segs = TEST_CIRCLE_QUAD_SEGS;
    std::vector<std::shared_ptr<geom::Circle>> holes;
    for (const std::vector<Pt>& pts : ring_points) {
        geos::stop_if_cancelled();  // a preview for fields changed since stops here
        for (const Pt& p : pts) {
            // A circle that does not fit is dropped, not moved, so there can be fewer holes than
            // the count asked for, with gaps in the even spacing.
            if (test_region.contains(geos::buffer(geos::point(p), dia / 2, circle_style))) {
                holes.push_back(std::make_shared<geom::Circle>(p, dia / 2, layer));
            }
        }
    }
    return holes;
}

}  // namespace zorncad::generators::common
