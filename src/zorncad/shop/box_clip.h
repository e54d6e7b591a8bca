#pragma once
// Cutting a region into boxes fast when it has many holes (a perforated plate
// holds thousands): holes that lie well inside the box and clear of the
// cut-out never enter the overlay, and are put back into the piece around them.
#include <vector>

#include "geos/geometry.h"
#include "geos/strtree.h"

namespace zorncad::shop {

struct BoxPiece {
    geos::Geometry piece;  // a multipolygon, possibly empty
    double area = 0.0;     // of the part inside the box, before the cut-out
};

// Cuts one region, less an optional cut-out, into many boxes: the polygons
// of both are indexed once, so each box costs what lies near it, and boxes
// may be cut on several threads at once. The region and the cut-out must
// outlive the clipper.
class BoxClipper {
public:
    explicit BoxClipper(const geos::GeomRef& region, const geos::GeomRef& cutout = {});

    // The polygons of the region inside `box`, less the cut-out: the area of
    // difference(intersection(region, box), cutout).
    BoxPiece clip(const base::Box& box) const;
    // The members of the cut-out whose boxes meet `box`, in their order, as
    // a multipolygon: all of the cut-out that can reach into the box.
    geos::Geometry cutout_near(const base::Box& box) const;

private:
    // The region's polygons that meet `box`, in their order.
    std::vector<std::size_t> parts_near(const base::Box& box) const;

    geos::Geometry owned_;
    geos::GeomRef polys_;
    std::vector<base::Box> part_boxes_;
    std::vector<std::vector<base::Box>> hole_boxes_;  // of each polygon, in its order
    geos::StrTree parts_;
    geos::Geometry cutout_owned_;
    geos::GeomRef cutout_;  // polygons; null without a cut-out
    std::vector<base::Box> cutout_boxes_;
    geos::StrTree cutouts_;
};

}  // namespace zorncad::shop
