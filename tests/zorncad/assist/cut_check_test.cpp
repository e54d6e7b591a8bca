// The cut check's findings on a list of export entities.
#include <gtest/gtest.h>

#include <numbers>

#include "assist_fixture.h"
#include "zorncad/assist/cut_check.h"

namespace zorncad::assist {
namespace {

using namespace test;

TEST(CutCheck, Findings) {
    const auto speck = line({0, 0}, {0.0199, 0});
    const auto exact = line({0, 1}, {0.02, 1});
    const auto mark_open = line({0, 2}, {1, 2}, "Mark");
    const auto marking_open = line({0, 3}, {1, 3}, "MARKING");
    const auto online = line({0, 4}, {1, 4});
    online->cut = "online";
    const auto drill = circle_diameter({10, 10}, 0.05, "drill holes");
    const auto c1 = circle_diameter({20, 20}, 1);
    const auto c2 = circle_diameter({20, 20}, 1);
    const auto c3 = circle_diameter({20, 20}, 1);
    const auto small_square = rect_corners(30, 30, 30.1, 30.1);
    const auto long_thin = rect_corners(0, 40, 0.135, 40.05);
    const auto bow_tie =
        std::make_shared<geom::Poly>(std::vector<Pt>{{50, 50}, {52, 52}, {52, 50}, {50, 52}}, std::nullopt, true);
    const auto triangle =
        std::make_shared<geom::Poly>(std::vector<Pt>{{60, 60}, {62, 60}, {61, 62}}, std::nullopt, true);
    const CutIssues found = cut_issues(
        {speck, exact, mark_open, marking_open, online, drill, c1, c2, c3, small_square, long_thin, bow_tie, triangle},
        0.135);
    EXPECT_EQ(ids(found.tiny), ids(std::vector<EntityPtr>{speck}));
    EXPECT_EQ(ids(found.open), ids(std::vector<EntityPtr>{exact}));  // "MARKING" is a marking layer too
    EXPECT_EQ(ids(found.dup), ids(std::vector<EntityPtr>{c2, c3}));
    EXPECT_EQ(ids(found.small), ids(std::vector<EntityPtr>{small_square}));
    EXPECT_EQ(ids(found.self), ids(std::vector<EntityPtr>{bow_tie}));
}

// An outline of eight arcs (as the arc fitter makes of a round hole) whose
// last arc, flattened, ends 1e-16 off its first point: closed, not crossing.
// What the program cuts decides what is listed: loose pieces that close a
// loop are cut as a part, and layers never cut are not looked at.
TEST(CutCheck, ListsOnlyWhatIsCutAsDrawn) {
    // A plate of four lines and two arcs, as a DXF file brings it in, with a
    // slot of two lines and two arcs in it.
    const std::vector<EntityPtr> outline = {
        line({0, 0}, {4, 0}),
        std::make_shared<geom::Arc>(Pt{4, 1}, 1.0, -std::numbers::pi / 2, 0.0, "CUT"),
        line({5, 1}, {5, 3}),
        line({5, 3}, {0, 3}),
        line({0, 3}, {0, 0}),
        line({1, 1}, {3, 1}),
        std::make_shared<geom::Arc>(Pt{3, 1.25}, 0.25, -std::numbers::pi / 2, std::numbers::pi / 2, "CUT"),
        line({3, 1.5}, {1, 1.5}),
        std::make_shared<geom::Arc>(Pt{1, 1.25}, 0.25, std::numbers::pi / 2, 3 * std::numbers::pi / 2, "CUT"),
    };
    const auto stray = line({2, 2}, {3, 2});
    const auto on_defpoints = line({0, 5}, {1, 5}, "DEFPOINTS");
    const auto tiny_note = line({0, 6}, {0.001, 6}, "NOTES");
    std::vector<EntityPtr> ents = outline;
    for (const EntityPtr& e : {EntityPtr(stray), EntityPtr(on_defpoints), EntityPtr(tiny_note)}) ents.push_back(e);
    const CutIssues found = cut_issues(ents, 0.135);
    EXPECT_EQ(ids(found.open), ids(std::vector<EntityPtr>{stray}));
    EXPECT_TRUE(found.tiny.empty());
}

TEST(CutCheck, ArcOutlineClosingWithinRoundingIsNoCrossing) {
    const auto nostril = std::make_shared<geom::Poly>(
        std::vector<Pt>{{1.6260792638589121, 0.45497553748770053}, {1.5815541428064019, 0.58552213662818087},
                        {1.4992993936458316, 0.62937829275528123}, {1.4117364322536734, 0.59889085056741553},
                        {1.3563922620809084, 0.4926538517534757}, {1.395928151858975, 0.33647158997836013},
                        {1.487305030815913, 0.28940247029865546}, {1.5709032581846523, 0.32270233904638995}},
        std::vector<double>{0.18369775587759882, 0.19477069396190611, 0.20787193288025937, 0.17364313354090877,
                            0.21203201973739341, 0.21831282356025658, 0.19870301586138106, 0.19894734748668766},
        true);
    EXPECT_FALSE(crosses_itself(*nostril));
    EXPECT_TRUE(cut_issues({nostril}, 0.135).self.empty());
}

TEST(CutCheck, DuplicatesWithinTheRoundingOfTheirBox) {
    for (const auto& [shift, duplicate] : {std::pair{0.00004, true}, std::pair{0.00006, false}}) {
        const auto a = circle_diameter({2, 2}, 1);
        const auto b = circle_diameter({2 + shift, 2}, 1);
        EXPECT_EQ(cut_issues({a, b}, 0.135).dup.size(), duplicate ? 1u : 0u) << shift;
    }
}

TEST(CutCheck, OverlapsListEachShapeOnce) {
    const auto a = rect_corners(0, 0, 2, 1);
    const auto b = rect_corners(1, -1, 3, 0.5);
    const auto c = rect_corners(0.5, 0.25, 2.5, 2);  // crosses both
    const auto corner_only = rect_corners(3, 0.5, 4, 1.5);
    const CutIssues found = cut_issues({a, b, c, corner_only}, 0.135);
    EXPECT_EQ(ids(found.overlap), ids(std::vector<EntityPtr>{a, c, b}));
}

TEST(CutCheck, ManyOverlapsStillListMoreThanTheScanLimit) {
    std::vector<EntityPtr> chain;
    for (int i = 0; i < 500; ++i) chain.push_back(rect_corners(i * 0.5, (i % 2) * 0.5, i * 0.5 + 1, (i % 2) * 0.5 + 1));
    const CutIssues found = cut_issues(chain, 0.135);
    EXPECT_GT(found.overlap.size(), OVERLAP_FLAG_LIMIT);
}

}  // namespace
}  // namespace zorncad::assist
