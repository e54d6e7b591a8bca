// The automatic lead choice: entry, lead kind and length, reason, and the
// centre pierce of small holes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geos/build.h"
#include "torvex/plan_fixtures.h"
#include "torvex/leads/auto_lead.h"

namespace {

using namespace torvex;
using leads::Context;
using leads::LeadChoice;
using test::circle_ring;
using test::rect_corners_ring;

TEST(Choose, RectangleEntersAtTheLowestLeftCornerWithAFullArc) {
    const auto contours = test::ranked({rect_corners_ring(1, 1, 5, 3)});
    const Context ctx(*contours, 0.072);
    // Ring given from the upper right corner, so the pick is not just vertex 0.
    const test::Points ring{{5, 3}, {1, 3}, {1, 1}, {5, 1}, {5, 3}};
    const std::optional<LeadChoice> ch = leads::choose((*contours)[0], ring, false, ctx);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->mode, "arc");
    EXPECT_EQ(ch->entry, (base::Pt{1, 1}));
    EXPECT_EQ(ch->lin, 0.181);
    EXPECT_EQ(ch->lout, 0.072);
    EXPECT_EQ(ch->source, "ai");
    EXPECT_EQ(ch->reason,
              "Outside cut: corner entry (divot hides in the corner); arc 0.181\"; lengths for 0.1345\" plate.");
}

TEST(Choose, NearbyPartShortensTheLeadAndIsNamed) {
    // Bars 0.2 off every side: no full-length lead fits anywhere.
    const auto contours = test::ranked({rect_corners_ring(1, 1, 3, 3), rect_corners_ring(0, 0.5, 4, 0.8),
                                        rect_corners_ring(0, 3.2, 4, 3.5), rect_corners_ring(0.5, 0.85, 0.8, 3.15),
                                        rect_corners_ring(3.2, 0.85, 3.5, 3.15)});
    const Context ctx(*contours, 0.072);
    test::Points ring = rect_corners_ring(1, 1, 3, 3);
    ring.push_back(ring.front());
    const std::optional<LeadChoice> ch = leads::choose((*contours)[0], ring, false, ctx);
    ASSERT_TRUE(ch);
    EXPECT_LT(*ch->lin, 0.181) << ch->reason << " " << ch->entry->x << "," << ch->entry->y;
    EXPECT_NE(ch->reason.find("(shortened from 0.181\" - too close to another part / edge)"), std::string::npos);
    EXPECT_NE(ch->reason.find("\" from the next part"), std::string::npos);
}

// A half disc standing 0.05 inside the notch of a U-shaped part: its two
// corners and its straight edge have no room for a lead, its curve has.
TEST(Choose, EntersOnTheCurveWhenNoCornerOrEdgeHasRoom) {
    test::Points half{{-0.5, 0}, {0.5, 0}};
    for (int k = 1; k < 7; ++k)
        half.push_back({0.5 * std::cos(std::numbers::pi * k / 7), 0.5 * std::sin(std::numbers::pi * k / 7)});
    const test::Points u{{-1.2, -0.3}, {1.2, -0.3}, {1.2, 0.1},    {0.55, 0.1},
                         {0.55, -0.05}, {-0.55, -0.05}, {-0.55, 0.1}, {-1.2, 0.1}};
    const auto contours = test::ranked({half, u});
    const Context ctx(*contours, 0.072);
    test::Points ring(half.rbegin(), half.rend());  // clockwise, as steel is cut
    const std::optional<LeadChoice> ch = leads::choose((*contours)[0], ring, false, ctx);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->lin, 0.181) << ch->reason;
    EXPECT_GT(ch->entry->y, 0.2) << ch->reason;
}

TEST(Choose, SmallHolesArePiercedInTheCentreUpToTheLimit) {
    struct Case {
        double diameter;
        double limit;
        bool centre;
    };
    // The polygon's inscribed circle is a hair smaller than the circle it flattens.
    const double inscribed = std::cos(3.14159265358979 / 128);
    const Case cases[] = {
        {0.3, 0.375, true},
        {0.375 / inscribed, 0.375, true},
        {0.4, 0.375, false},
        {0.3, 0.0, false},
    };
    for (const Case& c : cases) {
        const auto contours = test::ranked({rect_corners_ring(-2, -2, 2, 2), circle_ring({0, 0}, c.diameter / 2, 128)});
        const Context ctx(*contours, 0.072);
        test::Points ring = circle_ring({0, 0}, c.diameter / 2, 128);
        const std::optional<LeadChoice> ch = leads::choose((*contours)[1], ring, true, ctx, 0.1345, c.limit, 15.0);
        ASSERT_TRUE(ch) << c.diameter;
        EXPECT_EQ(ch->mode == "center", c.centre) << c.diameter;
        if (!c.centre) continue;
        EXPECT_EQ(ch->angle, 0.0);
        EXPECT_EQ(ch->lout, 0.0);
        EXPECT_NEAR(ch->center->x, 0.0, 0.002);
        EXPECT_NEAR(*ch->lin, c.diameter / 2, 0.003);
        EXPECT_EQ(ch->reason.rfind("Small hole (", 0), 0u);
    }
}

TEST(Choose, DegenerateRingsGiveNothing) {
    const auto contours = test::ranked({rect_corners_ring(0, 0, 1, 1)});
    const Context ctx(*contours, 0.072);
    EXPECT_FALSE(leads::choose((*contours)[0], test::Points{{0, 0}, {1, 0}, {0, 0}}, false, ctx));
    EXPECT_FALSE(leads::choose((*contours)[0], test::Points{{0, 0}, {1, 0}, {2, 0}}, false, ctx));
    EXPECT_FALSE(
        leads::choose((*contours)[0], test::Points{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false, ctx));  // figure eight
}

// A small letter "o" cut out of a plate: the counter is an island of steel
// inside the hole. No pierce or lead of the hole may land on it.
TEST(Choose, HoleLeadsStayOffTheIslandsItHolds) {
    const auto contours =
        test::ranked({rect_corners_ring(-2, -2, 2, 2), circle_ring({0, 0}, 0.18, 64), circle_ring({0, 0}, 0.06, 64)});
    const Context ctx(*contours, 0.072);
    const geos::Geometry counter = geos::polygon(circle_ring({0, 0}, 0.06, 64));
    test::Points ring = circle_ring({0, 0}, 0.144, 64);
    const std::optional<LeadChoice> ch = leads::choose((*contours)[1], ring, true, ctx);
    if (ch && ch->center) {
        EXPECT_FALSE(geos::intersects(geos::point(*ch->center), counter));
    }
    // A wider "O" has room: the lead runs in the band between the walls.
    const auto wide =
        test::ranked({rect_corners_ring(-3, -3, 3, 3), circle_ring({0, 0}, 1.0, 64), circle_ring({0, 0}, 0.3, 64)});
    const Context wide_ctx(*wide, 0.072);
    const std::optional<LeadChoice> band = leads::choose((*wide)[1], circle_ring({0, 0}, 0.964, 64), true, wide_ctx);
    ASSERT_TRUE(band);
    EXPECT_NE(band->mode, "center");  // the pole of the whole hole is on the counter
}

}  // namespace
