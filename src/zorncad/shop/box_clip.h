#pragma once
// Cutting a region into boxes fast when it has many holes (a perforated plate
// holds thousands): holes that lie well inside the box and clear of the
// cut-out never enter the overlay, and are put back into the piece around them.
#include <vector>

#include "geos/geometry.h"

namespace zorncad::shop {

struct BoxPiece {
    geos::Geometry piece;  // a multipolygon, possibly empty
    double area = 0.0;     // of the part inside the box, before the cut-out
};

// The polygons of `region` inside `box`, less `cutout` when it is not null:
// the area of difference(intersection(region, box), cutout). `cutout_boxes`
// are the envelopes of the cut-out's members.
BoxPiece clip_to_box(const geos::GeomRef& region, const base::Box& box, const geos::GeomRef& cutout = {},
                     const std::vector<base::Box>& cutout_boxes = {});

}  // namespace zorncad::shop
