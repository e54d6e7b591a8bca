/*
 * Builds the area of metal burnt by cutting a set of drawn entities, merged into one geometry.
 * Drill marks become discs directly; other paths are flattened to points, matched to their cut
 * side by entity id and path index, and widened by path_band. The bands are gathered first and
 * united once at the end.
 */
#include "geom/regions/kerf_bands.h"

#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/core/paths.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/loose_loops.h"

namespace zorncad::geom {
namespace {

// Chord tolerance of the flattened contours, inches.
constexpr double FLATTEN_TOL = 0.002;

// The area a closed outline cuts round: the polygon it bounds, or the pieces
// the engine cuts of one that crosses itself (empty for one too tangled to cut).
geos::Geometry cut_area(const std::vector<Pt>& pts) {
    geos::Geometry poly = geos::polygon(pts);
    if (poly.is_valid()) return poly;
    return odd_pieces_area(pts, LOOSE_JOIN_TOL).value_or(geos::empty_polygon());
}

geos::Geometry path_band(const std::vector<Pt>& pts, bool closed, const std::string& side, double kerf) {
    // A closed path of exactly three points falls through to the centred ring below, whatever its
    // side, and one of two points to the open strip.
    if (closed && pts.size() >= 4 && (side == "outside" || side == "inside")) {
        const geos::Geometry poly = cut_area(pts);
        if (side == "outside") return geos::difference(geos::buffer(poly, kerf), poly);
        // Where the polygon is too narrow for the inward offset to leave anything, the band is the
        // whole polygon: with a kerf of 0.1, a slot 0.15 wide is filled.
        return geos::difference(poly, geos::buffer(poly, -kerf));
    }
    if (closed && pts.size() >= 3) return geos::buffer(geos::linear_ring(pts), kerf / 2.0);
    return geos::buffer(geos::line_string(pts), kerf / 2.0);
}

}  // namespace

std::optional<geos::Geometry> kerf_bands(const std::vector<EntityPtr>& ents, const SideMap& sides, double kerf,
                                         const std::set<SideKey>& left_out) {
    // Written as a negated test so that a NaN kerf is turned away too.
    if (!(kerf > 0.0)) return std::nullopt;
    std::vector<geos::Geometry> bands;
    for (const EntityPtr& e : ents) {
        if (!e) continue;
        if (is_drill(*e)) {
            bands.push_back(geos::buffer(geos::point(e->as<Circle>()->c), kerf / 2.0));
            continue;
        }
        if (is_drill_layer(e->layer)) continue;
        const std::vector<Path> paths = e->paths();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The index counts skipped paths as well, so keys stay in step with those in sides and
            // left_out.
            const SideKey key{e->id, static_cast<int>(i)};
            if (left_out.contains(key)) continue;
            const auto found = sides.find(key);
            const std::string side = found == sides.end() ? "online" : found->second;
            const std::vector<Pt> pts = flatten_segs(paths[i].segs, FLATTEN_TOL);
            if (pts.size() < 2) continue;
            try {
                bands.push_back(path_band(pts, paths[i].closed, side, kerf));
            } catch (const geos::GeosError&) {
                // This contour gets no band; the others still do.
            }
        }
    }
    if (bands.empty()) return std::nullopt;
    return geos::unary_union(std::move(bands));
}

}  // namespace zorncad::geom
