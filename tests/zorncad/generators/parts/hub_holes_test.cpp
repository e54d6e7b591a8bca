// Bore, keyway and bolt circle of the round parts, and the flange built on them.
#include "geom/entities/entity_poly.h"
#include "zorncad/generators/parts/hub_holes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::generators::parts {
namespace {

using geom::Pt;

// Checks the holes cut in round parts by measuring the geometry that comes back: how many contours
// there are, and where their bounding boxes lie. The flange tests read a list of closed polylines
// with the outer outline first, while the hub_holes tests cut a square GEOS box and inspect the
// holes in it. Sizes are passed as diameters, so the expected positions use half of each. The last
// test covers sizes and counts that must raise ValueError.
constexpr double PI = std::numbers::pi;

// The middle of the bounding box serves as the centre because the contours measured here are
// circles; it would be wrong for a bore with a keyway.
Pt centre_of(const geom::Poly& p) {
    const geom::Box b = p.bbox();
    return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

TEST(MakeFlange, DefaultFlangeHasItsBoltCircle) {
    const auto ents = make_flange(6.0, 2.0, 6, 4.5, 0.5, "FL");
    // Eight is the outline, the centre hole and six bolt holes. The assertion stops the test
    // before ents[0] is read from a list that may be empty.
    ASSERT_EQ(ents.size(), 8u);
    EXPECT_NEAR(ents[0]->bbox().x1, 3.0, 1e-9);
    EXPECT_NEAR(ents[0]->bbox().y0, -3.0, 1e-9);
    for (const auto& e : ents) {
        EXPECT_TRUE(e->closed);
        EXPECT_EQ(e->layer, "FL");
        EXPECT_EQ(e->cut, "auto");
    }
    // The centre hole and six bolt holes, in any order the region gives them.
    std::vector<Pt> want_bolts;
    // Angles start at 90 degrees and step by 60: k = 0 gives (0, 2.25), k = 1 gives about (-1.949,
    // 1.125).
    for (int k = 0; k < 6; ++k)
        want_bolts.push_back({2.25 * std::cos(PI / 2 + k * PI / 3), 2.25 * std::sin(PI / 2 + k * PI / 3)});
    int centre_holes = 0;
    for (std::size_t i = 1; i < ents.size(); ++i) {
        const Pt c = centre_of(*ents[i]);
        const double size = ents[i]->bbox().x1 - ents[i]->bbox().x0;
        if (std::hypot(c.x, c.y) < 1e-6) {
            ++centre_holes;
            EXPECT_NEAR(size, 2.0, 1e-6);
            continue;
        }
        EXPECT_NEAR(size, 0.5, 1e-3);
        // Neighbouring bolt centres are 2.25 apart, so a tolerance of 1e-3 can match one expected
        // centre at most.
        const auto near = std::find_if(want_bolts.begin(), want_bolts.end(),
                                       [&](Pt w) { return std::hypot(w.x - c.x, w.y - c.y) < 1e-3; });
        ASSERT_NE(near, want_bolts.end()) << "bolt hole at (" << c.x << ", " << c.y << ")";
        // Striking off the match makes a second hole at the same place fail, and leaves any
        // missing hole in the list for the final check. The assertion above must come first, since
        // erasing end() is undefined.
        want_bolts.erase(near);
    }
    EXPECT_EQ(centre_holes, 1);
    EXPECT_TRUE(want_bolts.empty());
}

TEST(MakeFlange, FeaturesOfSizeZeroAreNotCut) {
    EXPECT_EQ(make_flange(6, 2, 0, 4.5, 0.5).size(), 2u);
    EXPECT_EQ(make_flange(6, 2, 6, 0, 0.5).size(), 2u);
    EXPECT_EQ(make_flange(6, 2, 6, 4.5, 0).size(), 2u);
    // A negative bolt count acts like 0, and with no centre hole either, only the outline is left.
    EXPECT_EQ(make_flange(6, 0, -2, 4.5, 0.5).size(), 1u);
    // A centre hole larger than the disc, or no disc, leaves nothing.
    EXPECT_TRUE(make_flange(6, 7, 0, 0, 0).empty());
    EXPECT_TRUE(make_flange(0, 0, 0, 0, 0).empty());
}

TEST(HubHoles, KeywayJoinsTheBore) {
    const geos::Geometry plate = geos::box(-2, -2, 2, 2);
    const geos::Geometry cut = hub_holes(plate.clone(), 0.5, 0.125, 0.0625);
    ASSERT_EQ(cut.num_parts(), 1);
    ASSERT_EQ(cut.num_holes(), 1);
    const geom::Box hole = cut.hole(0).bounds();
    // Half the 0.5 bore plus the 0.0625 keyway depth: 0.25 + 0.0625 = 0.3125.
    EXPECT_DOUBLE_EQ(hole.y1, 0.3125);  // the keyway's floor is the hole's top
    EXPECT_NEAR(hole.y0, -0.25, 1e-12);
    // Along the top the hole is the keyway's width.
    const geos::Geometry top =
        geos::intersection(geos::box(-1, 0.3, 1, 0.4), geos::difference(geos::box(-1, -1, 1, 1), cut));
    EXPECT_DOUBLE_EQ(top.bounds().x0, -0.0625);
    EXPECT_DOUBLE_EQ(top.bounds().x1, 0.0625);

    // Without a bore there is no keyway: the region comes back as it was given.
    geos::Geometry same = geos::box(-2, -2, 2, 2);
    // The handle is read before the move, so equal pointers show that the very same GEOS geometry
    // came back and not an equal copy.
    const GEOSGeom_t* handle = same.handle();
    EXPECT_EQ(hub_holes(std::move(same), 0, 0.125, 0.0625).handle(), handle);
}

TEST(HubHoles, BoltHolesStartOnPlusY) {
    const auto centres = [](long long n) {
        const geos::Geometry cut = hub_holes(geos::box(-3, -3, 3, 3), 0, 0, 0, n, 4, 0.5);
        std::vector<Pt> out;
        for (int k = 0; k < cut.num_holes(); ++k) {
            const geom::Box b = cut.hole(k).bounds();
            out.push_back({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
        }
        // Sorting by falling y makes the checks independent of the order in which GEOS lists the
        // holes.
        std::sort(out.begin(), out.end(), [](Pt a, Pt b) { return a.y > b.y; });
        return out;
    };
    const auto one = centres(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 0, 1e-12);
    EXPECT_NEAR(one[0].y, 2, 1e-12);
    const auto two = centres(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].y, 2, 1e-12);
    EXPECT_NEAR(two[1].y, -2, 1e-12);
    EXPECT_NEAR(two[1].x, 0, 1e-12);
}

TEST(HubHoles, RefusesRunawayOrNonFiniteSizes) {
    EXPECT_THROW(hub_holes(geos::box(-3, -3, 3, 3), 0, 0, 0, MAX_BOLT_HOLES + 1, 4, 0.5), base::ValueError);
    EXPECT_THROW(hub_holes(geos::box(-3, -3, 3, 3), NAN), base::ValueError);
    // The bore is 1 here, and the bolt count is 4 in the NaN case below, so neither bad value
    // belongs to a feature already switched off by a zero.
    EXPECT_THROW(hub_holes(geos::box(-3, -3, 3, 3), 1, INFINITY, 1), base::ValueError);
    EXPECT_THROW(make_flange(INFINITY, 1, 0, 0, 0), base::ValueError);
    EXPECT_THROW(make_flange(6, 1, 4, NAN, 0.5), base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::parts
