// Perpendicular and tangent snap points from an anchor onto nearby segments.
#include "geom/edit/path_snaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

struct SnapCase {
    const char* name;
    Pt anchor;
    std::vector<Seg> segs;
    Pt cursor;
    double ap;
    std::vector<SnapPoint> want;
};

TEST(PerpTangentSnaps, Cases) {
    // From (2, 0) the tangents touch the unit circle where the cosine is 1 / 2, which gives the
    // points (0.5, h) and (0.5, -h).
    const double h = std::sqrt(3.0) / 2;
    const LineSeg top{{-1, 1}, {1, 1}};
    const ArcSeg circle{{0, 0}, 1, 0, TAU};
    const ArcSeg quarter{{0, 0}, 1, 0, PI / 2};
    // The same quarter as above, drawn from its other end with a negative sweep, so both must give
    // the same snap points.
    const ArcSeg quarter_cw{{0, 0}, 1, PI / 2, -PI / 2};
    // The distance limit is measured from the cursor to the snap point and includes equality: the
    // foot (0, 1) is 0.5 from (0.5, 1) and stays, while 0.5000001 is too far. A foot 1e-9 past the
    // end of a segment still counts and is not pulled back onto the end. On a circle the line
    // through anchor and centre gives two perpendicular points, and tangents exist only for an
    // anchor outside. Equal points from two segments are both reported.
    const std::vector<SnapCase> cases = {
        {"nothing to snap to", {0, 0}, {}, {0, 0}, 1, {}},
        {"foot of a perpendicular", {0, 0}, {top}, {0.05, 1}, 0.1, {{{0, 1}, "perp"}}},
        {"anchor on the line", {0, 1}, {top}, {0.05, 1}, 0.1, {}},
        {"anchor 5e-7 off the line", {0, 1.0000005}, {top}, {0.05, 1}, 0.1, {}},
        {"foot beyond the end", {3, 5}, {LineSeg{{-1, 0}, {1, 0}}}, {1, 0}, 1, {}},
        {"foot exactly at the end", {1, 5}, {LineSeg{{-1, 0}, {1, 0}}}, {1, 0}, 0.1, {{{1, 0}, "perp"}}},
        {"foot a hair past the end", {1 + 1e-9, 5}, {LineSeg{{-1, 0}, {1, 0}}}, {1, 0}, 0.1, {{{1 + 1e-9, 0}, "perp"}}},
        {"tiny segment", {0, 5}, {LineSeg{{0, 0}, {5e-7, 0}}}, {0, 0}, 1, {}},
        {"foot exactly ap away", {0, 0}, {top}, {0.5, 1}, 0.5, {{{0, 1}, "perp"}}},
        {"foot a hair beyond ap", {0, 0}, {top}, {0.5000001, 1}, 0.5, {}},
        {"circle: all four",
         {2, 0},
         {circle},
         {0, 0},
         1.5,
         {{{1, 0}, "perp"}, {{-1, 0}, "perp"}, {{0.5, h}, "tan"}, {{0.5, -h}, "tan"}}},
        {"anchor inside the circle", {0.5, 0}, {circle}, {0, 0}, 1.5, {{{1, 0}, "perp"}, {{-1, 0}, "perp"}}},
        {"anchor at the centre", {0, 0}, {circle}, {0, 0}, 5, {}},
        {"anchor near the centre", {5e-10, 0}, {circle}, {0, 0}, 5, {}},
        {"anchor on the circle", {1, 0}, {circle}, {0, 0}, 1.5, {{{1, 0}, "perp"}, {{-1, 0}, "perp"}}},
        {"quarter arc", {2, 0}, {quarter}, {0, 0}, 1.5, {{{1, 0}, "perp"}, {{0.5, h}, "tan"}}},
        {"clockwise quarter arc", {2, 0}, {quarter_cw}, {0, 0}, 1.5, {{{1, 0}, "perp"}, {{0.5, h}, "tan"}}},
        {"cursor picks one tangent", {2, 0}, {circle}, {0.5, -h}, 0.1, {{{0.5, -h}, "tan"}}},
        {"shared end point twice",
         {0, 0},
         {LineSeg{{-1, 1}, {0, 1}}, LineSeg{{0, 1}, {1, 1}}},
         {0, 1},
         0.1,
         {{{0, 1}, "perp"}, {{0, 1}, "perp"}}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SnapPoint> got = perp_tangent_snaps(c.anchor, c.segs, c.cursor, c.ap);
        // The order is part of the expectation, with perpendicular points before tangent points. A
        // wrong count ends the case here, before the loop could index past the expected list.
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.want[i].kind) << i;
            EXPECT_NEAR(got[i].pt.x, c.want[i].pt.x, 1e-12) << i;
            EXPECT_NEAR(got[i].pt.y, c.want[i].pt.y, 1e-12) << i;
        }
    }
}

TEST(PerpTangentSnaps, TangentLinesTouchTheCircle) {
    const ArcSeg circle{{3, -2}, 1.7, 0, TAU};
    const Pt anchor{-4, 5};
    // The anchor is about 9.9 from the centre, well outside the radius of 1.7. The cursor sits at
    // the centre, so all four points are 1.7 from it and pass the limit of 10.
    const auto got = perp_tangent_snaps(anchor, {circle}, {3, -2}, 10);
    ASSERT_EQ(got.size(), 4u);
    // Entries 0 and 1 are the perpendicular points; the tangent points follow.
    for (std::size_t i = 2; i < 4; ++i) {
        const Pt f = got[i].pt;
        EXPECT_NEAR(dist(f, circle.c), 1.7, 1e-12);
        // Radius at right angles to the line from the anchor.
        EXPECT_NEAR((f.x - circle.c.x) * (f.x - anchor.x) + (f.y - circle.c.y) * (f.y - anchor.y), 0, 1e-9);
    }
}

}  // namespace
}  // namespace zorncad::geom
