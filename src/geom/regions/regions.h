#pragma once
// Regions: the filled area that the closed contours of entities enclose under
// the even-odd rule (a point is inside when an odd number of contours enclose
// it), as GEOS geometry in drawing inches.
//
// "No region" (std::nullopt) means no usable closed contour was given; an
// empty multipolygon means contours were given and cancelled each other out.
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geos/geometry.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

class Text;

using Region = geos::Geometry;

// Any geometry (a null GeomRef included) reduced to a multipolygon of its
// polygons, in order: a polygon becomes a one-member multipolygon, a
// multipolygon comes back as a copy, members of a collection that are polygons
// or multipolygons are kept, everything else is dropped. Never null.
geos::Geometry polys_only(const geos::GeomRef& g);
// The same for a geometry that is no longer needed: a multipolygon is handed
// back without a copy.
geos::Geometry polys_only(geos::Geometry&& g);

// One closed point list (closing point optional) as a valid polygon, or as
// what make-valid repairs it into (a polygon or multipolygon). Nothing for
// fewer than 3 points, a ring the geometry library refuses, one that crosses
// itself more than TANGLED_CROSSINGS times (too tangled to cut), or an area
// below 1e-10 square inches.
std::optional<geos::Geometry> ring_polygon(const std::vector<Pt>& pts);

// The even-odd region of a text's outline rings (counters become holes);
// nothing when no ring gives a polygon.
std::optional<geos::Geometry> text_region(const Text& t);

// The even-odd region of every closed contour of ents: texts count with their
// rings, other entities with their closed paths flattened at tol (inches of
// chord error); open paths and entities on drill layers add nothing. Nothing
// when no usable closed contour is left.
std::optional<Region> region_of(const std::vector<EntityPtr>& ents, double tol = 0.0005);

// The weld: the union of every entity's own region (a shape inside another
// fills in; an entity's own holes stay). Nothing when no entity has area.
std::optional<Region> union_region(const std::vector<EntityPtr>& ents, double tol = 0.0005);

// g itself when it is a multipolygon, else polys_only(g) kept alive in `owned`:
// read access to the polygons of any geometry without copying a region.
geos::GeomRef polygons_of(const geos::GeomRef& g, geos::Geometry& owned);

// The layer results of a region operation go on: that of the first entity
// (null entries skipped), "CUT" when there is none.
std::string result_layer(const std::vector<EntityPtr>& ents);

}  // namespace zorncad::geom
