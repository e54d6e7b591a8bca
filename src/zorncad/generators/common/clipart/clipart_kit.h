#pragma once
// The drawing kit every built-in clipart motif is made from: discs,
// ellipses, boxes, polygons, sampled cubic Bezier outlines and strokes, and
// the plane moves of regions. Motif units are free (only proportions matter),
// y up; angles handed to the kit are degrees, counter-clockwise.
#include <initializer_list>
#include <utility>
#include <vector>

#include "geos/geometry.h"
#include "geom/core/points.h"

namespace zorncad::generators::common::clipart {

using geom::Pt;
using Points = std::vector<Pt>;

namespace detail {

// Ellipse about (cx, cy) with semi-axes rx along x and ry along y, turned by
// rot degrees about its centre: the unit disc of 64 segments per quarter
// circle scaled and moved (a zero rot turns nothing).
geos::Geometry _ell(double cx, double cy, double rx, double ry, double rot = 0.0);

// The polygon whose shell runs through pts in order, closed implicitly; not
// repaired, so a crossing outline stays invalid until the lookup cleans it.
geos::Geometry _poly(const Points& pts);

// n + 1 points of the cubic Bezier curve from p0 to p3 with control points
// c1 and c2, at t = i / n; the first is p0 and the last p3.
Points _bez(Pt p0, Pt c1, Pt c2, Pt p3, int n = 24);

}  // namespace detail

// The point lists one after the other; `without_first` leaves out a curve's
// first point where it would repeat the joint with the curve before.
Points concat(std::initializer_list<Points> lists);
Points without_first(Points pts);

// A disc of radius r about c with q segments per quarter circle.
geos::Geometry disc(Pt c, double r, int q = 16);

// The line through pts widened by w on each side, round caps and joins,
// q segments per quarter circle.
geos::Geometry stroke(const Points& pts, double w, int q = 16);

// Unary union of the parts, in the order given.
geos::Geometry union_all(std::vector<geos::Geometry> parts);

// Unary union of the geometries handed over, in the order given.
template <class... Parts>
geos::Geometry unite(Parts&&... parts) {
    std::vector<geos::Geometry> list;
    list.reserve(sizeof...(parts));
    (list.push_back(std::forward<Parts>(parts)), ...);
    return union_all(std::move(list));
}

// `a` with `b` cut away, and `a` united with `b`.
geos::Geometry minus(const geos::GeomRef& a, const geos::GeomRef& b);
geos::Geometry plus(const geos::GeomRef& a, const geos::GeomRef& b);

// Plane moves of a polygonal region: a turn by deg degrees about `about`,
// a scale by fx along x and fy along y about `about`, a move by (dx, dy).
geos::Geometry rotated(const geos::GeomRef& g, double deg, Pt about = {});
geos::Geometry scaled(const geos::GeomRef& g, double fx, double fy, Pt about = {});
geos::Geometry moved(const geos::GeomRef& g, double dx, double dy);

}  // namespace zorncad::generators::common::clipart
