// Offset: closed shapes as one even-odd region, open paths one-sided.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "region_shapes.h"
#include "geom/regions/offset.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

using namespace testing;

TEST(OffsetEntities, RectangleCornersByJoin) {
    const double w = 4, h = 2, d = 0.25, pi = 3.141592653589793;
    struct Case {
        std::string join;
        double area;
        bool arcs;
    };
    std::vector<Case> cases = {
        {"miter", (w + 2 * d) * (h + 2 * d), false},
        {"bevel", (w + 2 * d) * (h + 2 * d) - 2 * d * d, false},
        {"round", (w + 2 * d) * (h + 2 * d) - (4 - pi) * d * d, true},
        {"Miter", (w + 2 * d) * (h + 2 * d) - (4 - pi) * d * d, true},  // names are exact
        {"mitre", (w + 2 * d) * (h + 2 * d) - (4 - pi) * d * d, true},
    };
    for (const Case& c : cases) {
        auto out = offset_entities({rect_corners(0, 0, w, h, "PLATE")}, d, c.join);
        ASSERT_EQ(out.size(), 1u) << c.join;
        const Poly& p = *out[0];
        EXPECT_TRUE(p.closed);
        EXPECT_EQ(p.layer, "PLATE");
        EXPECT_NEAR(p.bbox().x0, -d, 1e-9) << c.join;
        EXPECT_NEAR(p.bbox().y1, h + d, 1e-9) << c.join;
        EXPECT_NEAR(area_of(out), c.area, 1e-3) << c.join;
        // Round corners are arcs turning a full circle between them, less at
        // most one of the 256 chords a turn where a corner meets the ring's
        // first vertex.
        double sweep = 0;
        for (double b : p.bulges) sweep += 4 * std::atan(b);
        EXPECT_NEAR(std::abs(sweep), c.arcs ? TAU : 0.0, TAU / 256 + 1e-3) << c.join;
        if (c.join == "miter") {
            EXPECT_EQ(p.pts.size(), 4u);
        } else if (c.join == "bevel") {
            EXPECT_EQ(p.pts.size(), 8u);
        }
    }
}

TEST(OffsetEntities, ClosedShapesOffsetAsOneRegion) {
    // The circle is a hole of the rectangle's region: it shrinks as the outline grows.
    auto grown = offset_entities({rect_corners(0, 0, 4, 4, "A"), circle_radius({2, 2}, 1, "B")}, 0.1, "miter");
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_NEAR(grown[0]->bbox().x1, 4.1, 1e-9);
    EXPECT_NEAR(grown[1]->bbox().x1, 2.9, 1e-3);
    EXPECT_EQ(grown[1]->layer, "A");

    // Overlapping rectangles: the overlap is empty under even-odd and shrinks.
    auto overlap = offset_entities({rect_corners(0, 0, 2, 2), rect_corners(1, 1, 3, 3)}, 0.1, "miter");
    double overlap_hole = 0;
    for (const auto& p : overlap) {
        Box b = p->bbox();
        if (b.x0 > 0.5 && b.x1 < 2.5) overlap_hole = (b.x1 - b.x0) * (b.y1 - b.y0);
    }
    EXPECT_NEAR(overlap_hole, 0.8 * 0.8, 1e-9);

    // Separate rectangles whose grown outlines meet merge into one.
    EXPECT_EQ(offset_entities({rect_corners(0, 0, 1, 1), rect_corners(1.1, 0, 2, 1)}, 0.1, "miter").size(), 1u);

    // Shrunk by more than half their width, shapes vanish.
    EXPECT_TRUE(offset_entities({rect_corners(0, 0, 1, 1)}, -0.6).empty());
    // Drill marks give no region.
    EXPECT_TRUE(offset_entities({circle_radius({0, 0}, 0.1, "DRILL")}, 0.1).empty());
    EXPECT_TRUE(offset_entities({}, 0.1).empty());

    // d = 0 gives the outlines back.
    auto same = offset_entities({rect_corners(0, 0, 2, 1)}, 0.0);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0]->pts.size(), 4u);
}

TEST(OffsetEntities, LensBetweenOverlappingCutOutsIsOffsetToo) {
    // The plate's material is the plate minus both cut-outs plus their lens;
    // shrunk by 1 with mitred corners, the lens still leaves a sliver.
    const std::vector<EntityPtr> plate{rect_corners(0, 0, 10, 10), circle_radius({4.5, 5}, 2),
                                       circle_radius({5.5, 5}, 2)};
    auto disc = [&](std::size_t k) { return *region_of({plate[k]}); };
    geos::Geometry material = geos::union_of(geos::difference(disc(0), geos::union_of(disc(1), disc(2))),
                                             geos::intersection(disc(1), disc(2)));
    struct Case {
        const char* join;
        geos::JoinStyle style;
    };
    for (Case c : {Case{"miter", geos::JoinStyle::Mitre}, Case{"bevel", geos::JoinStyle::Bevel},
                   Case{"round", geos::JoinStyle::Round}}) {
        for (double d : {-1.0, -0.1, 0.05}) {
            const double want = geos::buffer(material, d, {64, geos::CapStyle::Round, c.style, 10.0}).area();
            EXPECT_NEAR(area_of(offset_entities(plate, d, c.join)), want, 0.01) << c.join << " " << d;
        }
    }
}

TEST(OffsetEntities, ManyPiecedRegionMatchesTheWholeBuffer) {
    // Frames with holes, an island in a hole, squares meeting at a corner, and
    // pieces that merge when grown or split when shrunk: the offset must equal
    // the buffer of the region taken whole, ring for ring.
    std::vector<EntityPtr> shapes;
    for (int k = 0; k < 6; ++k) {
        const double x = 2.2 * k;
        shapes.push_back(rect_corners(x, 0, x + 2, 2));
        shapes.push_back(rect_corners(x + 0.4, 0.4, x + 1.6, 1.6));
    }
    shapes.push_back(rect_corners(0.7, 0.7, 1.3, 1.3));  // island in the first frame's hole
    shapes.push_back(rect_corners(0, 3, 1, 4));
    shapes.push_back(rect_corners(1, 4, 2, 5));  // meets the square below at one corner
    shapes.push_back(closed_poly({{3, 3}, {6, 3}, {6, 3.5}, {3.5, 3.5}, {3.5, 4.5}, {6, 4.5}, {6, 5}, {3, 5}}));
    const geos::Geometry whole = *region_of(shapes);
    struct Case {
        const char* join;
        geos::JoinStyle style;
    };
    for (Case c : {Case{"miter", geos::JoinStyle::Mitre}, Case{"round", geos::JoinStyle::Round}}) {
        for (double d : {-0.3, -0.1, 0.05, 0.15}) {
            const geos::Geometry want = geos::buffer(whole, d, {64, geos::CapStyle::Round, c.style, 10.0});
            const auto got = offset_entities(shapes, d, c.join);
            EXPECT_NEAR(area_of(got), want.area(), 0.01) << c.join << " " << d;
            EXPECT_EQ(static_cast<int>(got.size()), ring_count(want)) << c.join << " " << d;
        }
    }
}

TEST(OffsetEntities, OpenPathsGoLeftForPositiveDistances) {
    EntityPtr line = std::make_shared<Line>(Pt{0, 0}, Pt{2, 0}, "SCRIBE");
    for (double d : {0.5, -0.5}) {
        auto out = offset_entities({line}, d);
        ASSERT_EQ(out.size(), 1u) << d;
        EXPECT_FALSE(out[0]->closed);
        EXPECT_EQ(out[0]->layer, "SCRIBE");
        EXPECT_EQ(out[0]->pts, (std::vector<Pt>{{0, d}, {2, d}})) << d;
    }
    // Closed outlines first, then the open curves.
    auto mixed = offset_entities({line, rect_corners(5, 5, 6, 6)}, 0.5);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_TRUE(mixed[0]->closed);
    EXPECT_FALSE(mixed[1]->closed);

    // A path of zero length has no offset curve.
    EXPECT_TRUE(offset_entities({std::make_shared<Line>(Pt{1, 1}, Pt{1, 1})}, 0.5).empty());

    // Round outer corners come back as arcs.
    EntityPtr corner = std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}}, std::nullopt, false);
    auto around = offset_entities({corner}, -0.5);
    ASSERT_EQ(around.size(), 1u);
    int arcs = 0;
    for (double b : around[0]->bulges) arcs += b != 0.0;
    EXPECT_EQ(arcs, 1);
}

}  // namespace
}  // namespace zorncad::geom
