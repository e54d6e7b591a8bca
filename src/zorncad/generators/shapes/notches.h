#pragma once
// Notches cut into the edge of a closed shape at the boundary point nearest a
// pick: into the shape (a part) or outward into the material around it (a
// hole). Lengths are inches. Nothing here changes the entity it is given.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"

namespace zorncad::generators::shapes {

// The notch kinds, as offered: "Square" first (the default).
inline constexpr std::array<std::string_view, 4> NOTCH_TYPES{"Square", "V", "U (round bottom)", "Half-round"};

// How far (inches) the square, V and U outlines reach past the edge line, so
// the cut leaves no sliver on the edge.
inline constexpr double NOTCH_OVERSHOOT = 0.03;

// Most notches in one row; the notch tool offers 1 to 500.
inline constexpr int MAX_NOTCHES = 500;

// The boundary point q nearest the pick and the unit tangent t there, pointing
// along the path's travel.
struct EdgeFrame {
    geom::Pt q;
    geom::Pt t;
};

// The frame on the nearest segment of the entity's closed paths (open paths
// never count); on a tie the earlier segment in path order wins. Nothing when
// no closed path has a segment.
std::optional<EdgeFrame> edge_frame(const geom::Entity& ent, geom::Pt pick);

// The notch outline in the local frame: x along the edge, y into the material,
// edge line y = 0, centred on x = 0. w is the width at the edge, d the depth.
// Kinds: "V" exactly; any text beginning with "U" the round bottom; "Half-round"
// exactly (a disc of diameter w on the edge point, d unused); anything else
// the rectangle.
geos::Geometry notch_polygon(std::string_view kind, double w, double d, double overshoot = NOTCH_OVERSHOOT);

namespace detail {

// The round-bottom outline of a shallow U notch: 67 vertices from (-w/2, -e)
// over the half-ellipse through (0, d) to (w/2, -e).
geos::Geometry half_ellipse(double w, double d, double e);

}  // namespace detail

// What notch_entity gives back.
struct NotchResult {
    // The new closed polylines of a cut (possibly empty: the cut took all);
    // nothing for a preview or when there was nothing to notch.
    std::optional<std::vector<std::shared_ptr<geom::Poly>>> entities;
    // In preview: the notch outlines in drawing coordinates (the polygons of
    // their union). Empty otherwise.
    std::vector<geos::Geometry> polygons;
};

// Cuts `count` notches centred `pitch` apart along the edge tangent, the middle
// of the row on the point nearest the pick. side "inside" makes them point away
// from the entity's own area (the entity is a hole); any other side cuts them
// into it. The new polylines keep the entity's layer, cut side and lead
// override. ValueError for a width (or, except for "Half-round", a depth) that
// is not above 0, a count above MAX_NOTCHES, or a pitch that is not finite.
NotchResult notch_entity(const geom::EntityPtr& ent, geom::Pt pick, std::string_view side,
                         std::string_view kind = "Square", double w = 0.5, double d = 0.5, int count = 1,
                         double pitch = 1.0, bool preview = false);

// The same with the entity's own region (region_of({ent})) made beforehand, for
// a caller that notches or previews one entity many times.
NotchResult notch_entity(const geom::EntityPtr& ent, const geos::GeomRef& area, geom::Pt pick, std::string_view side,
                         std::string_view kind, double w, double d, int count, double pitch, bool preview);

}  // namespace zorncad::generators::shapes
