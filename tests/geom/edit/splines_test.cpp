// Centripetal Catmull-Rom splines and the entity made from them.
#include "geom/edit/splines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {
namespace {

// Checks each coordinate on its own, so tol bounds the error along x and along y, not the distance
// between the points.
void expect_near(Pt got, Pt want, double tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Below three points there is no curve to sample: two points come back as two even when closed is
// true, and a density of 12 adds nothing.
TEST(CatmullRom, FewPointsComeBackUnchanged) {
    for (bool closed : {false, true}) {
        EXPECT_TRUE(catmull_rom({}, closed).empty());
        EXPECT_EQ(catmull_rom({{1, 2}}, closed), (std::vector<Pt>{{1, 2}}));
        EXPECT_EQ(catmull_rom({{1, 2}, {3, 4}}, closed, 12), (std::vector<Pt>{{1, 2}, {3, 4}}));
    }
}

TEST(CatmullRom, PassesThroughEveryPoint) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        int per_seg;
    };
    const std::vector<Case> cases = {
        {"open three", {{0, 0}, {2, 1}, {3, 4}}, false, 20},
        {"closed square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, 20},
        {"open, rubber band density", {{0, 0}, {1, 3}, {4, 3}, {5, 0}}, false, 12},
        {"doubled point", {{0, 0}, {1, 1}, {1, 1}, {3, 0}}, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Pt> d = catmull_rom(c.pts, c.closed, c.per_seg);
        const std::size_t n = c.pts.size();
        // An open curve has one span fewer than it has points, while a closed one has an extra
        // span back to the start. Each span gives per_seg samples, and only an open curve adds its
        // last point: "open three" gives 2 * 20 + 1 = 41, "closed square" 4 * 20 = 80.
        const std::size_t spans = c.closed ? n : n - 1;
        ASSERT_EQ(d.size(), spans * c.per_seg + (c.closed ? 0 : 1));
        // Clicked point i sits at sample i * per_seg. The size check above has to be fatal,
        // because it keeps this index in range.
        for (std::size_t i = 0; i < n; ++i) expect_near(d[i * c.per_seg], c.pts[i], 1e-12);
        if (!c.closed) {
            EXPECT_EQ(d.back(), c.pts.back());  // exactly
        }
        // The doubled point makes a span of zero length, whose centripetal knot step is zero as
        // well. A division by that step would show up here as NaN or infinity.
        for (const Pt& p : d) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
}

TEST(CatmullRom, CollinearPointsStayOnTheirLine) {
    const std::vector<Pt> d = catmull_rom({{0, 0}, {1, 2}, {2, 4}});
    for (const Pt& p : d) EXPECT_NEAR(p.y, 2 * p.x, 1e-12);
    // Strictly growing x rules out overshoot, doubling back and repeated samples, which the check
    // against the line alone would let through.
    for (std::size_t i = 1; i < d.size(); ++i) EXPECT_GT(d[i].x, d[i - 1].x);
}

TEST(CatmullRom, SmoothThroughTheClickedPoints) {
    // At an inner clicked point the curve arrives and leaves in the same
    // direction: the chords just before and after it are nearly parallel.
    const std::vector<Pt> pts{{0, 0}, {2, 3}, {5, 3}, {6, 0}};
    // With 2000 samples per span the clicked points 1 and 2 are samples 2000 and 4000, and the
    // chords are so short that ordinary curvature hardly turns them.
    const std::vector<Pt> d = catmull_rom(pts, false, 2000);
    for (std::size_t k : {2000u, 4000u}) {
        const Pt in{d[k].x - d[k - 1].x, d[k].y - d[k - 1].y};
        const Pt out{d[k + 1].x - d[k].x, d[k + 1].y - d[k].y};
        // The cross and dot products give the signed angle between the chords without scaling them
        // to unit length.
        const double turn = std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
        EXPECT_LT(std::abs(turn), 0.01) << k;
    }
    // A closed curve is smooth where it closes, too.
    const std::vector<Pt> c = catmull_rom(pts, true, 2000);
    // A closed curve does not repeat its first sample at the end, so the chord arriving at c[0]
    // starts at the last sample.
    const Pt in{c[0].x - c.back().x, c[0].y - c.back().y};
    const Pt out{c[1].x - c[0].x, c[1].y - c[0].y};
    EXPECT_LT(std::abs(std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y)), 0.01);
}

TEST(SplineEntity, KindByPointCount) {
    EXPECT_EQ(spline_entity({}), nullptr);
    EXPECT_EQ(spline_entity({{1, 1}}, true), nullptr);
    // Two points make a plain line even with closed set, as there is no area to enclose.
    const auto line = spline_entity({{1, 1}, {4, 5}}, true, "L2");
    ASSERT_TRUE(line && line->is<Line>());
    EXPECT_EQ(line->as<Line>()->p0, (Pt{1, 1}));
    EXPECT_EQ(line->as<Line>()->p1, (Pt{4, 5}));
    EXPECT_EQ(line->layer, "L2");
}

TEST(SplineEntity, PolylineVerticesComeFromTheSamples) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        const std::vector<Pt> pts{{0, 0}, {2, 3}, {5, 3}, {6, 0}};
        const auto e = spline_entity(pts, closed, "ART");
        ASSERT_TRUE(e && e->is<Poly>());
        const Poly& p = *e->as<Poly>();
        EXPECT_EQ(p.closed, closed);
        EXPECT_EQ(p.layer, "ART");
        EXPECT_LE(p.pts.size(), catmull_rom(pts, closed).size());
        const std::vector<Pt> dense = catmull_rom(pts, closed);
        // The comparison is exact: vertices are picked from the samples and not computed anew, so
        // fitting may replace runs of samples by arcs but may not move their ends.
        for (const Pt& v : p.pts) EXPECT_NE(std::find(dense.begin(), dense.end(), v), dense.end());
        // Every clicked point stays within the thinning and fitting tolerances of the outline.
        for (const Pt& c : pts) {
            // Starting from infinity makes an outline without segments fail the check below.
            double nearest = INFINITY;
            for (const Seg& s : p.segs()) nearest = std::min(nearest, project(s, c).distance);
            EXPECT_LT(nearest, 0.0013);
        }
    }
}

}  // namespace
}  // namespace zorncad::geom
