#pragma once
// Regions back to drawing entities: one closed polyline per boundary ring.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// Every ring of every polygon of g (a null or non-polygonal g gives none), in
// order: a polygon's outline, then its holes, then the next polygon. Rings are
// thinned at `simplify` inches (0 or less: not thinned) and, with `fit`, runs
// on a circle become bulge arcs at max(2.5 * simplify, 0.0005) inches. Each
// polyline keeps its ring's direction and lies on `layer`; holes are not told
// apart from outlines. Stops with base::Cancelled at the job's cancel.
std::vector<std::shared_ptr<Poly>> region_to_entities(const geos::GeomRef& g, const std::string& layer = "CUT",
                                                      double simplify = 0.0002, bool fit = true);

}  // namespace zorncad::geom
