// Polyline entity: cleaning, from_segs, segments, transforms, snaps.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "geom/core/paths.h"

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

TEST(PolyEntity, ConstructorPadsTrimsAndCleans) {
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        // nullopt stands for no bulges given, which must come out as one zero per vertex.
        std::optional<std::vector<double>> bulges;
        bool closed;
        std::vector<Pt> want_pts;
        std::vector<double> want_bulges;
    };
    std::vector<Case> cases = {
        {"merge keeps larger bulge",
         {{0, 0}, {0, 0}, {1, 0}},
         std::vector<double>{0, 0.5, 0},
         false,
         {{0, 0}, {1, 0}},
         {0.5, 0}},
        {"tie keeps earlier",
         {{0, 0}, {0, 0}, {1, 0}},
         std::vector<double>{0.5, -0.5, 0},
         false,
         {{0, 0}, {1, 0}},
         {0.5, 0}},
        {"closed drops repeat",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         std::vector<double>{1, 2, 3, 4, 5},
         true,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {1, 2, 3, 4}},
        {"open keeps repeat",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         std::nullopt,
         false,
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {0, 0, 0, 0, 0}},
        {"1e-9 apart kept only from 1e-9",
         {{0, 0}, {5e-10, 0}, {2.5e-9, 0}},
         std::nullopt,
         false,
         {{0, 0}, {2.5e-9, 0}},
         {0, 0}},
        {"short bulges padded",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         std::vector<double>{0.1, 0.2},
         false,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {0.1, 0.2, 0, 0}},
        {"long bulges cut",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         std::vector<double>{1, 2, 3, 4, 5, 6},
         false,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Of two merged points the larger bulge by size stays, so 0 and 0.5 give 0.5, and at 0.5
        // against -0.5 the earlier wins. A closed list loses its repeated last point along with
        // that point's bulge, here the 5. The points 0, 5e-10 and 2.5e-9 lose only the middle one.
        Poly p(c.pts, c.bulges, c.closed);
        EXPECT_EQ(p.pts, c.want_pts) << c.name;
        EXPECT_EQ(p.bulges, c.want_bulges) << c.name;
        // Drawings hold hundreds of thousands of polylines: no spare room kept.
        EXPECT_EQ(p.pts.capacity(), p.pts.size()) << c.name;
        // pts and bulges run in parallel, one bulge per vertex, so both must be trimmed after
        // cleaning.
        EXPECT_EQ(p.bulges.capacity(), p.bulges.size()) << c.name;
    }
}

TEST(PolyEntity, EmptyAndSegmentCounts) {
    Poly empty({});
    EXPECT_TRUE(empty.segs().empty());
    EXPECT_EQ(empty.describe(), "Polyline (0 vertices)");
    // Each bulge belongs to the segment that leaves its vertex. In an open polyline nothing leaves
    // the last one, so 0.7 bends nothing.
    Poly open({{0, 0}, {1, 0}, {1, 1}}, std::vector<double>{0, 0, 0.7});
    EXPECT_EQ(open.segs().size(), 2u);  // the last bulge is unused
    EXPECT_EQ(open.describe(), "Polyline (3 vertices)");
    // Closing adds a segment from the last vertex back to the first, so three vertices give three
    // segments instead of two.
    Poly closed({{0, 0}, {1, 0}, {1, 1}}, std::nullopt, true);
    auto segs = closed.segs();
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(end(segs[2]), (Pt{0, 0}));
    EXPECT_EQ(closed.describe(), "Polyline (3 vertices, closed)");
    // A closed polyline with a single vertex still yields one segment, from the point back to
    // itself, so segs() is not empty here.
    EXPECT_EQ(Poly({{2, 2}}, std::nullopt, true).segs().size(), 1u);
    EXPECT_EQ(Poly({{2, 2}}).describe(), "Polyline (1 vertices)");
}

TEST(PolyEntity, TinyBulgesAreStraight) {
    // The limit for treating a bulge as straight lies between the two values tested: 1e-13 gives a
    // line and 1e-11 still gives an arc.
    EXPECT_TRUE(std::holds_alternative<LineSeg>(Poly({{0, 0}, {1, 0}}, std::vector<double>{1e-13, 0}).segs()[0]));
    EXPECT_TRUE(std::holds_alternative<ArcSeg>(Poly({{0, 0}, {1, 0}}, std::vector<double>{1e-11, 0}).segs()[0]));
}

TEST(PolyEntity, FromSegsDecidesClosedByEnds) {
    EXPECT_EQ(Poly::from_segs({}), nullptr);
    // Builds a line from (0,0) to (1,0) and a half circle back that stops gap short of the start;
    // a bulge of 1 is a half turn.
    auto two = [](double gap) {
        return std::vector<Seg>{LineSeg{{0, 0}, {1, 0}}, ArcSeg::from_bulge({1, 0}, {gap, 0}, 1.0)};
    };
    // With no closed flag the ends decide: a gap of 1e-8 counts as closed and 1e-6 as open.
    EXPECT_TRUE(Poly::from_segs(two(1e-8))->closed);
    EXPECT_FALSE(Poly::from_segs(two(1e-6))->closed);
    auto closed = Poly::from_segs(two(0.0));
    EXPECT_EQ(closed->pts.size(), 2u);
    // The bulge is the tangent of a quarter of the sweep, worked out again from the arc. In
    // doubles tan(PI/4) may differ from 1.0 in the last digit, so the exact comparison uses the
    // same expression.
    EXPECT_EQ(closed->bulges, (std::vector<double>{0.0, std::tan(PI / 4)}));
}

TEST(PolyEntity, FromSegsKeepsFullCirclesAndLongArcs) {
    // A whole turn cannot be one bulge: it is split in halves and still draws the circle.
    ArcSeg full{{0, 0}, 1, 0, TAU};
    auto open = Poly::from_segs({full});
    // A lone full circle stays open unless closed is asked for, even though its ends meet.
    EXPECT_FALSE(open->closed);
    EXPECT_NEAR(segs_len(open->segs()), TAU, 1e-9);
    auto closed = Poly::from_segs({full}, true);
    EXPECT_TRUE(closed->closed);
    EXPECT_NEAR(segs_len(closed->segs()), TAU, 1e-9);
    EXPECT_NEAR(closed->length(), TAU, 1e-9);
    // A bulge of size 1 is a half turn, so this bound says that no piece sweeps more than that.
    for (double b : closed->bulges) EXPECT_LE(std::abs(b), 1.0 + 1e-12);

    // A clockwise 300-degree arc keeps its length and direction.
    ArcSeg long_cw{{2, 3}, 0.5, 1.0, -300 * PI / 180};
    auto poly = Poly::from_segs({long_cw});
    EXPECT_NEAR(poly->length(), long_cw.length(), 1e-9);
    // Negative bulges turn clockwise. Zero is allowed as well, since the last vertex of an open
    // polyline starts no segment.
    for (double b : poly->bulges) EXPECT_LE(b, 0.0);
    EXPECT_NEAR(dist(poly->pts.back(), long_cw.end()), 0, 1e-12);
}

TEST(PolyEntity, FromSegsClosedKeepsADistinctLastEnd) {
    // Closed on request while the chain stops short of its start: the last end is a corner.
    std::vector<Seg> chain{LineSeg{{0, 0}, {2, 0}}, LineSeg{{2, 0}, {2, 2}}};
    auto poly = Poly::from_segs(chain, true);
    EXPECT_EQ(poly->pts, (std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}}));
    // The sides are 2 and 2, and the closing edge from (2,2) to the start adds the square root of
    // 8. Dropping the last end would leave only two vertices and lose the corner.
    EXPECT_NEAR(poly->length(), 4 + std::sqrt(8.0), 1e-12);
}

TEST(PolyEntity, TransformsKeepOrFlattenArcs) {
    Poly p({{0, 0}, {2, 0}, {2, 2}}, std::vector<double>{0.5, 0, 0}, true, "MARK");
    p.cut = "inside";
    p.lead = Record{{"a", 1}};
    // static_pointer_cast does not check the kind, so this relies on a Poly always transforming
    // into a Poly.
    auto mirrored = std::static_pointer_cast<Poly>(p.transformed(Affine::mirror({0, 0}, {0, 1})));
    // A mirror reverses every turn, so the bulges change sign. Since -0.0 equals 0.0, the sign of
    // the zeros is not really tested.
    EXPECT_EQ(mirrored->bulges, (std::vector<double>{-0.5, -0.0, -0.0}));
    EXPECT_EQ(mirrored->pts[1], (Pt{-2, 0}));
    EXPECT_NE(mirrored->id, p.id);
    EXPECT_EQ(mirrored->cut, "inside");
    EXPECT_EQ(mirrored->lead, p.lead);
    // A bulge depends only on the angle swept, so a rotation leaves the values exactly as they
    // were.
    auto rotated = std::static_pointer_cast<Poly>(p.transformed(Affine::rotate(1.0)));
    EXPECT_EQ(rotated->bulges, p.bulges);

    // An uneven scale bends the arc into part of an ellipse, which no bulge can describe. It is
    // replaced by short straight pieces, hence more vertices and zero bulges throughout.
    auto stretched = std::static_pointer_cast<Poly>(p.transformed(Affine::scale(2, 1)));
    EXPECT_GT(stretched->pts.size(), 3u);
    for (double b : stretched->bulges) EXPECT_EQ(b, 0.0);
    EXPECT_GT(dist(stretched->pts.back(), stretched->pts.front()), 1e-6);  // no repeated closing vertex
    EXPECT_EQ(stretched->bulges.size(), stretched->pts.size());

    Poly straight({{0, 0}, {1, 0}, {1, 1}});
    // Without arcs there is nothing to flatten, so even an uneven scale maps vertex to vertex and
    // adds none.
    auto s = std::static_pointer_cast<Poly>(straight.transformed(Affine::scale(3, 1)));
    EXPECT_EQ(s->pts, (std::vector<Pt>{{0, 0}, {3, 0}, {3, 1}}));
}

TEST(PolyEntity, SnapPointsVerticesThenMidsAndCentres) {
    Poly p({{0, 0}, {2, 0}, {2, 2}}, std::vector<double>{1.0, 0, 0}, true);
    auto snaps = p.snap_points();
    // Three vertices, three segment middles and one arc centre. The centre directly follows the
    // middle of its own arc, which puts the middle of the closing segment at index 6.
    ASSERT_EQ(snaps.size(), 3u + 3u + 1u);
    EXPECT_EQ(snaps[0].kind, "end");
    EXPECT_EQ(snaps[3].kind, "mid");
    // A positive bulge turns counter-clockwise, so from (0,0) to (2,0) the half circle passes
    // below the chord, through (1,-1).
    EXPECT_NEAR(dist(snaps[3].pt, {1, -1}), 0, 1e-12);  // halfway along the half circle
    EXPECT_EQ(snaps[4].kind, "center");
    EXPECT_NEAR(dist(snaps[4].pt, {1, 0}), 0, 1e-12);
    EXPECT_EQ(snaps[6].kind, "mid");  // the closing segment
    EXPECT_EQ(snaps[6].pt, (Pt{1, 1}));
}

}  // namespace
}  // namespace zorncad::geom
