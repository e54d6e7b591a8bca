// Cutting a region into boxes: the fast path that keeps untouched holes out of
// the overlay must give the same point set as the plain overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geom/entities/entity_kinds.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/shop/box_clip.h"
#include "support/shapes.h"

namespace zorncad::shop {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_corners;
EntityPtr hole(double x, double y, double r) { return std::make_shared<geom::Circle>(Pt{x, y}, r); }

geos::Geometry plain(const geos::GeomRef& region, const base::Box& b, const geos::GeomRef& cutout) {
    geos::Geometry g = geom::polys_only(geos::intersection(region, geos::box(b.x0, b.y0, b.x1, b.y1)));
    return cutout.is_null() ? std::move(g) : geom::polys_only(geos::difference(g, cutout));
}

TEST(BoxClip, SameAsThePlainOverlay) {
    // A plate with holes inside, across and outside the box, a hole holding an
    // island (which holds a hole of its own), and a second plate beside it.
    const std::vector<EntityPtr> ents = {rect_corners(0, 0, 20, 10),
                                         hole(3, 3, 1),
                                         hole(10, 5, 0.5),
                                         hole(6, 5, 0.4),
                                         hole(15, 5, 1),
                                         rect_corners(12, 2, 18, 8),
                                         rect_corners(13, 3, 17, 7),
                                         rect_corners(22, 0, 30, 10),
                                         hole(25, 5, 1)};
    const geom::Region region = *geom::region_of(ents);
    // Bolts over a hole of the first plate and in the second plate: a box
    // takes only those near it.
    std::vector<geos::Geometry> bolts;
    bolts.push_back(geos::buffer(geos::point({6.3, 5}), 0.2));
    bolts.push_back(geos::buffer(geos::point({28, 5}), 0.2));
    const geos::Geometry bolt = geos::unary_union(std::move(bolts));
    struct Case {
        const char* name;
        base::Box box;
        bool with_cutout;
    };
    const Case cases[] = {
        {"left part", {0, 0, 10, 10}, false},          {"left part less a bolt over a hole", {0, 0, 10, 10}, true},
        {"around the island", {11, 0, 19, 10}, false}, {"both plates", {5, -1, 27, 11}, true},
        {"second plate less its bolt", {21, -1, 31, 11}, true}, {"nothing", {40, 40, 50, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geos::GeomRef cutout = c.with_cutout ? geos::GeomRef(bolt) : geos::GeomRef();
        const BoxPiece fast = BoxClipper(region, cutout).clip(c.box);
        const geos::Geometry want = plain(region, c.box, cutout);
        EXPECT_TRUE(fast.piece.is_valid()) << fast.piece.validity_reason();
        EXPECT_NEAR(fast.piece.area(), want.area(), 1e-9);
        EXPECT_NEAR(fast.area, plain(region, c.box, {}).area(), 1e-9) << "the area before the cut-out";
        EXPECT_TRUE(want.is_empty() ? fast.piece.is_empty() : geos::equals(fast.piece, want));
    }
}

}  // namespace
}  // namespace zorncad::shop
