/*
 * Takes the box of each polygon in list order, so a position the tree answers is also a place in
 * that list.
 */
#include "geos/polygon_index.h"

#include "geos/ops.h"

namespace geos {
namespace {

std::vector<base::Box> boxes_of(const std::vector<GeomRef>& polygons) {
    std::vector<base::Box> boxes;
    boxes.reserve(polygons.size());
    for (const GeomRef& p : polygons) boxes.push_back(p.bounds());
    return boxes;
}

}  // namespace

// The boxes are read from polygons_, so it must be filled before tree_; a null geometry gives an
// empty index.
PolygonIndex::PolygonIndex(const GeomRef& polygonal)
    : whole_(polygonal), polygons_(polygonal.is_null() ? std::vector<GeomRef>{} : polygons_in(polygonal)),
      tree_(boxes_of(polygons_)) {}

}  // namespace geos
