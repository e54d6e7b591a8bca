#pragma once
// Metal the plasma cut will spoil: webs narrower than a minimum width, and
// closed shapes too small for the kerf. Pure: nothing is changed or kept.
#include <vector>

#include "base/progress.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// The cut check's limits unless the user sets others (inches): the smallest
// hole that cuts clean, and the narrowest web of metal that survives the cut.
// Generators keep their default parts within them.
inline constexpr double CLEAN_HOLE_MIN = 0.135;
inline constexpr double THIN_WEB_MIN = 0.1;

// The spots of the metal region (the even-odd region of the closed entities,
// drill layers left out) that no disc of diameter min_web reaches, as
// polygons in inches: those larger than 0.15 * min_web^2 and longer than
// 3 * min_web (minimum rotated rectangle). Empty for min_web <= 0 or when
// nothing encloses area. Geometry failures pass on to the caller. `progress`,
// when given, counts the pieces of metal looked at and stops the search with
// base::Cancelled once cancelled.
std::vector<geos::Geometry> thin_areas(const std::vector<EntityPtr>& ents, double min_web,
                                       base::Progress* progress = nullptr);

// The same spots of a metal region (a polygon or multipolygon, inches).
std::vector<geos::Geometry> thin_spots(const geos::GeomRef& region, double min_web, base::Progress* progress = nullptr);

// The closed entities off drill layers whose bounding box is narrower than
// 1.5 * kerf in x or y, in the order of ents.
std::vector<EntityPtr> vanishing_features(const std::vector<EntityPtr>& ents, double kerf);

}  // namespace zorncad::geom
