/*
 * Turns stored contour rings and findings into GEOS geometry on demand, and findings into JSON. A
 * Contour keeps only its ring and box, from which polygons are rebuilt. For a Finding, geometry()
 * gives the bare shape, place() grows it, through line_band for lines, and to_dict() reports on
 * that place.
 */
#include "torvex/intake/records.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace torvex::intake {

geos::Geometry line_band(std::span<const Pt> pts, double width) {
    if (pts.size() <= BAND_RUN + 1) return geos::buffer(geos::line_string(pts), width);
    std::vector<geos::Geometry> runs;
    // Neighbouring runs share their joint point, so the bands overlap there and the union has no
    // gap: 40 points give runs over points 0-16, 16-32 and 32-39. The loop's condition keeps a
    // lone last point from forming a run.
    for (std::size_t start = 0; start + 1 < pts.size(); start += BAND_RUN) {
        const std::span<const Pt> run = pts.subspan(start, std::min(BAND_RUN + 1, pts.size() - start));
        runs.push_back(geos::buffer(geos::line_string(run), width));
    }
    return geos::unary_union(std::move(runs));
}

Points Contour::pts() const {
    if (ring_.empty()) return {};
    return Points(ring_.begin(), ring_.end() - 1);
}

geos::Geometry Contour::polygon() const { return ring_.empty() ? geos::Geometry() : geos::polygon(ring_); }

// Only the exterior is kept, so holes in `poly` are lost. Ring and box change together, as
// bounds() doesn't recompute.
void Contour::set_polygon(const geos::GeomRef& poly) {
    if (poly.is_null() || poly.is_empty()) {
        ring_ = Points();
        box_ = base::Box();
        return;
    }
    ring_ = poly.exterior().coords();
    box_ = poly.bounds();
}

std::string Finding::words() const { return words_of != nullptr ? words_of(*this) : message; }

geos::Geometry Finding::geometry() const {
    if (!points.empty()) return points_in_line ? geos::line_string(points) : geos::multi_point(points);
    return geom.is_null() ? geos::Geometry() : geom.clone();
}

geos::Geometry Finding::place() const {
    if (!points.empty() && points_in_line && grown_by > 0.0) return line_band(points, grown_by);
    if (!points.empty()) return grown_by > 0.0 ? geos::buffer(geometry(), grown_by) : geometry();
    if (geom.is_null()) return {};
    // Written negated so that a NaN also leaves the geometry ungrown.
    if (!(grown_by > 0.0)) return geom.clone();
    if (geom.type() == geos::GeomType::LineString) return line_band(geom.coords(), grown_by);
    return geos::buffer(geom, grown_by);
}

nlohmann::ordered_json Finding::to_dict() const {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["status"] = status;
    d["kind"] = kind;
    d["message"] = words();
    d["contours"] = contour_ids;
    // Stays null when geom itself is the place, so `where` refers to geom without cloning it.
    const geos::Geometry grown = grown_by > 0.0 || !points.empty() ? place() : geos::Geometry();
    const geos::GeomRef& where = grown.is_null() ? geom : grown;
    if (where.is_null() || where.is_empty()) return d;
    const auto r3 = [](double v) { return base::py_round(v, 3); };
    const Pt at = *geos::point_on_surface(where);
    const base::Box b = where.bounds();
    d["at"] = {r3(at.x), r3(at.y)};
    d["bbox"] = {r3(b.x0), r3(b.y0), r3(b.x1), r3(b.y1)};
    d["area_sq_in"] = base::py_round(where.area(), 4);
    return d;
}

}  // namespace torvex::intake
