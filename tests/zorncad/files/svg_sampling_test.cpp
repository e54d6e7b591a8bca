#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "svg/errors.h"
#include "svg/path_data.h"
#include "zorncad/files/svg_sampling.h"

namespace zorncad::files {
namespace {

svg::Subpath first_subpath(const char* d) {
    const svg::Path p = svg::parse_path_data(d);
    EXPECT_TRUE(p.error.empty()) << p.error;
    return p.subpaths.at(0);
}

bool has_point(const std::vector<geom::Pt>& pts, geom::Pt q) {
    return std::any_of(pts.begin(), pts.end(), [q](geom::Pt p) { return p == q; });
}

TEST(SvgSampling, StepCountFollowsLengthWithinItsBounds) {
    struct Case {
        const char* d;
        double ppi;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        {"M0 48L96 0", 96.0, 120},      // 107.33 px: 111 + 8 steps
        {"M0 0L96 0", 96.0, 109},       // 100 + 8 steps
        {"M0 0L0.096 0", 96.0, 9},      // 0.001 inch still takes 8 steps
        {"M0 0L100000 0", 96.0, 4001},  // capped at 4000 steps
        {"M0 0L72 0", 72.0, 109},       // a 1-inch line at any ppi
    };
    for (const Case& c : cases) {
        const auto sampled = sample_subpath(first_subpath(c.d), c.ppi);
        ASSERT_TRUE(sampled) << c.d;
        EXPECT_EQ(sampled->pts.size(), c.samples) << c.d;
        EXPECT_FALSE(sampled->closed) << c.d;
    }
    const auto slanted = sample_subpath(first_subpath("M0 48L96 0"), 96.0);
    EXPECT_EQ(slanted->pts.front(), (geom::Pt{0.0, -0.5}));  // Y turned up, inches
    EXPECT_EQ(slanted->pts.back(), (geom::Pt{1.0, -0.0}));
    EXPECT_FALSE(sample_subpath(first_subpath("M5 5L5 5"), 96.0));
    // A length beyond the range of doubles is an error, not an empty contour.
    EXPECT_THROW(sample_subpath(first_subpath("M0 0L1e308 0L-1e308 0"), 96.0), svg::SvgError);
}

TEST(SvgSampling, CountBoundIsNeverBelowTheSamples) {
    const char* const paths[] = {
        "M0 48L96 0",
        "M0 0L100000 0",
        "M0 0C0 50 100 50 100 0",
        "M0 0C100 0 0 0 100 0",  // control polygon three times the chord
        "M0 0Q50 80 100 0T200 0",
        "M0 0A40 10 30 1 1 30 20",             // rotated ellipse, large arc
        "M0 0A5 5 0 0 1 10 0 5 5 0 0 1 0 0z",  // full circle and a close
        "M0 0H10V10L0 0",
    };
    for (const char* d : paths) {
        const svg::Subpath sp = first_subpath(d);
        const auto sampled = sample_subpath(sp, 96.0);
        ASSERT_TRUE(sampled) << d;
        const std::uint64_t bound = sample_count_bound(sp, 96.0);
        EXPECT_GE(bound, sampled->pts.size() + (sampled->closed ? 1 : 0)) << d;
        EXPECT_LE(bound, 3 * (sampled->pts.size() + 1) + sp.segments.size()) << d;  // and not far above
    }
}

TEST(SvgSampling, EverySegmentEndIsAmongTheSamples) {
    // Corners of a square and of a zig-zag fall between even steps; they must not be cut off.
    const auto square = sample_subpath(first_subpath("M0 0H10V10H0Z"), 96.0);
    ASSERT_TRUE(square);
    EXPECT_TRUE(square->closed);
    const double s = 1.0 / 96.0;
    for (geom::Pt corner : {geom::Pt{0, 0}, geom::Pt{10 * s, 0}, geom::Pt{10 * s, -10 * s}, geom::Pt{0, -10 * s}})
        EXPECT_TRUE(has_point(square->pts, corner)) << corner.x << "," << corner.y;
    EXPECT_NE(square->pts.back(), square->pts.front());  // the start is not repeated

    const auto zigzag = sample_subpath(first_subpath("M0 0l7 30 7 -30 7 30 7 -30"), 96.0);
    ASSERT_TRUE(zigzag);
    for (double x : {7.0, 14.0, 21.0}) {
        const double y = x == 14.0 ? 0.0 : -30.0 * s;
        EXPECT_TRUE(has_point(zigzag->pts, {x * s, y})) << x;
    }
    // Samples stay in order along the path.
    for (std::size_t i = 1; i < zigzag->pts.size(); ++i) EXPECT_GE(zigzag->pts[i].x, zigzag->pts[i - 1].x);
}

TEST(SvgSampling, OpenPathsCloseOnlyWhenTheirEndsMeet) {
    // 1e-5 inch is 0.00096 px at 96 ppi.
    EXPECT_TRUE(sample_subpath(first_subpath("M0 0H10V10L0.0009 0"), 96.0)->closed);
    EXPECT_FALSE(sample_subpath(first_subpath("M0 0H10V10L0.001 0"), 96.0)->closed);
    const auto closed = sample_subpath(first_subpath("M0 0H10V10L0 0"), 96.0);
    EXPECT_EQ(closed->pts.front(), (geom::Pt{0, 0}));
    EXPECT_NE(closed->pts.back(), (geom::Pt{0, 0}));
}

}  // namespace
}  // namespace zorncad::files
