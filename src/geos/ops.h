#pragma once
// Overlay, buffer, repair, simplification, representative points, distance
// and predicates. Every operation returns new geometry and leaves its inputs
// unchanged; GEOS failures throw GeosError.
#include <optional>
#include <utility>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace geos {

// Same codes as GEOS.
enum class CapStyle { Round = 1, Flat = 2, Square = 3 };
enum class JoinStyle { Round = 1, Mitre = 2, Bevel = 3 };

// Defaults are the classic ones of 16 segments per quarter circle (GEOS's C
// default is 8, so it is always passed explicitly).
struct BufferStyle {
    int quad_segs = 16;
    CapStyle cap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double mitre_limit = 5.0;
};

// --- overlay ---
Geometry intersection(const GeomRef& a, const GeomRef& b);
// The part of g inside an axis-aligned box: the intersection with it, found
// much faster than by the general overlay.
Geometry clip_by_box(const GeomRef& g, const base::Box& box);
Geometry difference(const GeomRef& a, const GeomRef& b);
Geometry sym_difference(const GeomRef& a, const GeomRef& b);
Geometry union_of(const GeomRef& a, const GeomRef& b);
Geometry unary_union(const GeomRef& g);
// Unary union of a list (consumed); an empty list gives an empty collection.
Geometry unary_union(std::vector<Geometry> parts);
// --- polygonization ---
// The faces that the lines of g (noded: they meet only at their ends)
// enclose, as a collection of polygons; a face enclosed by another is both a
// hole of it and a polygon of its own.
Geometry polygonize(const GeomRef& lines);

// --- buffers and offsets ---
Geometry buffer(const GeomRef& g, double distance, const BufferStyle& style = {});
// Single-sided offset of a line string: positive distance to the left of its
// direction of travel, negative to the right. The cap of the style is unused.
Geometry offset_curve(const GeomRef& line, double distance, const BufferStyle& style = {});

// --- repair and simplification ---
// GEOS make-valid with its default (linework) method; the result may be a
// collection of mixed dimensions.
Geometry make_valid(const GeomRef& g);
// Douglas-Peucker simplification without topology preservation.
Geometry simplify(const GeomRef& g, double tolerance);
// Same geometry in GEOS normal form (ring starts and orientations fixed);
// lets tests compare geometry independently of ring order.
Geometry normalized(const GeomRef& g);

// --- representative points (nothing for an empty geometry) ---
std::optional<base::Pt> point_on_surface(const GeomRef& g);
std::optional<base::Pt> centroid(const GeomRef& g);
// The non-empty polygons of g, through any nesting of multi-parts and
// collections (their lines and points passed over), as views into g.
std::vector<GeomRef> polygons_in(const GeomRef& g);

// Centre of the largest inscribed circle of the polygons of g (a collection's
// lines and points are passed over), found to within `tolerance`; nothing
// when g holds no polygon.
std::optional<base::Pt> pole_of_inaccessibility(const GeomRef& g, double tolerance);

// The smallest-area rectangle around g at any rotation (GEOS's minimum
// rotated rectangle): a polygon, or a line or point for degenerate g.
Geometry minimum_rotated_rectangle(const GeomRef& g);

// --- distance ---
double distance(const GeomRef& a, const GeomRef& b);
// The nearest point of a and of b; nothing when either is empty.
std::optional<std::pair<base::Pt, base::Pt>> nearest_points(const GeomRef& a, const GeomRef& b);

// --- predicates (an undecidable test throws GeosError) ---
bool contains(const GeomRef& a, const GeomRef& b);
bool covers(const GeomRef& a, const GeomRef& b);
bool within(const GeomRef& a, const GeomRef& b);
bool intersects(const GeomRef& a, const GeomRef& b);
bool disjoint(const GeomRef& a, const GeomRef& b);
bool touches(const GeomRef& a, const GeomRef& b);
bool overlaps(const GeomRef& a, const GeomRef& b);
// No self-crossing or self-touching (a ring that crosses itself is not simple).
bool is_simple(const GeomRef& g);
// Same point set.
bool equals(const GeomRef& a, const GeomRef& b);
// Same structure and vertices, each within tolerance.
bool equals_exact(const GeomRef& a, const GeomRef& b, double tolerance);

// Which side of the directed line a -> b the point p lies on, by GEOS's robust
// predicate: 1 left (counter-clockwise turn), -1 right, 0 on the line.
int orientation_index(base::Pt a, base::Pt b, base::Pt p);

// The closed ring (a linear ring, or a line string whose last point repeats
// its first) runs counter-clockwise, by GEOS's robust test.
bool is_ccw(const GeomRef& ring);

}  // namespace geos
