#include "geom/regions/kerf_inset.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::geom {
namespace {

// Whether shrinking the polygon by `reach` surely keeps something: a point
// of it farther than that from its outline stays. Cheaper than the shrunk
// polygon itself, which most shapes need not build.
bool surely_kept(const geos::GeomRef& poly, double reach) {
    if (poly.type() != geos::GeomType::Polygon || poly.num_holes() != 0) return false;
    const std::optional<base::Pt> inside = geos::point_on_surface(poly);
    return inside && geos::distance(geos::point(*inside), poly.exterior()) > reach;
}

// Inches: the narrowest passage for the torch centre that is a way through,
// past a point of steel; a thinner one is the chords of flattened curves.
constexpr double NARROWEST_WAY = 0.004;
// Inches a rounded corner is grown by to join the pieces it meets: its edges
// along them are theirs only to rounding, which an overlay does not merge.
constexpr double JOIN_OVERLAP = 1e-7;

geos::Geometry mitred_inset(const geos::GeomRef& poly, double half) {
    return geos::buffer(poly, -half, KERF_OFFSET_STYLE);
}

}  // namespace

geos::Geometry kerf_inset(const geos::GeomRef& poly, double half) {
    return join_at_necks(mitred_inset(poly, half), [&](double extra) { return geos::buffer(poly, -(half + extra)); });
}

geos::Geometry join_at_necks(geos::Geometry mitred, const std::function<geos::Geometry(double extra)>& rounded) {
    const std::vector<geos::GeomRef> pieces = geos::polygons_in(mitred);
    if (pieces.size() < 2) return mitred;
    // The torch centre's room with round corners, less passages too thin to be
    // a way: where it runs on past a point of steel that a mitre stands
    // across, the corner rounded there joins the pieces the mitre parts.
    const geos::Geometry room = geos::buffer(rounded(NARROWEST_WAY / 2), NARROWEST_WAY / 2);
    const geos::Geometry corners = geos::difference(room, mitred);
    std::vector<geos::Geometry> joined;
    for (const geos::GeomRef& corner : geos::polygons_in(corners)) {
        const auto touched = std::count_if(pieces.begin(), pieces.end(),
                                           [&](const geos::GeomRef& piece) { return geos::intersects(piece, corner); });
        if (touched >= 2) joined.push_back(geos::buffer(corner, JOIN_OVERLAP, KERF_OFFSET_STYLE));
    }
    if (joined.empty()) return mitred;
    joined.push_back(std::move(mitred));
    return geos::unary_union(std::move(joined));
}

double notch_skipped_length(const geos::GeomRef& poly, double kerf) {
    const double half = kerf / 2;
    if (!(half > 0.0)) return 0.0;
    // The torch line brought back onto the drawing: where it passes a notch
    // by, this holds the notch filled.
    const geos::Geometry traced =
        geos::buffer(geos::buffer(poly, half, KERF_OFFSET_STYLE), -half, KERF_OFFSET_STYLE);
    if (geos::difference(traced, poly).area() < kerf * kerf / 4) return 0.0;
    return traced.length() - poly.length();
}

bool burnt_by_kerf(const geos::GeomRef& steel, double kerf) {
    if (!(kerf > 0.0) || surely_kept(steel, kerf / 2)) return false;
    return geos::buffer(steel, -(kerf / 2)).is_empty();
}

bool narrower_than_kerf(const geos::GeomRef& poly, double kerf) {
    // A mitred corner of the inset reaches at most the mitre limit times
    // half a kerf into the polygon.
    if (!(kerf > 0.0) || surely_kept(poly, KERF_OFFSET_STYLE.mitre_limit * kerf / 2)) return false;
    return mitred_inset(poly, kerf / 2).is_empty();
}

}  // namespace zorncad::geom
