#pragma once
// Moving polygonal GEOS geometry by a plane transform, coordinate by
// coordinate (GEOS's C API has no affine transform of its own).
#include "geos/geometry.h"
#include "geom/core/affine.h"

namespace zorncad::geom {

// The image of a polygon or multipolygon under M: every ring's coordinates
// mapped, rings and members kept in order. An empty geometry comes back empty;
// GeosError for geometry that is not polygonal. A mirroring M reverses the
// rings' turning direction, which GEOS accepts.
geos::Geometry transformed_region(const geos::GeomRef& g, const Affine& M);

}  // namespace zorncad::geom
