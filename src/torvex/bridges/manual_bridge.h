#pragma once
// One editable bridge: a strip `length` by `width` centred at (cx, cy) and
// turned to `angle` degrees counter-clockwise (0 a horizontal span, 90 a
// vertical one). A "span" bridge at an axis angle is fitted to reach steel on
// both sides of its island; any other is the rectangle as set.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "geos/geometry.h"
#include "torvex/bridges/span_bridge.h"

namespace torvex::bridges {

struct ManualBridge {
    int id = 0;       // handed out by the owning editor, never reused
    double cx = 0.0;  // centre, inches
    double cy = 0.0;
    double width = 0.0;             // across the strip, inches
    double angle = 90.0;            // degrees
    double length = 0.0;            // along the strip, inches; 0.0: not set
    std::string mode = "span";      // "span" (fitted) or anything else (the rectangle as set)
    std::string source = "manual";  // "manual", or "auto" when seeded from automatic placement
    bool enabled = true;            // a disabled bridge stays in the set but yields no geometry
    // The island of the editor's job the bridge was made for (its position in
    // the job's islands), kept through every edit; nothing for a bridge placed
    // at a bare centre, which serves the island at or nearest that centre.
    std::optional<std::size_t> island;

    // "vertical", "horizontal" or "angled", from the angle reduced into
    // [0, 180) by the floored remainder, within 1e-6 degree.
    std::string axis() const;

    // The bridge's area. A span bridge at an axis angle with an island is
    // fitted by _span_bridge through its centre (the width doubling as the
    // overlap into the steel); otherwise, or when the fit finds nothing, the
    // rectangle `length` long (when set, else the larger of width and 1.0)
    // clipped to the outline (unclipped when the outline is empty). May be
    // empty or of several pieces. island: null when there is none. With
    // `spare` and an island, the area is kept off the job's contours as
    // _spare_contours keeps it, empty when nothing is left.
    geos::Geometry polygon(const geos::PolygonIndex& outline, const geos::PolygonIndex& parent_union,
                           const geos::GeomRef& island, const TieSpare* spare = nullptr) const;

    // "id", "at" (3 decimals), "width" (4), "angle" (1), "length" (4),
    // "mode", "source" and "enabled".
    nlohmann::ordered_json to_dict() const;
};

}  // namespace torvex::bridges
