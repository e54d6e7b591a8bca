#pragma once
// Bridge strips: narrow bands of uncut material that keep an island (a piece
// the cuts would free) attached to the sheet.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geos/geometry.h"
#include "geom/entities/entity_fwd.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

// The rectangle `width` wide centred on the segment p0-p1, reaching `extend`
// inches beyond each end. Nothing when the points are closer than EPS; a
// width of 0 or less gives an empty polygon.
std::optional<geos::Geometry> bridge_rect(Pt p0, Pt p1, double width, double extend = 0.02);

// The region of ents with the strips cut out of it (the region is the area
// cut away), as closed polylines on `layer`, or on the first entity's layer
// when layer is empty. Nothing when ents have no region or rects is empty.
std::optional<std::vector<std::shared_ptr<Poly>>> apply_bridges(const std::vector<EntityPtr>& ents,
                                                                const std::vector<geos::Geometry>& rects,
                                                                const std::string& layer = "");

// One strip from a (on the piece that would fall out) to b (across the cut),
// `width` wide and not extended. When the region of ents contains a (strictly
// inside) the region is material and the strip is added; otherwise the region
// is the cut-away area and the strip is cut out of it. Closed polylines on the
// first entity's layer; nothing without a region or when a and b coincide.
std::optional<std::vector<std::shared_ptr<Poly>>> manual_bridge(const std::vector<EntityPtr>& ents, Pt a, Pt b,
                                                                double width);

// Whether manual_bridge's strip from a to b on `region` ties a piece that the
// cuts would free to one it was apart from. Added to material, it must join
// two pieces of the region into one (an island to the plate around its hole);
// cut out of the area cut away, it must join two pieces of sheet, leaving the
// region fewer holes (the counter of a stencil letter to the sheet beyond).
// A strip that only notches a plain hole, or sticks out of a piece, ties nothing.
bool manual_bridge_ties(const Region& region, Pt a, Pt b, double width);

}  // namespace zorncad::geom
