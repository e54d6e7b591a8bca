#pragma once
// Automatic island bridging. A region is read in one of two ways:
// - plate with cut-outs: the region is material, and a region polygon lying
//   inside a hole of another is an island; strips are added ("union");
// - stencil: the region is the area cut away, and every hole of a region
//   polygon is an island; strips are cut out ("subtract").
// The plate reading applies as soon as one hole holds another polygon.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geos/geometry.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/line_zone.h"

namespace zorncad::geom {

struct BridgeStrips {
    std::vector<geos::Geometry> strips;  // in the order they were made
    std::string op;                      // "union" or "subtract"
};

// The strips that hold every island of reg (width inches wide; mode and both
// as for _strips_for_island). In the plate reading each island is bridged once,
// across the innermost hole that holds it; identical strips are kept once.
BridgeStrips auto_bridge_region(const geos::GeomRef& reg, double width, const std::string& mode = "vertical",
                                bool both = true);

// The stencil reading alone, for a region known to be the area cut away:
// every hole of every polygon of reg is an island of sheet (whatever lies
// inside it), held by strips to be cut out of reg across the polygon around
// the hole.
std::vector<geos::Geometry> stencil_strips(const geos::GeomRef& reg, double width, const std::string& mode = "vertical",
                                           bool both = true);

struct AutoBridgeResult {
    // Closed polylines of the bridged region on the first entity's layer;
    // nothing when there was nothing to bridge.
    std::optional<std::vector<std::shared_ptr<Poly>>> ents;
    int count = 0;  // strips applied
};

// Region of ents, its strips, the strips applied by their operation, and the
// result as closed polylines.
AutoBridgeResult auto_bridge(const std::vector<EntityPtr>& ents, double width, const std::string& mode = "vertical",
                             bool both = true);

namespace detail {

// The strips that tie one island to the sheet across the cut-away zone around
// it, along a vertical or horizontal line through a point inside the island.
// mode "horizontal" tries the horizontal line first, any other mode the
// vertical one; the other direction is tried when the first finds no gap next
// to the island. With both, one strip per gap found, else only across the
// shortest gap. An entry is nothing where the gap has no length.
std::vector<std::optional<geos::Geometry>> strips_for_island(const geos::GeomRef& zone, const geos::GeomRef& island,
                                                             double width, const std::string& mode, bool both);
// The same with the zone indexed once for the many islands it surrounds.
std::vector<std::optional<geos::Geometry>> strips_for_island(const LineZone& zone, const geos::GeomRef& island,
                                                             double width, const std::string& mode, bool both);

}  // namespace detail

}  // namespace zorncad::geom
