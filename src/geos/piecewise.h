#pragma once
// Long GEOS operations done a piece at a time, with the thread's cancel
// (StopWhenCancelled) looked at between the pieces: some GEOS steps (placing
// the holes of a buffer's result, for one) never look at it themselves.
#include <cstddef>
#include <vector>

#include "geos/geometry.h"
#include "geos/ops.h"

namespace geos {

// The zero buffer of a valid polygonal geometry (or of the polygons of a
// collection, its points and lines dropped), polygon by polygon (those
// that meet at a shared vertex together): the same polygons, in the same
// order, as one zero buffer of the whole gives, since no buffer of a valid
// geometry joins two of its polygons; and linear in the polygons where the
// whole's grows with their square. Throws base::Cancelled between two
// polygons once the thread's job is cancelled.
Geometry zero_buffer_by_polygon(const GeomRef& polygonal);
// The same of the polygons of a valid geometry, each its own (consumed):
// each is freed once cleaned, so that they and their cleaned copy are not
// held whole side by side.
Geometry zero_buffer_of_polygons(std::vector<Geometry> polygons);

// The buffer of a valid polygonal geometry at -depth (depth > 0: the area
// left once `depth` is taken off every edge), polygon by polygon: the
// polygons of a valid geometry meet at points at most, so a disc inside the
// whole lies inside one of them, and the whole's inner buffer is theirs side
// by side; a polygon of many holes is its shell taken in less its holes
// grown out, the holes on several threads. The same area as one buffer of
// the whole, and linear in the polygons and holes where the whole's placing
// of holes grows with their square. Throws base::Cancelled between two
// polygons, or holes, once the thread's job is cancelled.
Geometry inner_buffer_by_polygon(const GeomRef& polygonal, double depth, const BufferStyle& style = {});

// The buffer of a valid polygonal geometry at `growth` > 0, each polygon
// grown on its own (on up to max_threads threads) and the results joined by
// grouped_union: the same area as one buffer of the whole, without the
// whole's placing of every hole against every shell. Throws base::Cancelled
// between two polygons once the thread's job is cancelled.
Geometry outer_buffer_by_polygon(const GeomRef& polygonal, double growth, const BufferStyle& style,
                                 std::size_t max_threads);

}  // namespace geos
