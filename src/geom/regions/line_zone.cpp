/*
 * Cuts an axis-parallel line against a polygonal zone using just the rings that matter near one
 * stretch of it. The constructor lists the box of each outline and hole and indexes them in a
 * tree. cut_near takes the rings whose boxes the line meets, narrows them to a reach round the
 * stretch, and intersects the line with a smaller zone that build assembles from them.
 */
#include "geom/regions/line_zone.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "geos/geos.h"

namespace zorncad::geom {

namespace {

// Keeps the order of the rings, so that an index the tree returns is also an index into rings_.
std::vector<base::Box> boxes_of(const auto& rings) {
    std::vector<base::Box> boxes;
    boxes.reserve(rings.size());
    for (const auto& r : rings) boxes.push_back(r.box);
    return boxes;
}

}  // namespace

// The tree is built from rings_, so rings_ must stay declared before tree_ in the class.
LineZone::LineZone(const geos::GeomRef& zone) : zone_(zone), rings_(rings_of(zone)), tree_(boxes_of(rings_)) {}

std::vector<LineZone::Ring> LineZone::rings_of(const geos::GeomRef& zone) {
    std::vector<Ring> rings;
    const bool multi = zone.type() == geos::GeomType::MultiPolygon;
    const int n = multi ? zone.num_parts() : zone.type() == geos::GeomType::Polygon ? 1 : 0;
    for (int k = 0; k < n; ++k) {
        const geos::GeomRef poly = multi ? zone.part(k) : zone;
        // An empty part adds no ring but still uses up its number, so that part numbers keep
        // addressing the zone's own parts.
        if (poly.is_empty()) continue;
        const std::size_t part = static_cast<std::size_t>(k);
        rings.push_back({poly.exterior().bounds(), part, -1});
        for (int h = 0; h < poly.num_holes(); ++h) rings.push_back({poly.hole(h).bounds(), part, h});
    }
    return rings;
}

geos::GeomRef LineZone::part(std::size_t k) const {
    return zone_.type() == geos::GeomType::MultiPolygon ? zone_.part(static_cast<int>(k)) : zone_;
}

geos::Geometry LineZone::cut_near(const geos::GeomRef& line, bool vertical, double lo, double hi) const {
    const base::Box lb = line.bounds();
    const double at = vertical ? lb.x0 : lb.y0;
    const std::vector<std::size_t> hits = tree_.query(lb);
    auto along = [&](const base::Box& b) { return vertical ? std::pair{b.y0, b.y1} : std::pair{b.x0, b.x1}; };
    auto across = [&](const base::Box& b) { return vertical ? std::pair{b.x0, b.x1} : std::pair{b.y0, b.y1}; };
    // A closed ring with points on both sides of the line crosses it within
    // its own extent, so nothing past the nearest such ring beyond either
    // end of the stretch can shape the pieces next to it.
    double reach_lo = -std::numeric_limits<double>::infinity();
    double reach_hi = std::numeric_limits<double>::infinity();
    for (std::size_t k : hits) {
        const auto [c0, c1] = across(rings_[k].box);
        // The comparisons are strict: a ring that only touches the line with its edge need not
        // cross it, so it may not limit the reach.
        if (!(c0 < at && at < c1)) continue;
        const auto [a0, a1] = along(rings_[k].box);
        // For a stretch from 4 to 6, crossing rings at 8 to 9 and 12 to 13 give a reach_hi of 9:
        // the first is kept whole, the second dropped. A ring overlapping the stretch sets no
        // limit.
        if (a0 > hi) reach_hi = std::min(reach_hi, a1);
        if (a1 < lo) reach_lo = std::max(reach_lo, a0);
    }
    std::vector<std::size_t> kept;
    for (std::size_t k : hits) {
        const auto [a0, a1] = along(rings_[k].box);
        if (a1 >= reach_lo && a0 <= reach_hi) kept.push_back(k);
    }
    // With no ring dropped, the zone itself serves and nothing is copied. A zone that yielded no
    // rings also ends here.
    if (kept.size() == rings_.size()) return geos::intersection(zone_, line);
    return geos::intersection(build(kept), line);
}

// The polygons of the kept outlines with their kept holes. A hole's box lies
// in its outline's box, so a hole kept has its outline kept.
geos::Geometry LineZone::build(const std::vector<std::size_t>& kept) const {
    std::vector<std::size_t> order(kept);
    // Brings the rings of one part together, as the loop below takes each part as a single run.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rings_[a].part < rings_[b].part; });
    std::vector<geos::Geometry> polys;
    for (std::size_t i = 0; i < order.size();) {
        const std::size_t p = rings_[order[i]].part;
        const geos::GeomRef poly = part(p);
        std::vector<geos::Geometry> holes;
        bool has_shell = false;
        // This loop does the advancing for the outer one; its first pass always matches p, so the
        // outer loop cannot stall.
        for (; i < order.size() && rings_[order[i]].part == p; ++i) {
            const int h = rings_[order[i]].hole;
            if (h < 0) has_shell = true;
            else holes.push_back(poly.hole(h).clone());
        }
        if (has_shell) polys.push_back(geos::polygon(poly.exterior().clone(), std::move(holes)));
    }
    return geos::multipolygon(std::move(polys));
}

}  // namespace zorncad::geom
