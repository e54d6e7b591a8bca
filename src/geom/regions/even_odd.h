#pragma once
// The even-odd combination of polygonal parts: the area covered by an odd
// number of them, what a left-to-right chain of symmetric differences gives,
// reached without the chain's quadratic cost.
#include <cstddef>
#include <optional>
#include <vector>

#include "geos/geometry.h"
#include "geom/core/points.h"

namespace zorncad::geom {

// parts: valid polygons or multipolygons, at least one. A single part comes
// back unchanged. Otherwise the result is valid polygonal geometry (shells
// clockwise, holes counter-clockwise, as the overlay writes them).
//
// Parts whose boundaries touch or cross are combined in one pass over the
// faces of all their rings noded together; the rings of what is left nest
// like a tree, found by a plane sweep, and the result is read off their
// nesting depth. The cost stays near O(n log n) in the number of vertices,
// however deeply the contours nest and however many parts overlap.
geos::Geometry even_odd(std::vector<geos::Geometry> parts);

// The area a closed ring that may cross or touch itself holds by the
// even-odd rule: the points a ray from which crosses it an odd number of
// times. The ring is noded once and its faces kept by parity, where the
// library's repair peels the ring's arrangement layer by layer with an
// overlay each, quadratic in its crossings. Valid polygonal geometry as
// even_odd gives it, empty when the ring holds no area; the last point may
// repeat the first.
geos::Geometry odd_area(const std::vector<Pt>& ring);

// An outline that meets itself more often than this is too tangled to cut:
// its cells would number about as many, and finding them takes some 2.5 KB
// a crossing (a polyline of 2,000 points crossing itself a million times
// needed 2.6 GB and most of a minute).
inline constexpr std::size_t TANGLED_CROSSINGS = 100000;

// The pieces an outline that crosses itself is cut as, for the drawing and
// the cutting engine alike: the polygons of its odd_area, the area the
// screen fills, in the order odd_area gives them, each outer ring and each
// hole holding at least least_cut_area(tol) (smaller ones are specks of the
// crossings), each piece somewhere as wide as tol (a narrower one is the
// outline run back beside itself, a line). What such an outline leaves
// empty inside it, wound round no times or twice, is a hole cut out of its
// piece. Nothing when the outline meets itself more than TANGLED_CROSSINGS
// times: it is left out.
std::optional<std::vector<geos::Geometry>> odd_pieces(const std::vector<Pt>& ring, double tol);

// The odd_pieces of the ring as one area: a polygon, or a multipolygon of
// several (empty for none); nothing when odd_pieces gives nothing.
std::optional<geos::Geometry> odd_pieces_area(const std::vector<Pt>& ring, double tol);

}  // namespace zorncad::geom
