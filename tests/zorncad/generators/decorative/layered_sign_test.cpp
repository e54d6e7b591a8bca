// The layered sign: standoffs in every front piece, the backer beside the art
// with the same holes and its mount holes, and the spacer rings.
#include "zorncad/generators/decorative/layered_sign.h"

#include "base/errors.h"
#include "decorative_test_support.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

void expect_hole(const std::shared_ptr<const geom::Circle>& c, Pt at, double d, const std::string& layer,
                 const std::string& cut = "inside") {
    EXPECT_NEAR(c->c.x, at.x, 1e-6);
    EXPECT_NEAR(c->c.y, at.y, 1e-6);
    EXPECT_NEAR(2 * c->r, d, 1e-12);
    EXPECT_EQ(c->layer, layer);
    EXPECT_EQ(c->cut, cut);
}

TEST(LayeredSign, ARectangleGetsAStandoffABackerBesideItFourMountsAndARing) {
    const LayeredSign s = make_layered_sign({rect_corners(0, 0, 2, 1)});
    ASSERT_TRUE(s.info);
    EXPECT_EQ(s.info->pieces, 1);
    EXPECT_EQ(s.info->standoffs, 1);
    EXPECT_EQ(s.info->too_small, 0);
    EXPECT_EQ(s.info->mounts, 4);
    EXPECT_NEAR(s.info->backer_w, 4.0, 1e-9);
    EXPECT_NEAR(s.info->backer_h, 3.0, 1e-9);

    ASSERT_EQ(outlines(s.front).size(), 1u);
    ASSERT_EQ(circles(s.front).size(), 1u);
    expect_hole(circles(s.front)[0], {1.0, 0.5}, 0.201, "CUT");

    const auto plate = outlines(s.backer);
    ASSERT_EQ(plate.size(), 1u);
    EXPECT_EQ(plate[0]->layer, "BACKER");
    const geom::Box b = plate[0]->bbox();
    EXPECT_NEAR(b.x0, 4.0, 1e-6);
    EXPECT_NEAR(b.x1, 8.0, 1e-6);
    EXPECT_NEAR(b.y0, -1.0, 1e-6);
    EXPECT_NEAR(b.y1, 2.0, 1e-6);
    EXPECT_FALSE(covers(region(plate), {4.05, 1.95}));  // corners rounded by the border
    const auto holes = circles(s.backer);
    ASSERT_EQ(holes.size(), 5u);
    expect_hole(holes[0], {6.0, 0.5}, 0.201, "BACKER");
    const Pt mounts[] = {{4.5, 1.5}, {7.5, 1.5}, {4.5, -0.5}, {7.5, -0.5}};
    for (int k = 0; k < 4; ++k) expect_hole(holes[k + 1], mounts[k], 0.25, "BACKER");

    const auto rings = circles(s.spacers);
    ASSERT_EQ(rings.size(), 2u);
    expect_hole(rings[0], {0.25, -1.25}, 0.5, "CUT", "outside");
    expect_hole(rings[1], {0.25, -1.25}, 0.201, "CUT");
}

TEST(LayeredSign, EveryPieceGetsTheStandoffsItsShapeAllows) {
    struct Case {
        const char* what;
        std::vector<geom::EntityPtr> art;
        int pieces, standoffs, too_small;
    };
    const Case cases[] = {
        {"long bar", {rect_corners(0, 0, 10, 1)}, 1, 2, 0},
        {"bar 4 long", {rect_corners(0, 0, 4, 1)}, 1, 1, 0},
        {"thin bar", {rect_corners(0, 0, 10, 0.5)}, 1, 0, 1},
        {"O with an island",
         {std::make_shared<geom::Circle>(Pt{0, 0}, 2.0), std::make_shared<geom::Circle>(Pt{0, 0}, 1.2),
          std::make_shared<geom::Circle>(Pt{0, 0}, 0.6)},
         2,
         2,
         0},
    };
    for (const Case& c : cases) {
        const LayeredSign s = make_layered_sign(c.art);
        ASSERT_TRUE(s.info) << c.what;
        EXPECT_EQ(s.info->pieces, c.pieces) << c.what;
        EXPECT_EQ(s.info->standoffs, c.standoffs) << c.what;
        EXPECT_EQ(s.info->too_small, c.too_small) << c.what;
        EXPECT_EQ(circles(s.front).size(), static_cast<std::size_t>(c.standoffs)) << c.what;
        EXPECT_EQ(circles(s.spacers).size(), static_cast<std::size_t>(2 * c.standoffs)) << c.what;
        // The outline backer is one solid plate behind everything.
        EXPECT_EQ(outlines(s.backer).size(), 1u) << c.what;
    }
}

TEST(LayeredSign, BackerShapesAndSpacerRows) {
    LayeredSignSpec spec;
    spec.backer_shape = "Rectangle";
    const LayeredSign box = make_layered_sign({rect_corners(0, 0, 4, 2)}, spec);
    const geom::Box b = outlines(box.backer)[0]->bbox();
    EXPECT_NEAR(b.x0, -1 + 7.0, 1e-9);  // the box -1 .. 5 moved by 7
    EXPECT_NEAR(b.x1, 5 + 7.0, 1e-9);
    EXPECT_NEAR(box.info->backer_h, 4.0, 1e-9);

    spec.backer_shape = "Oval";
    const LayeredSign oval = make_layered_sign({rect_corners(0, 0, 4, 2)}, spec);
    EXPECT_NEAR(oval.info->backer_w, 7.5, 1e-6);
    EXPECT_NEAR(oval.info->backer_h, 5.0, 1e-6);
    for (const auto& h : circles(oval.backer)) EXPECT_TRUE(covers(region(outlines(oval.backer)), h->c));

    // Two pieces far apart: an outline backer of two plates joined by a bridge.
    const LayeredSign apart = make_layered_sign({rect_corners(0, 0, 2, 1), rect_corners(10, 0, 12, 1)});
    EXPECT_EQ(piece_count(region(outlines(apart.backer))), 1);

    // Five standoffs: three rings in the first row, two in the second.
    std::vector<geom::EntityPtr> five;
    for (int k = 0; k < 5; ++k) five.push_back(rect_corners(3.0 * k, 0, 3.0 * k + 2, 1));
    const auto rings = circles(make_layered_sign(five).spacers);
    ASSERT_EQ(rings.size(), 10u);
    const Pt want[] = {{0.25, -1.25}, {1.0, -1.25}, {1.75, -1.25}, {0.25, -2.0}, {1.0, -2.0}};
    for (int k = 0; k < 5; ++k) expect_hole(rings[2 * k], want[k], 0.5, "CUT", "outside");
}

TEST(LayeredSign, WhatIsMadeOnlyWhenAskedAndWhatIsRefused) {
    LayeredSignSpec spec;
    spec.spacer_od = 0.3;  // a ring wall of 0.05 or less is not made
    spec.mount = false;
    const LayeredSign bare = make_layered_sign({rect_corners(0, 0, 2, 1)}, spec);
    EXPECT_TRUE(bare.spacers.empty());
    EXPECT_EQ(bare.info->mounts, 0);
    EXPECT_EQ(circles(bare.backer).size(), 1u);

    // Mount holes keep six diameters apart: the corners of a 2 by 1 art are 2.0
    // apart up and down, which is exactly six of 1/3 but less than six of 0.34.
    for (const auto& [mount_d, mounts] : std::vector<std::pair<double, int>>{{1.0 / 3.0, 4}, {0.34, 2}}) {
        LayeredSignSpec mounting;
        mounting.mount_d = mount_d;
        EXPECT_EQ(make_layered_sign({rect_corners(0, 0, 2, 1)}, mounting).info->mounts, mounts) << mount_d;
    }

    const auto line = std::make_shared<geom::Line>(Pt{0, 0}, Pt{5, 0});
    const LayeredSign none = make_layered_sign({line});
    EXPECT_FALSE(none.info);
    EXPECT_TRUE(none.front.empty() && none.backer.empty() && none.spacers.empty());

    spec.backer_shape = "Hexagon";
    EXPECT_THROW(make_layered_sign({rect_corners(0, 0, 2, 1)}, spec), base::KeyError);
}

}  // namespace
}  // namespace zorncad::generators::decorative
