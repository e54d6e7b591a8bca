#include "torvex/toolpaths/scrap_pieces.h"

#include <algorithm>

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "torvex/leads/lead_geometry.h"
#include "torvex/leads/lead_out_clearance.h"
#include "torvex/toolpaths/kerf_sides.h"
#include "torvex/toolpaths/lead_shapes.h"

namespace torvex::toolpaths {

namespace {

// Square inches: overlay leaves crumbs about this small where outlines touch;
// they hold no scrap worth a pierce.
constexpr double CRUMB_AREA = 1e-6;

// The ring's points with its polygon on the left of travel.
Points polygon_on_left(const geos::GeomRef& ring, bool outer) {
    Points pts = ring.coords();
    if (geos::is_ccw(ring) != outer) std::reverse(pts.begin(), pts.end());
    return pts;
}

// The closed ring restarted at the middle of its side farthest from the
// strips (the first of equals): the pierce and the lead's mark land as far
// from a bridge as the piece allows, and a lead fits on a straight stretch
// where at a corner it would run along the side before.
Points start_far_from(const Points& ring, const geos::PreparedGeometry& strips) {
    std::optional<Pt> best;
    double best_distance = -1.0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const Pt middle{(ring[i].x + ring[i + 1].x) / 2.0, (ring[i].y + ring[i + 1].y) / 2.0};
        const double d = strips.distance(geos::point(middle));
        if (d > best_distance) {
            best_distance = d;
            best = middle;
        }
    }
    return leads::rotate_ring(ring, best);
}

}  // namespace

std::optional<std::vector<ScrapRing>> scrap_rings(const intake::Contour& window,
                                                  const std::vector<const intake::Contour*>& islands, double half,
                                                  const geos::GeomRef& footprint,
                                                  const geos::PreparedGeometry& strips) {
    geos::Geometry scrap = detail::_kerf_region(window, half, detail::_resolve_side(window).second);
    if (!islands.empty()) {
        std::vector<geos::Geometry> steel;
        for (const intake::Contour* island : islands)
            steel.push_back(detail::_kerf_region(*island, half, detail::_resolve_side(*island).second));
        scrap = geos::difference(scrap, geos::unary_union(std::move(steel)));
    }
    if (geos::intersection(scrap, footprint).area() < CRUMB_AREA) return std::nullopt;
    const geos::Geometry left = geos::difference(scrap, footprint);
    std::vector<ScrapRing> rings;
    for (const geos::GeomRef& piece : check::detail::_polys(left)) {
        if (piece.area() < CRUMB_AREA) continue;
        // Steel standing in the piece drops with its own ring before the
        // piece around it, as holes go before the outline that holds them.
        for (int i = 0; i < piece.num_holes(); ++i) {
            if (geos::polygon(piece.hole(i).coords()).area() < CRUMB_AREA) continue;
            rings.push_back({start_far_from(polygon_on_left(piece.hole(i), false), strips), piece.clone(), true});
        }
        rings.push_back({start_far_from(polygon_on_left(piece.exterior(), true), strips), piece.clone(), false});
    }
    return rings;
}

void detail::_scrap_leads(CutPath& path, const ScrapRing& scrap, const intake::Contour& window, const LeadSpec& spec,
                          const leads::Context& ctx) {
    const std::optional<std::pair<Pt, Pt>> start = _cut_start(scrap.ring);
    if (!start) return;
    const auto [s0, s1] = *start;
    const Pt hint{s0.y - s1.y, s1.x - s0.x};  // the scrap lies on the left of travel
    const leads::LeadTest test(scrap.room, true, ctx, window);
    for (const double fraction : leads::SHORTER_LEADS) {
        const double length = spec.in * fraction;
        if (length < leads::SHORTEST_TRIED_LEAD) break;
        Points lead = _make_lead(s0, s1, hint, length, spec.type, spec.angle);
        if (!test(lead).first) continue;
        path.lead_in = std::move(lead);
        path.lead_type = spec.type;
        break;
    }
    if (!(spec.out > 0.01)) return;
    const Points out = _make_lead(s0, s1, hint, spec.out, "straight", spec.angle);
    if (!out.empty()) path.lead_out = leads::clear_lead_out(s0, out.front(), scrap.room, true, ctx, window);
}

}  // namespace torvex::toolpaths
