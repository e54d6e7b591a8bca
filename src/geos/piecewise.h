#pragma once
// Long GEOS operations done a piece at a time, with the thread's cancel
// (StopWhenCancelled) looked at between the pieces: some GEOS steps (placing
// the holes of a buffer's result, for one) never look at it themselves.
#include "geos/geometry.h"

namespace geos {

// The zero buffer of a valid polygonal geometry, polygon by polygon (those
// that meet at a shared vertex together): the same polygons, in the same
// order, as one zero buffer of the whole gives, since no buffer of a valid
// geometry joins two of its polygons; and linear in the polygons where the
// whole's grows with their square. Throws base::Cancelled between two
// polygons once the thread's job is cancelled.
Geometry zero_buffer_by_polygon(const GeomRef& polygonal);

}  // namespace geos
