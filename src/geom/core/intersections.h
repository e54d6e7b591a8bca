#pragma once
// The intersection kernel: where two segments meet. Results are new point
// lists, possibly empty, never nothing; degenerate pairs (parallel lines,
// zero-length segments, concentric circles) give empty lists.
//
// A parameter t along a straight segment p0 -> p1 names p0 + t*(p1 - p0); it
// counts as on the segment when -1e-9 <= t <= 1.000000001.
#include <vector>

#include "geom/core/segments.h"

namespace zorncad::geom {

// Where the lines of a and b cross: at most one point, computed on a. b is
// always bounded; a is bounded unless extend_a (fillet and extend use that).
std::vector<Pt> line_line(const LineSeg& a, const LineSeg& b, bool extend_a = false);

namespace detail {

// Where the segment p0 -> p1 meets the full circle (c, r), in travel order;
// the whole infinite line when extend. Two hits closer than 1e-9 count as one.
std::vector<Pt> line_circle(Pt p0, Pt p1, Pt c, double r, bool extend = false);

// Where two full circles meet: first the point right of the direction c1 -> c2,
// then (unless they touch) the one on its left.
std::vector<Pt> circle_circle(Pt c1, double r1, Pt c2, double r2);

}  // namespace detail

// Where two segments of either kind meet (at most two points). Arc hits are
// kept when the arc's contains_angle answers a value, 0 included; a line-arc
// pair gives its points in travel order along the line, whichever comes first.
std::vector<Pt> seg_intersections(const Seg& a, const Seg& b);

// Every point between a segment of segs1 and a segment of segs2 whose boxes come
// within 1e-7 of each other, in the order of segs1, then segs2; duplicates at
// joints are kept. The segment-level core of entity_intersections.
std::vector<Pt> segs_intersections(const std::vector<Seg>& segs1, const std::vector<Seg>& segs2);

}  // namespace zorncad::geom
