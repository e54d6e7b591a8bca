#pragma once
// The metal the torch removes when every contour is cut on its own side with a
// given kerf width, for the kerf preview.
#include <optional>
#include <set>
#include <vector>

#include "geos/geometry.h"
#include "geom/regions/cut_sides.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Union of one band per path and one disc per drill mark (all lengths inches):
// a ring of width `kerf` outside a closed contour cut "outside", inside one cut
// "inside", and a strip of total width `kerf` centred on every other path (a
// path missing from `sides` counts as "online"); a disc of diameter `kerf` at
// each drill mark's centre. Other entities on drill layers, and the paths of
// `left_out` (those the cut leaves out: left_out_paths), add nothing.
// Nothing when kerf <= 0 or no band was built. A band the geometry library
// refuses is left out; failures reading the entities reach the caller.
std::optional<geos::Geometry> kerf_bands(const std::vector<EntityPtr>& ents, const SideMap& sides, double kerf,
                                         const std::set<SideKey>& left_out = {});

}  // namespace zorncad::geom
