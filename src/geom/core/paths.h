#pragma once
// Operations on paths: lists of chained segments in travel order. A path
// distance is inches along the path from the start of its first segment, the
// running sum of the segments' length() in path order. None of these checks the
// chaining, and none rejects an empty path.
#include <vector>

#include "geom/core/segments.h"

namespace zorncad::geom {

// Points along the whole path; each following segment's first point is dropped
// (joints are not repeated, gaps are bridged). A closed path ends on its start.
std::vector<Pt> flatten_segs(const std::vector<Seg>& segs, double tol = 0.001);

// Total length, 0 for an empty path.
double segs_len(const std::vector<Seg>& segs);

// Union of the segments' boxes; the empty box (+inf, +inf, -inf, -inf) for an
// empty path.
Box segs_bbox(const std::vector<Seg>& segs);

// Sub-path between path distances s0 < s1: a new piece of every segment that
// overlaps [s0, s1] by more than 1e-9. Empty when s1 - s0 <= 1e-9.
std::vector<Seg> path_slice(const std::vector<Seg>& segs, double s0, double s1);

// The point of the path nearest to p, however far p lies from it: its distance
// from p, and its path position (inches from the path's start) as `along`. The
// segment with the strictly smallest projection distance wins, so a point at a
// joint belongs to the segment that ends there. {inf, 0.0} for an empty path.
Projection path_projection(const std::vector<Seg>& segs, Pt p);

// Map points lying on a path (within 1e-6) to path distances, in the order of
// pts; points off the path are dropped, so the result may be shorter than pts.
// At a joint the earlier segment wins.
std::vector<double> path_positions(const std::vector<Seg>& segs, const std::vector<Pt>& pts);

// True when the boxes overlap or lie within pad of each other on both axes.
// Touching counts; a negative pad asks for that much overlap; the empty box
// overlaps nothing.
bool bbox_overlap(const Box& b1, const Box& b2, double pad = 0.0);

}  // namespace zorncad::geom
