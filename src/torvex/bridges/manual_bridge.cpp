/*
 * Shapes one bridge and lists it as JSON. The angle decides the axis, and the axis with the mode
 * decides between a strip fitted to the steel and a plain turned rectangle. The rectangle is also
 * the fallback when the fit finds nothing.
 */
#include "torvex/bridges/manual_bridge.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/bridges/span_bridge.h"
#include "torvex/tolerances.h"

namespace torvex::bridges {
namespace {

// The rectangle from (-L/2, -w/2) to (L/2, w/2) turned about its centre and
// moved to (cx, cy); sines and cosines within TRIG_ZERO of zero count as zero,
// so that quarter turns stay exact.
geos::Geometry turned_rectangle(double length, double width, double degrees, double cx, double cy) {
    const double a = degrees * std::numbers::pi / 180.0;
    double cosp = std::cos(a), sinp = std::sin(a);
    // The cosine of 90 degrees comes out near 6e-17, which would leave the sides slightly skewed.
    if (std::fabs(cosp) < TRIG_ZERO) cosp = 0.0;
    if (std::fabs(sinp) < TRIG_ZERO) sinp = 0.0;
    const double x0 = -length / 2, x1 = length / 2, y0 = -width / 2, y1 = width / 2;
    std::vector<base::Pt> ring;
    // Corners run counter-clockwise. With length 2, width 0.5, 90 degrees and centre (1, 1), the
    // first corner (1, -0.25) lands on (1.25, 2).
    for (const base::Pt p : {base::Pt{x1, y0}, base::Pt{x1, y1}, base::Pt{x0, y1}, base::Pt{x0, y0}})
        ring.push_back({cosp * p.x + -sinp * p.y + cx, sinp * p.x + cosp * p.y + cy});
    return geos::polygon(ring);
}

}  // namespace

std::string ManualBridge::axis() const {
    // Whole half turns drop out: 270 and -90 both reduce to 90, a vertical strip.
    const double a = base::py_mod(angle, 180.0);
    if (std::fabs(a - 90.0) < AXIS_ANGLE_TOL) return "vertical";
    if (a < AXIS_ANGLE_TOL) return "horizontal";
    return "angled";
}

geos::Geometry ManualBridge::polygon(const geos::PolygonIndex& outline, const geos::PolygonIndex& parent_union,
                                     const geos::GeomRef& island, const TieSpare* spare) const {
    const std::string along = axis();
    if (mode == "span" && along != "angled" && !island.is_null()) {
        // The fit uses only the centre's coordinate across the strip, so sliding a vertical bridge
        // along y leaves a fitted shape unchanged.
        if (std::optional<SpanBridge> fit =
                detail::_span_bridge(island, parent_union, outline, width, width, along, base::Pt{cx, cy}, spare))
            return std::move(fit->poly);
    }
    const double l = length != 0.0 ? length : std::max(width, 1.0);
    geos::Geometry rect = turned_rectangle(l, width, angle, cx, cy);
    if (!outline.whole().is_empty()) rect = geos::intersection(rect, outline.whole());
    if (spare == nullptr || island.is_null()) return rect;
    // The fit above applies the spare itself; the rectangle has to be kept off the contours here,
    // with the same quarter-width clearance.
    std::optional<geos::Geometry> spared = detail::_spare_contours(rect, island, *spare, width / 4);
    return spared ? std::move(*spared) : geos::empty_polygon();
}

nlohmann::ordered_json ManualBridge::to_dict() const {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["id"] = id;
    d["at"] = {base::py_round(cx, 3), base::py_round(cy, 3)};
    d["width"] = base::py_round(width, 4);
    d["angle"] = base::py_round(angle, 1);
    // A span bridge with no length set shows 0.0 here, not its fitted length.
    d["length"] = base::py_round(length, 4);
    d["mode"] = mode;
    d["source"] = source;
    d["enabled"] = enabled;
    return d;
}

}  // namespace torvex::bridges
