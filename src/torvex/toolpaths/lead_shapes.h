#pragma once
// The lead shapes the planner puts on a closed cut, and the room a lead has
// inside a hole. Inches; lead angles in degrees.
#include <optional>
#include <string>
#include <utility>

#include "base/pt.h"
#include "geos/geometry.h"
#include "torvex/leads/lead_context.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

namespace detail {

// (dx, dy) scaled to length 1, however short; (0, 0) only for the zero vector.
Pt _unit(double dx, double dy);

// The unit normal of p0 -> p1 on the side of `hint` (the left one when hint
// is square to it or zero).
Pt _scrap_normal(Pt p0, Pt p1, Pt hint);

// The first point of a run and the next one at least SAME_POINT from it:
// where the cut starts and which way it goes; nothing for a run that never
// leaves its first point.
std::optional<std::pair<Pt, Pt>> _cut_start(const Points& run);

// A lead-in ending exactly at p0, from the scrap side that hint points to:
// for "arc" a quarter circle of radius `length` arriving along the cut
// (11 points), for any other word a straight lead tilted by angle_deg toward
// p1. Empty when length <= 0.
Points _make_lead(Pt p0, Pt p1, Pt hint, double length, const std::string& lead_type, double angle_deg);

// The room inside a closed ring: the radius of its largest inscribed circle
// and the circle's centre. keep_out (islands grown by half the kerf; may be
// null) is taken out first; when that splits the scrap the piece the ring
// starts on gives the radius and there is no centre. (0, nothing) when the ring has no
// usable interior. With ctx the circles are searched through it, once per
// shape.
std::pair<double, std::optional<Pt>> _hole_room(const Points& ring_pts, const geos::GeomRef& keep_out = {},
                                                const leads::Context* ctx = nullptr);
}  // namespace detail

}  // namespace torvex::toolpaths
