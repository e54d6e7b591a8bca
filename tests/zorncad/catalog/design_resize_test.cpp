// Resizing a catalog design: holes cut to size keep their size only where the
// metal around them keeps the cut check's minimum web.
#include "zorncad/catalog/design_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "geom/entities/entity_circle.h"
#include "geom/regions/thin_areas.h"

namespace zorncad::catalog {
namespace {

constexpr double HANG_D = 0.25;

// The rim of a wall clock, outer radius 9 in, its face open inside `inner`,
// and a hanging hole cut to size at 12 o'clock, 0.3 in below the top.
std::vector<geom::EntityPtr> wall_clock(double inner) {
    auto hang = std::make_shared<geom::Circle>(geom::Pt{0, 8.7}, HANG_D / 2);
    hang->cut = "inside";
    return {std::make_shared<geom::Circle>(geom::Pt{0, 0}, 9.0), std::make_shared<geom::Circle>(geom::Pt{0, 0}, inner),
            hang};
}

const geom::Circle& circle(const geom::EntityPtr& e) {
    const auto* c = e->as<geom::Circle>();
    EXPECT_NE(c, nullptr);
    return *c;
}

TEST(ResizedDesign, HoleCutToSizeNeverLeavesLessThanTheMinimumWeb) {
    const struct {
        const char* name;
        double inner, width;  // the rim's inner radius, the width resized to
        bool keeps_size;
        double centre_y;  // of the hanging hole after the resize
    } cases[] = {
        // 18 in to 12 in: at its scaled place the hole would leave 0.075 in
        // to the rim, and 0.3 in below the top it would cut into the face.
        {"narrow rim: the hole is scaled with the clock", 8.4, 12.0, false, 8.7 * 12 / 18},
        {"wide rim: the hole keeps its distance to the outer edge", 7.5, 12.0, true, 6.0 - 0.3},
        {"larger clock: the hole moves with the design", 8.4, 27.0, true, 8.7 * 27 / 18},
        {"same size", 8.4, 18.0, true, 8.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double s = c.width / 18.0;
        const ResizedDesign out = resized_design(wall_clock(c.inner), s, {0, 0});
        ASSERT_EQ(out.ents.size(), 3u);
        const geom::Circle& rim = circle(out.ents[0]);
        const geom::Circle& face = circle(out.ents[1]);
        const geom::Circle& hang = circle(out.ents[2]);
        EXPECT_DOUBLE_EQ(rim.r, 9.0 * s);
        EXPECT_EQ(hang.cut, "inside");
        // The outline is measured on the region, whose circles are chords within 0.0005 in.
        EXPECT_NEAR(hang.c.x, 0.0, 1e-3);
        EXPECT_NEAR(hang.c.y, c.centre_y, 1e-3);
        EXPECT_NEAR(hang.r, c.keeps_size ? HANG_D / 2 : HANG_D / 2 * s, 1e-12);
        EXPECT_GE(rim.r - geom::dist(hang.c, rim.c) - hang.r, geom::THIN_WEB_MIN - 1e-3) << "metal to the rim";
        EXPECT_GE(geom::dist(hang.c, face.c) - hang.r - face.r, geom::THIN_WEB_MIN - 1e-3) << "metal to the face";
        if (c.keeps_size) {
            EXPECT_TRUE(out.scaled_holes.empty());
        } else {
            ASSERT_EQ(out.scaled_holes.size(), 1u);
            EXPECT_DOUBLE_EQ(out.scaled_holes[0].diameter, HANG_D);
            EXPECT_NEAR(out.scaled_holes[0].scaled_to, HANG_D * s, 1e-12);
            EXPECT_NEAR(out.scaled_holes[0].at.y, hang.c.y, 1e-12);
        }
    }
}

// Holes cut to size side by side keep the metal between them too: shrunk,
// they would run into each other.
TEST(ResizedDesign, HolesCutToSizeKeepTheWebBetweenThem) {
    std::vector<geom::EntityPtr> plate{std::make_shared<geom::Circle>(geom::Pt{0, 0}, 4.0)};
    for (const double x : {-0.3, 0.3}) {
        auto bolt = std::make_shared<geom::Circle>(geom::Pt{x, 0}, 0.2);
        bolt->cut = "inside";
        plate.push_back(bolt);
    }
    const ResizedDesign half = resized_design(plate, 0.5, {0, 0});
    EXPECT_EQ(half.scaled_holes.size(), 2u);
    EXPECT_NEAR(circle(half.ents[1]).r, 0.1, 1e-12);
    const ResizedDesign larger = resized_design(plate, 2.0, {0, 0});
    EXPECT_TRUE(larger.scaled_holes.empty());
    EXPECT_NEAR(circle(larger.ents[2]).c.x, 0.6, 1e-12);
    EXPECT_NEAR(circle(larger.ents[2]).r, 0.2, 1e-12);
}

}  // namespace
}  // namespace zorncad::catalog
