#pragma once
// Mounting or rivet holes spaced evenly a fixed distance inside the outer
// edge of a group of closed shapes, each keeping a minimum web of metal to
// every edge of the part. Inches.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/regions.h"
#include "geos/geometry.h"

namespace zorncad::generators::common {

// Most hole positions one call tries (over all rings); more is refused with a
// ValueError rather than hanging the preview.
inline constexpr long long MAX_HOLE_POSITIONS = 100000;

// Circles of diameter `dia` on `layer` centred on the outer rings of the
// group's outline shrunk by `inset` (0 or less: on the outline itself). The
// group is the even-odd region of the closed entities of ents; its cut-outs
// get no holes of their own. A ring gets `count` positions when count is
// given and not 0, otherwise about one per `spacing` (at least 3); the first
// sits on the ring vertex nearest the lower-left of the ring's box. A hole is
// left out, the others keeping their places, unless its circle lies inside the
// region shrunk by min_web (0 or less: inside the region). Empty when no closed
// entity has area or the inset leaves nothing. ValueError without a spacing or
// a count, for more than MAX_HOLE_POSITIONS positions, and for sizes that are
// not finite.
std::vector<std::shared_ptr<geom::Circle>> holes_along(const std::vector<geom::EntityPtr>& ents, double dia,
                                                       double inset, std::optional<double> spacing = std::nullopt,
                                                       std::optional<long long> count = std::nullopt,
                                                       double min_web = 0.0, const std::string& layer = "CUT");
// The same for the group whose region is given (an empty one gets no holes).
std::vector<std::shared_ptr<geom::Circle>> holes_along_region(const geom::Region& region, double dia, double inset,
                                                              std::optional<double> spacing,
                                                              std::optional<long long> count, double min_web,
                                                              const std::string& layer);

// Evenly spaced points around the closed ring `coords` (closing point
// optional), by count or spacing as for holes_along, from ring distance 0 or,
// with start_corner, from the vertex nearest the lower-left corner of the
// vertices' box (the first such vertex on a tie). Empty for a ring of length 0.
// ValueError for fewer than 3 coordinates, no spacing or count, or more than
// MAX_HOLE_POSITIONS points.
std::vector<geom::Pt> points_along_ring(const std::vector<geom::Pt>& coords,
                                        std::optional<double> spacing = std::nullopt,
                                        std::optional<long long> count = std::nullopt, bool start_corner = true);

namespace detail {

// The rings of every polygon of reg, in order, each closed (last point repeats
// the first): exterior rings only, or each exterior followed by its holes.
std::vector<std::vector<geom::Pt>> rings_of(const geos::GeomRef& reg, bool outer_only);

}  // namespace detail

}  // namespace zorncad::generators::common
