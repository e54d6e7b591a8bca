#pragma once
// Finishing the metal of a one-plate art piece: every loose piece of the
// region tied to the rest so nothing drops through the slats, the result as
// cut outlines; and the small shapes the art generators build with.
// Regions are GEOS polygons or multipolygons in inches, y up, even-odd.
#include <memory>
#include <string>
#include <vector>

#include "base/pt.h"
#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"
#include "geos/ops.h"

namespace zorncad::generators::common {

using base::Pt;

// Most joining passes of connect_pieces; pieces past that stay loose.
inline constexpr int MAX_JOIN_PASSES = 80;

// g with every separate piece joined to the biggest one (area less holes;
// the first of equal ones): each pass bridges the biggest loose piece along
// the shortest line to the main body's boundary (its holes included) with a
// flat-ended strip `width` wide that runs 0.75 * width into both, or, where
// they touch, a disc `width` across. A copy of g when it has at most one
// piece (a null g stays null); after MAX_JOIN_PASSES passes the region comes
// back as far as it got. A width of 0 or less joins nothing. Where points
// of two pieces are equally close (edges side by side), any of them may be
// the bridge's end.
geos::Geometry connect_pieces(const geos::GeomRef& g, double width);

// The metal as closed cut outlines on `layer` (cut side "auto"), one per
// ring, simplified at 0.0002 inch with arcs fitted. With `auto_bridge`,
// pieces inside a hole of another are first tied across it by vertical
// strips on both sides, bridge_w wide; then whatever is still loose is
// joined by connect_pieces. Empty for an empty or null region.
std::vector<std::shared_ptr<geom::Poly>> finish_metal(const geos::GeomRef& metal, double bridge_w,
                                                      const std::string& layer = "CUT", bool auto_bridge = true);

// A round hole that finishes at diameter d: the circle of radius d / 2 about c
// with cut side "inside", so the torch runs inside the drawn line.
std::shared_ptr<geom::Circle> hole(Pt c, double d, const std::string& layer = "CUT");

// The rectangle `width` wide centred on the segment a-b, with flat ends at a
// and b. Empty when the segment has no length or width is 0 or less.
geos::Geometry strip(Pt a, Pt b, double width);

// g grown (positive d) or shrunk (negative d) in `style`: the same area as
// one buffer, a region of many polygons worked polygon by polygon (its
// polygons then come in another order, their rings from other starts).
geos::Geometry buffered(const geos::GeomRef& g, double d, const geos::BufferStyle& style);

// buffered with round joins and
// quad_segs segments per quarter circle.
geos::Geometry grown(const geos::GeomRef& g, double d, int quad_segs = 16);

// The outer ring and every hole ring of a polygon, as lines.
geos::Geometry boundary_lines(const geos::GeomRef& polygon);

// The union of the polygons bounded by the outer ring of each polygon of g:
// g with every hole filled. g: valid polygonal geometry (outer rings that
// may touch but never cross).
geos::Geometry filled(const geos::GeomRef& g);

}  // namespace zorncad::generators::common
