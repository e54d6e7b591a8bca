// Image underlay entity.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "zorncad/annotate/underlay.h"

namespace zorncad::annotate {
namespace {

using geom::Pt;

// Checks the image underlay, a picture frame held as a corner x, y with a width and a height. Its
// outline is one path of four lines that returns to its start without being marked closed, so the
// entity does not count as a closed shape. Transforms always give another upright frame, and the
// record and the description are derived from the stored path and placement.
TEST(Underlay, DefaultsOutlineAndBox) {
    Underlay u("pics/a.png", 1, 2, 4, 3);
    EXPECT_EQ(u.layer, "REFERENCE");
    EXPECT_EQ(u.opacity, 0.5);
    EXPECT_EQ(u.cut, "online");
    EXPECT_FALSE(u.lead);
    EXPECT_FALSE(u.is_closed());
    EXPECT_EQ(u.length(), 0.0);
    EXPECT_TRUE(u.snap_points().empty());
    auto paths = u.paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(paths[0].closed);
    std::vector<Pt> corners;
    for (const auto& s : paths[0].segs) corners.push_back(geom::start(s));
    EXPECT_EQ(corners, (std::vector<Pt>{{1, 2}, {5, 2}, {5, 5}, {1, 5}}));
    EXPECT_EQ(geom::end(paths[0].segs[3]), (Pt{1, 2}));
    EXPECT_EQ(u.bbox(), (geom::Box{1, 2, 5, 5}));
}

TEST(Underlay, TransformsSpanTwoMappedCorners) {
    struct Case {
        const char* name;
        geom::Affine M;
        double x, y, w, h;
    };
    const double half_root2 = std::sqrt(2.0) / 2;
    // Only the corners (1, 2) and (5, 5) are mapped. The quarter turn sends them to (-2, 1) and
    // (-5, 5), so the frame starts at (-5, 1) and is 3 wide and 4 high.
    std::vector<Case> cases = {
        {"quarter turn", geom::Affine::rotate(3.141592653589793 / 2), -5, 1, 3, 4},
        {"mirror", geom::Affine::mirror({0, 0}, {0, 1}), -5, 2, 4, 3},
    };
    Underlay u("a.png", 1, 2, 4, 3, 0.7, "PICS");
    // Set to something other than the default, so that the copies show that a transform resets the
    // cut to "online".
    u.cut = "inside";
    for (const Case& c : cases) {
        auto image = std::static_pointer_cast<Underlay>(u.transformed(c.M));
        EXPECT_NEAR(image->x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(image->y, c.y, 1e-12) << c.name;
        EXPECT_NEAR(image->w, c.w, 1e-12) << c.name;
        EXPECT_NEAR(image->h, c.h, 1e-12) << c.name;
        EXPECT_EQ(image->cut, "online");
        EXPECT_EQ(image->opacity, 0.7);
        EXPECT_EQ(image->layer, "PICS");
        EXPECT_NE(image->id, u.id);
    }
    // The corner (2, 1) turns to about (0.707, 2.121), and this gives the size directly; the other
    // two corners do not widen the frame.
    auto turned = std::static_pointer_cast<Underlay>(
        Underlay("a.png", 0, 0, 2, 1).transformed(geom::Affine::rotate(3.141592653589793 / 4)));
    EXPECT_NEAR(turned->x, 0, 1e-12);
    EXPECT_NEAR(turned->y, 0, 1e-12);
    EXPECT_NEAR(turned->w, half_root2, 1e-12);
    EXPECT_NEAR(turned->h, 3 * half_root2, 1e-12);
}

TEST(Underlay, RecordAndDescription) {
    // The path mixes both separators. The record keeps it unchanged, with backslashes escaped by
    // JSON, while the description takes the part after the last separator of either kind.
    Underlay u("C:\\pics/shop\\logo.png", 1, 2, 4, 3);
    EXPECT_EQ(
        u.to_dict().dump(),
        R"({"cut":"online","t":"image","layer":"REFERENCE","path":"C:\\pics/shop\\logo.png","x":1.0,"y":2.0,"w":4.0,"h":3.0,"op":0.5})");
    EXPECT_EQ(u.describe(), "Image underlay (logo.png)");
    struct Case {
        const char* path;
        const char* name;
    };
    // A trailing slash leaves an empty name, and a drive prefix is dropped even when no separator
    // follows it.
    for (Case c : {Case{"/home/me/pics/", ""}, {"D:logo.png", "logo.png"}, {"logo.png", "logo.png"}}) {
        EXPECT_EQ(Underlay(c.path, 0, 0, 1, 1).describe(), std::string("Image underlay (") + c.name + ")");
    }
}

}  // namespace
}  // namespace zorncad::annotate
