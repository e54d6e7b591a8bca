#pragma once
// Glyph outlines as polygon rings. A font draws a character into a
// QPainterPath of move-to, line-to and cubic pieces; these turn it into closed
// point rings with y pointing up (every y of the path is negated).
#include "base/pt.h"

#include <QPainterPath>

#include <vector>

namespace zorncad::text {

// One closed contour; the closing edge is implied, the first point is not
// repeated at the end.
using Ring = std::vector<base::Pt>;

// The rings of `path` in path order, each of at least 3 points, curves
// flattened to within `tol` (path units).
std::vector<Ring> path_rings(const QPainterPath& path, double tol);

namespace detail {

// Appends to `out` the points that approximate the cubic p0..p3 after p0 (the
// last one appended is always p3). Splits in halves until the control points
// lie within 2*tol of the chord in sum, or 16 splits deep, so one cubic gives
// at most 131072 points whatever `tol`.
void flatten_cubic(base::Pt p0, base::Pt p1, base::Pt p2, base::Pt p3, double tol, std::vector<base::Pt>& out,
                   int depth = 0);

// Shoelace area: positive for a counter-clockwise ring (y up), 0.0 when empty.
double signed_area(const std::vector<base::Pt>& ring);

}  // namespace detail

}  // namespace zorncad::text
