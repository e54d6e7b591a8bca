#pragma once
// The geometry the automatic lead choice tries leads with: ring points, the
// turn at a vertex, the scrap-side normal at an entry point and the lead
// polylines themselves. Inches, y up; angles of leads in degrees.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/pt.h"
#include "geos/prepared.h"

namespace torvex::leads {

using base::Pt;
using Points = std::vector<Pt>;

namespace detail {

// (dx, dy) scaled to length 1; (0, 0) when its length is 1e-12 or less.
Pt _unit(double dx, double dy);
}  // namespace detail

// The ring's points without the closing duplicate (a last point within 1e-9
// of the first); only one point is ever dropped.
Points ring_points(std::span<const Pt> coords);

namespace detail {

// The heading change at cur, degrees in -180..180: positive turns left.
double _turn(Pt prev, Pt cur, Pt nxt);

// The unit normal at p0 of the direction p0 -> p1 that points into the
// scrap: into the hole for a hole, out of poly for an outside cut, judged by
// one probe beside the middle of the segment p0 -> p1 (0.01 off it, less on
// very short segments). Zero when p1 equals p0.
Pt _scrap_normal(Pt p0, Pt p1, const geos::PreparedGeometry& poly, bool is_hole);
}  // namespace detail

// A lead-in from the pierce point to p0 (last point exactly p0) on the side
// `normal` points to; empty when length <= 0. kind "arc" (exactly): a
// quarter circle of radius `length` about p0 + length*normal, from
// p0 + length*(normal - t) and arriving along t (the cutting direction
// p0 -> p1), 11 points. Any other kind: straight from p0 + length*d, d being
// the normal tilted by angle_deg toward p1.
Points lead_geometry(Pt p0, Pt p1, Pt normal, double length, std::string_view kind, double angle_deg = 0.0);

// The lead shape itself, from the unit cutting direction t and the scrap
// normal n at p0: the arc when `arc`, else the straight lead.
Points lead_shape(Pt p0, Pt t, Pt n, double length, bool arc, double angle_deg);

// The closed ring restarted at its point nearest to `entry`: on a vertex
// within 1e-6 of it, else at a point inserted into the nearest segment; the
// ring's own direction is kept and every vertex stays. A ring of fewer than
// 3 points, or no entry, comes back as a plain copy.
Points rotate_ring(std::span<const Pt> coords, std::optional<Pt> entry);

}  // namespace torvex::leads
