// The backer of a two-layer sign: its outline around the art, its corners,
// where it is laid, and the rivet holes shared with the top layer.
#include "zorncad/generators/signs/backer.h"

#include <cmath>
#include <numbers>

#include "sign_test_support.h"
#include "support/shapes.h"

namespace zorncad::generators::signs {
namespace {

using namespace testing;
using geom::Pt;

using test_support::rect_corners;

double plate_area(const Backer& b) {
    std::vector<geom::EntityPtr> outlines;
    for (const auto& e : b.backer) {
        if (e->type() == geom::EntityType::Poly) outlines.push_back(e);
    }
    return region(outlines).area();
}

TEST(Backer, PlateGrowsPastTheArtWithTheChosenCorners) {
    const std::vector<geom::EntityPtr> art{rect_corners(0, 0, 10, 4, "ART")};
    const Backer round = make_backer(art, 0.5);
    ASSERT_EQ(round.backer.size(), 1u);
    EXPECT_EQ(round.backer[0]->layer, "BACKER");
    const geom::Box b = round.backer[0]->bbox();
    EXPECT_NEAR(b.x0, 11.5, 1e-6);  // moved by its width (11) and the gap (1)
    EXPECT_NEAR(b.x1, 22.5, 1e-6);
    EXPECT_NEAR(b.y0, -0.5, 1e-6);
    EXPECT_NEAR(b.y1, 4.5, 1e-6);
    ASSERT_TRUE(round.info);
    EXPECT_NEAR(round.info->width, 11, 1e-6);
    EXPECT_NEAR(round.info->height, 5, 1e-6);
    EXPECT_EQ(round.info->rivets, 0);
    EXPECT_TRUE(round.top_holes.empty());
    EXPECT_NEAR(plate_area(round), 40 + 0.5 * 28 + std::numbers::pi * 0.25, 3e-3);

    struct Case {
        std::string corner;
        double area;
    };
    for (const Case& c : std::vector<Case>{{"sharp", 55},
                                           {"bevel", 55 - 4 * 0.125},
                                           {"Round", 54 + std::numbers::pi * 0.25},
                                           {"", 54 + std::numbers::pi * 0.25}}) {
        EXPECT_NEAR(plate_area(make_backer(art, 0.5, c.corner)), c.area, 3e-3) << c.corner;
    }
    // No growth: the art's own outline.
    for (double border : {0.0, -1.0}) EXPECT_NEAR(plate_area(make_backer(art, border)), 40, 1e-9);
}

TEST(Backer, InsidesAreFilledAndNearPiecesShareAPlate) {
    // A frame with a hole and a piece inside the hole: one plate, no inner outline.
    const std::vector<geom::EntityPtr> framed{rect_corners(0, 0, 10, 10, "ART"), rect_corners(2, 2, 8, 8, "ART"),
                                              rect_corners(4, 4, 6, 6, "ART")};
    const Backer filled = make_backer(framed, 0.25);
    ASSERT_EQ(filled.backer.size(), 1u);
    EXPECT_NEAR(plate_area(filled), 10.5 * 10.5 - (4 - std::numbers::pi) * 0.0625, 1e-3);

    // Pieces farther apart than twice the border: separate plates; nearer: one.
    EXPECT_EQ(make_backer({rect_corners(0, 0, 2, 2, "ART"), rect_corners(3.1, 0, 5, 2, "ART")}, 0.5).backer.size(), 2u);
    EXPECT_EQ(make_backer({rect_corners(0, 0, 2, 2, "ART"), rect_corners(2.9, 0, 5, 2, "ART")}, 0.5).backer.size(), 1u);
}

TEST(Backer, RivetHolesLineUpThroughBothLayers) {
    const std::vector<geom::EntityPtr> art{rect_corners(0, 0, 10, 4, "ART")};
    const Backer under = make_backer(art, 0.5, "round", 0.25, 0.375, 6.0, 0.1, std::nullopt);
    ASSERT_EQ(under.top_holes.size(), 4u);  // 25 inches of inset outline at about 6 apart
    ASSERT_EQ(under.backer.size(), 1u + 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* hole = under.backer[1 + i]->as<geom::Circle>();
        ASSERT_TRUE(hole);
        EXPECT_EQ(hole->c, under.top_holes[i]->c);
        EXPECT_EQ(hole->r, 0.125);
        EXPECT_EQ(hole->layer, "BACKER");
        EXPECT_EQ(under.top_holes[i]->layer, "ART");
    }
    EXPECT_EQ(under.top_holes[0]->c, (Pt{0.375, 0.375}));
    EXPECT_EQ(under.info->rivets, 4);

    const Backer beside = make_backer(art, 0.5, "round", 0.25);
    EXPECT_EQ(beside.backer[1]->as<geom::Circle>()->c, (Pt{0.375 + 12, 0.375}));

    // A cut-out of the art beside the first rivet leaves too little metal: it goes from both layers.
    const Backer thin =
        make_backer({rect_corners(0, 0, 10, 4, "ART"), rect_corners(0.55, 0.2, 1.0, 0.6, "ART")}, 0.5, "round", 0.25);
    EXPECT_EQ(thin.top_holes.size(), 3u);
    EXPECT_EQ(thin.backer.size(), 1u + 3u);
    EXPECT_EQ(thin.info->rivets, 3);
}

TEST(Backer, NoClosedArtNoBacker) {
    const std::vector<geom::EntityPtr> open{std::make_shared<geom::Line>(Pt{0, 0}, Pt{5, 5})};
    const std::vector<geom::EntityPtr> drill{std::make_shared<geom::Circle>(Pt{0, 0}, 1, "DRILL")};
    for (const auto& ents : {std::vector<geom::EntityPtr>{}, open, drill}) {
        const Backer none = make_backer(ents, 0.5, "round", 0.25);
        EXPECT_TRUE(none.backer.empty());
        EXPECT_TRUE(none.top_holes.empty());
        EXPECT_FALSE(none.info);
    }
}

}  // namespace
}  // namespace zorncad::generators::signs
