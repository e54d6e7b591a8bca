// Text laid along lines, polylines and circles: where the glyphs stand, which
// way they read, and whether the text fits.
#include "zorncad/generators/paths/path_text.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "base/errors.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/core/paths.h"
#include "zorncad/text/glyph_run.h"

namespace zorncad::generators::paths {
namespace {

using geom::ArcSeg;
using geom::Box;
using geom::LineSeg;
using geom::Pt;
using geom::Seg;

constexpr double PI = 3.141592653589793;

text::TextParams words(const char* t, double height = 1.0) {
    return {{"text", t}, {"family", "Liberation Sans"}, {"style", "Regular"}, {"height", height}};
}

Box box_of(const std::vector<std::shared_ptr<geom::Poly>>& ents) {
    Box b;
    for (const auto& e : ents) {
        const Box eb = e->bbox();
        b = {std::min(b.x0, eb.x0), std::min(b.y0, eb.y0), std::max(b.x1, eb.x1), std::max(b.y1, eb.y1)};
    }
    return b;
}

// The points of every outline, for tests that look at all of them.
std::vector<Pt> outline_points(const std::vector<std::shared_ptr<geom::Poly>>& ents) {
    std::vector<Pt> pts;
    for (const auto& e : ents) pts.insert(pts.end(), e->pts.begin(), e->pts.end());
    return pts;
}

const std::vector<Seg> LEFT_TO_RIGHT{LineSeg{{0, 0}, {10, 0}}};
const std::vector<Seg> RIGHT_TO_LEFT{LineSeg{{10, 0}, {0, 0}}};

TEST(PathOf, LongestPathOfTheEntity) {
    const auto line = path_of(geom::Line({0, 0}, {3, 4}));
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->closed);
    EXPECT_EQ(geom::segs_len(line->segs), 5.0);
    const auto circle = path_of(geom::Circle({1, 1}, 2));
    ASSERT_TRUE(circle);
    EXPECT_TRUE(circle->closed);
    EXPECT_NEAR(geom::segs_len(circle->segs), 4 * PI, 1e-12);
}

TEST(PointTangent, PointsAndDirectionsAlongThePath) {
    const std::vector<Seg> corner{LineSeg{{0, 0}, {10, 0}}, LineSeg{{10, 0}, {10, 5}}};
    const std::vector<Seg> quarter{ArcSeg{{0, 0}, 1, 0, PI / 2}};
    struct Case {
        const char* name;
        const std::vector<Seg>* segs;
        double s;
        Pt p;
        double angle;
    };
    const std::vector<Case> cases = {
        {"before the start", &corner, -1, {0, 0}, 0},
        {"the joint belongs to the incoming segment", &corner, 10, {10, 0}, 0},
        {"on the second segment", &corner, 12, {10, 2}, PI / 2},
        {"past the end", &corner, 100, {10, 5}, PI / 2},
        {"middle of an arc", &quarter, PI / 4, {std::sqrt(0.5), std::sqrt(0.5)}, 3 * PI / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathPoint at = detail::point_tangent(*c.segs, c.s);
        EXPECT_NEAR(at.p.x, c.p.x, 1e-12);
        EXPECT_NEAR(at.p.y, c.p.y, 1e-12);
        EXPECT_NEAR(at.angle, c.angle, 1e-9);
    }
    EXPECT_EQ(detail::point_tangent({LineSeg{{2, 2}, {2, 2}}}, 0).angle, 0.0);
    EXPECT_THROW(detail::point_tangent({}, 0), base::ValueError);
}

TEST(TopS, HighestPointAlongThePath) {
    EXPECT_EQ(detail::top_s({}), 0.0);
    // A flat top: the first highest sample is the corner where the path arrives.
    const std::vector<Seg> rect{LineSeg{{0, 0}, {4, 0}}, LineSeg{{4, 0}, {4, 2}}, LineSeg{{4, 2}, {0, 2}},
                                LineSeg{{0, 2}, {0, 0}}};
    EXPECT_EQ(detail::top_s(rect), 6.0);
    EXPECT_NEAR(detail::top_s({ArcSeg{{0, 0}, 1, 0, geom::TAU}}), PI / 2, 0.05);
    // Segments of absurd or no finite length are sampled a bounded number of times.
    EXPECT_EQ(detail::top_s({LineSeg{{0, 0}, {1e12, 1}}}), 1e12);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(detail::top_s({LineSeg{{0, 0}, {inf, 1}}, LineSeg{{0, 2}, {1, 2}}}), inf);
}

TEST(TextOnPath, TextWithoutGlyphsNeedsNoPath) {
    const PathTextResult r = text_on_path(words("   "), {}, false);
    EXPECT_TRUE(r.entities.empty());
    EXPECT_EQ(r.info, (geom::Record{{"fits", true}}));
}

TEST(TextOnPath, AlignmentAlongAStraightLine) {
    const double w = text::glyph_run(words("HIH")).width;
    struct Case {
        const char* align;
        double start;
        double run_from;  // path distance where the run begins
    };
    for (const Case& c : std::vector<Case>{{"center", 0, (10 - w) / 2},
                                           {"center", 1, (10 - w) / 2 + 1},
                                           {"end", 0, 10 - w},
                                           {"end", 2, 8 - w},
                                           {"start", 0, 0},
                                           {"left", 3, 3}}) {
        SCOPED_TRACE(std::string(c.align) + " " + std::to_string(c.start));
        const PathTextResult r = text_on_path(words("HIH"), LEFT_TO_RIGHT, false, c.align, 0.0, false, c.start);
        ASSERT_FALSE(r.entities.empty());
        const Box b = box_of(r.entities);
        // The ink of H starts and ends within its side bearings of the run.
        EXPECT_GE(b.x0, c.run_from);
        EXPECT_LT(b.x0, c.run_from + 0.15);
        EXPECT_LE(b.x1, c.run_from + w);
        EXPECT_GT(b.x1, c.run_from + w - 0.15);
        EXPECT_NEAR(b.y0, 0.0, 1e-6);
        EXPECT_NEAR(b.y1, 1.0, 0.01);  // cap height
        EXPECT_EQ(r.info["fits"], true);
        EXPECT_EQ(r.info["text_len"], w);
        EXPECT_EQ(r.info["path_len"], 10.0);
    }
}

TEST(TextOnPath, ReadsLeftToRightAboveTheLine) {
    const Box forward = box_of(text_on_path(words("F"), LEFT_TO_RIGHT, false).entities);
    const Box backward = box_of(text_on_path(words("F"), RIGHT_TO_LEFT, false).entities);
    EXPECT_NEAR(forward.x0, backward.x0, 1e-6);
    EXPECT_NEAR(forward.y0, backward.y0, 1e-6);
    EXPECT_NEAR(forward.x1, backward.x1, 1e-6);
    EXPECT_NEAR(forward.y1, backward.y1, 1e-6);
    // Without the auto flip the text hangs below a right-to-left line, upside
    // down: the stem of an "L", its top now at the bottom, stands on the right.
    const PathTextResult hanging =
        text_on_path(words("L"), RIGHT_TO_LEFT, false, "center", 0, false, 0, "CUT", true, false);
    const Box b = box_of(hanging.entities);
    EXPECT_NEAR(b.y1, 0.0, 1e-6);
    EXPECT_NEAR(b.y0, -1.0, 0.01);
    for (const Pt& p : outline_points(hanging.entities)) {
        if (p.y < -0.5) {
            EXPECT_GT(p.x, (b.x0 + b.x1) / 2);
        }
    }
    // flip puts it below too, whichever way the line was drawn.
    EXPECT_NEAR(box_of(text_on_path(words("F"), LEFT_TO_RIGHT, false, "center", 0, true).entities).y1, 0.0, 1e-6);
}

TEST(TextOnPath, VerticalLineKeepsTheTextOnItsLeft) {
    const Box up = box_of(text_on_path(words("T"), {LineSeg{{0, 0}, {0, 10}}}, false).entities);
    EXPECT_LE(up.x1, 1e-6);
    const Box down = box_of(text_on_path(words("T"), {LineSeg{{0, 10}, {0, 0}}}, false).entities);
    EXPECT_GE(down.x0, -1e-6);
}

TEST(TextOnPath, OffsetLiftsTheBaseline) {
    const Box b = box_of(text_on_path(words("HI"), LEFT_TO_RIGHT, false, "center", 0.5).entities);
    EXPECT_NEAR(b.y0, 0.5, 1e-6);
    const Box across = box_of(text_on_path(words("HI"), LEFT_TO_RIGHT, false, "center", -2.0).entities);
    EXPECT_NEAR(across.y0, -2.0, 1e-6);
}

TEST(TextOnPath, CircleTextStandsOutsideCentredOnTheTop) {
    for (double sweep : {geom::TAU, -geom::TAU}) {
        SCOPED_TRACE(sweep);
        const std::vector<Seg> circle{ArcSeg{{0, 0}, 5, sweep > 0 ? 0 : PI, sweep}};
        const PathTextResult out = text_on_path(words("HELLO"), circle, true);
        const Box b = box_of(out.entities);
        EXPECT_NEAR((b.x0 + b.x1) / 2, 0.0, 0.05);
        // Straight baselines touch the circle at the glyph middles; round
        // letters dip a little below their baseline.
        for (const Pt& p : outline_points(out.entities)) EXPECT_GE(std::hypot(p.x, p.y), 5 - 0.03);
        EXPECT_NEAR(b.y1, 6.0, 0.03);

        const PathTextResult in = text_on_path(words("HELLO"), circle, true, "center", 0, true);
        const Box bi = box_of(in.entities);
        EXPECT_NEAR((bi.x0 + bi.x1) / 2, 0.0, 0.05);
        // Inside, the ends of the straight baselines stand a little off the circle.
        for (const Pt& p : outline_points(in.entities)) EXPECT_LE(std::hypot(p.x, p.y), 5 + 0.03);
        EXPECT_GT(bi.y0, 2.5);
        EXPECT_LT(bi.y1, 5.03);
    }
}

TEST(TextOnPath, FitsAndPilesUpPastTheEnd) {
    const double w = text::glyph_run(words("WIDE TEXT")).width;
    const std::vector<Seg> short_line{LineSeg{{0, 0}, {w / 2, 0}}};
    const PathTextResult r = text_on_path(words("WIDE TEXT"), short_line, false);
    EXPECT_EQ(r.info["fits"], false);
    EXPECT_GT(r.info["text_len"].get<double>(), r.info["path_len"].get<double>());
    const Box b = box_of(r.entities);
    EXPECT_GT(b.x0, -1.0);  // piled on the ends, never past them by more than a glyph
    EXPECT_LT(b.x1, w / 2 + 1.0);

    for (const auto& [excess, fits] : std::vector<std::pair<double, bool>>{{0.5e-6, true}, {2e-6, false}}) {
        const std::vector<Seg> tight{LineSeg{{0, 0}, {w - excess, 0}}};
        EXPECT_EQ(text_on_path(words("WIDE TEXT"), tight, false).info["fits"], fits) << excess;
    }
}

TEST(TextOnPath, WeldMergesTouchingGlyphs) {
    // Negative spacing pushes the letters into each other.
    text::TextParams tight = words("MMM");
    tight["spacing"] = -0.3;
    const auto welded = text_on_path(tight, LEFT_TO_RIGHT, false).entities;
    const auto apart = text_on_path(tight, LEFT_TO_RIGHT, false, "center", 0, false, 0, "ENG", false).entities;
    EXPECT_EQ(welded.size(), 1u);
    EXPECT_EQ(apart.size(), 3u);
    for (const auto& e : apart) EXPECT_EQ(e->layer, "ENG");
}

TEST(TextOnPath, BadPathsAreRefused) {
    EXPECT_THROW(text_on_path(words("A"), {}, false), base::ValueError);
    EXPECT_THROW(text_on_path(words("A"), {LineSeg{{1, 1}, {1, 1}}}, true), base::ValueError);
    EXPECT_THROW(text_on_path(words("A"), LEFT_TO_RIGHT, false, "center", NAN), base::ValueError);
    // An open path of length 0 piles everything on its one point.
    EXPECT_FALSE(text_on_path(words("A"), {LineSeg{{1, 1}, {1, 1}}}, false).entities.empty());
}

}  // namespace
}  // namespace zorncad::generators::paths
