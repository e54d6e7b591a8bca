// The drawing check: which entities it looks at, how it sorts them into
// findings, round holes, overlaps and islands.
#include <gtest/gtest.h>

#include "assist_fixture.h"
#include "zorncad/assist/drawing_check.h"

namespace zorncad::assist {
namespace {

using namespace test;

TEST(DrawingCheck, LooksOnlyAtCheckedLayers) {
    // The ten squares coincide, so if the check looked at more than one of them they would also
    // show up as duplicates.
    auto on = [](const char* layer) { return rect_corners(0, 0, 1, 1, layer); };
    document::Document doc = drawing({on("MARK"), on("Marking"), on("Drill holes"), on("drill 2"), on("REFERENCE"),
                                      on("dims"), on("DEFPOINTS"), on("HIDDEN"), on("LOCKED"), on("NOEXPORT")});
    // These three layers are left out because of a flag, not because of their name as the others
    // are.
    doc.layers.find("HIDDEN")->visible = false;
    doc.layers.find("LOCKED")->locked = true;
    doc.layers.find("NOEXPORT")->exported = false;
    const IssueRecord rec = find_issues(doc);
    EXPECT_EQ(rec.entities, 0);
    EXPECT_TRUE(rec.tiny.empty() && rec.dup.empty() && rec.open.empty() && rec.overlap.empty());
    EXPECT_EQ(rec.islands + rec.stencil_islands, 0);

    // The same document then counts one entity on an ordinary layer, which shows that the zeros
    // above come from the layers.
    doc.add({rect_corners(5, 5, 6, 6, "CUT")}, false);
    EXPECT_EQ(find_issues(doc).entities, 1);
}

TEST(DrawingCheck, SortsEntitiesIntoFindings) {
    // The limit is 0.02 and is itself not tiny: 0.0199 is a speck, while the 0.02 line below is
    // listed as open. The two specks coincide but appear under tiny alone, not as duplicates.
    const auto speck_a = line({0, 0}, {0.0199, 0});
    const auto speck_b = line({0, 0}, {0.0199, 0});
    const auto not_tiny = line({0, 1}, {0.02, 1});
    const auto online = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 2}, {1, 2}, {1, 3}});
    online->cut = "online";
    const auto open = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 4}, {1, 4}, {1, 5}});
    const auto hole = circle_diameter({10, 10}, 0.125);
    const auto hole_copy = circle_diameter({10, 10}, 0.125);
    const auto square = rect_corners(20, 20, 20.1, 20.1);
    // The longer side decides and the limit itself is not small: 0.135 by 0.05 gives no finding,
    // while the 0.1 square does.
    const auto at_limit = rect_corners(0, 30, 0.135, 30.05);
    const IssueRecord rec =
        find_issues(drawing({speck_a, speck_b, not_tiny, online, open, hole, hole_copy, square, at_limit}));
    EXPECT_EQ(ids(rec.tiny), ids(std::vector<EntityPtr>{speck_a, speck_b}));
    EXPECT_EQ(ids(rec.dup), ids(std::vector<EntityPtr>{hole_copy}));
    EXPECT_EQ(ids(rec.open), ids(std::vector<EntityPtr>{not_tiny, open}));
    EXPECT_EQ(ids(rec.small_round), ids(std::vector<EntityPtr>{hole}));
    EXPECT_EQ(ids(rec.small_other), ids(std::vector<EntityPtr>{square}));
    EXPECT_TRUE(rec.overlap.empty());  // a copy is a duplicate, not an overlap
    // Counts what was looked at, so specks, copies and shapes without a finding are included.
    EXPECT_EQ(rec.entities, 9);
}

// Same kind, box and length is not enough: a polyline and its mirror image in
// the same box would both be cut, and deleting one loses a part.
TEST(DrawingCheck, DuplicatesAreConfirmedByTheirOutline) {
    // This shape and its mirror share the box 0 to 4 by 0 to 3 and the same length, so nothing but
    // the outline tells them apart.
    const auto shape =
        std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 1}, {1, 3}, {0, 3}}, std::nullopt, true);
    const auto mirror =
        std::make_shared<geom::Poly>(std::vector<Pt>{{4, 0}, {0, 0}, {0, 1}, {3, 3}, {4, 3}}, std::nullopt, true);
    // The same five corners as the first shape, from another start and in the other direction;
    // neither difference may hide a duplicate.
    const auto same_reversed =
        std::make_shared<geom::Poly>(std::vector<Pt>{{4, 1}, {4, 0}, {0, 0}, {0, 3}, {1, 3}}, std::nullopt, true);
    // These two trace the same circle but are of different kinds, so they are not reported as
    // duplicates.
    const auto circle_poly = round_poly(10, 10, 1);
    const auto real_circle = circle_diameter({10, 10}, 2);
    const IssueRecord rec = find_issues(drawing({shape, mirror, same_reversed, circle_poly, real_circle}));
    EXPECT_EQ(ids(rec.dup), ids(std::vector<EntityPtr>{same_reversed}));
}

TEST(DrawingCheck, RoundHoles) {
    // Two arcs over one chord with different bulges: their centres lie apart.
    const auto arcs_apart =
        std::make_shared<geom::Poly>(std::vector<Pt>{{1, 0}, {-1, 0}}, std::vector<double>{1.0, 0.9}, true);
    // Returns to its first point but is not flagged closed, so it is no hole.
    const auto open_arcs =
        std::make_shared<geom::Poly>(std::vector<Pt>{{1, 0}, {-1, 0}, {1, 0.0}}, std::vector<double>{1.0, 1.0}, false);
    const auto with_line =
        std::make_shared<geom::Poly>(std::vector<Pt>{{1, 0}, {-1, 0}}, std::vector<double>{1.0, 0.0}, true);
    // Ends at 6.0 radians, short of the full turn of about 6.28.
    const auto arc = std::make_shared<geom::Arc>(Pt{0, 0}, 1.0, 0.0, 6.0);
    EXPECT_EQ(round_hole(*circle_diameter({3, 4}, 0.5)), std::make_optional(std::pair{Pt{3, 4}, 0.5}));
    // The result is the centre and the diameter, so a radius of 0.25 gives 0.5. The centre is
    // worked out from the arcs, hence the tolerance.
    const auto two_halves = round_hole(*round_poly(2, 2, 0.25));
    ASSERT_TRUE(two_halves);
    EXPECT_NEAR(two_halves->first.x, 2, 1e-12);
    EXPECT_NEAR(two_halves->second, 0.5, 1e-12);
    for (const EntityPtr& e : std::vector<EntityPtr>{arcs_apart, open_arcs, with_line, arc, rect_corners(0, 0, 1, 1)}) {
        EXPECT_FALSE(round_hole(*e)) << e->describe();
    }
}

TEST(DrawingCheck, OverlapsNeedTwoDistinctCrossings) {
    // Both circles have radius 1 and their centres are 1.5 apart, less than the sum of 2, so they
    // cross at two points. The touching pair further down is exactly 2 apart and meets at one
    // point, which is no overlap.
    const auto right = circle_diameter({1.5, 0}, 2);
    const auto left = circle_diameter({0, 0}, 2);
    const auto third = rect_corners(-2, -0.1, 3, 0.1);  // crosses both
    const auto touching_a = circle_diameter({10, 0}, 2);
    const auto touching_b = circle_diameter({12, 0}, 2);
    const auto outer = circle_diameter({20, 0}, 4);
    const auto inner = circle_diameter({20, 0}, 1);
    const auto far = circle_diameter({40, 0}, 1);
    const IssueRecord rec = find_issues(drawing({right, left, third, touching_a, touching_b, outer, inner, far}));
    // The expected order follows the left edges, -2, -1 and 0.5, not the order of drawing. Each
    // shape appears once although it crosses two others.
    EXPECT_EQ(ids(rec.overlap), ids(std::vector<EntityPtr>{third, left, right}));
}

TEST(DrawingCheck, IslandsOfPlatesAndStencils) {
    // A plate with a round hole and a disc lying in that hole: the disc falls out.
    const IssueRecord plate =
        find_issues(drawing({rect_corners(0, 0, 10, 10), circle_diameter({5, 5}, 4), circle_diameter({5, 5}, 2)}));
    EXPECT_GT(plate.islands, 0);
    EXPECT_EQ(plate.stencil_islands, 0);
    // One outline with a plain hole: only a stencil would lose its middle.
    const IssueRecord ring = find_issues(drawing({rect_corners(0, 0, 10, 10), circle_diameter({5, 5}, 4)}));
    EXPECT_EQ(ring.islands, 0);
    EXPECT_GT(ring.stencil_islands, 0);
    // With no entities the count is zero and the optional text stays unset.
    EXPECT_EQ(island_count({}), std::make_pair(0, std::optional<std::string>()));
}

TEST(DrawingCheck, GapToleranceChangesNothing) {
    // The two lines are 0.005 apart, between the tolerances 0.0 and 1.0 used below. If the
    // tolerance had a say, the second call would join them and list fewer open pieces.
    const document::Document doc =
        drawing({line({0, 0}, {1, 0}), line({1.005, 0}, {2, 0}), circle_diameter({5, 5}, 0.1)});
    const IssueRecord a = find_issues(doc, 0.135, 0.0);
    const IssueRecord b = find_issues(doc, 0.135, 1.0);
    EXPECT_EQ(ids(a.open), ids(b.open));
    EXPECT_EQ(ids(a.small_round), ids(b.small_round));
}

TEST(DrawingCheck, BridgeGroupsByLayerInDrawingOrder) {
    const auto a1 = rect_corners(0, 0, 1, 1, "B");
    const auto b1 = rect_corners(2, 0, 3, 1, "A");
    // An open line encloses nothing to bridge, so it is missing from the group expected for its
    // layer. The 0.01 circle after it stays in, however small.
    const auto a2 = line({0, 5}, {1, 5}, "B");
    const auto a3 = circle_diameter({7, 7}, 0.01, "B");
    const LayerGroups groups = bridge_groups(drawing({a1, b1, a2, a3}));
    ASSERT_EQ(groups.size(), 2u);
    // B comes first because its first shape was drawn first; the groups are not sorted by name.
    EXPECT_EQ(groups[0].first, "B");
    EXPECT_EQ(ids(groups[0].second), ids(std::vector<EntityPtr>{a1, a3}));
    EXPECT_EQ(groups[1].first, "A");
}

}  // namespace
}  // namespace zorncad::assist
