// Clean closed contours from the flattened shapes of a load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/allocator.h"
#include "torvex/intake/contours.h"
#include "support/shapes.h"

namespace torvex::intake {
namespace {

const rules::CutRules RULES;  // join_tol 0.005

Polyline closed(Points pts, std::string layer = "CUT") { return {std::move(pts), true, std::move(layer)}; }
Polyline open(Points pts, std::string layer = "CUT") { return {std::move(pts), false, std::move(layer)}; }

using zorncad::test_support::rect_corners_ring;

Points half_circle(Pt c, double r, double from) {
    Points pts;
    for (int i = 0; i <= 24; ++i) {
        const double a = from + std::numbers::pi * i / 24;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

BuiltContours build(std::vector<Polyline> polylines) {
    LoadResult load;
    load.polylines = std::move(polylines);
    return build_contours(load, RULES);
}

int stat(const BuiltContours& b, const char* key) { return b.stats->at(key).get<int>(); }

double signed_area(const Points& pts) {
    double twice = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

TEST(BuildContours, AnEmptyLoadGivesNothingAndZeroCounts) {
    const BuiltContours b = build({});
    EXPECT_TRUE(b.contours.empty());
    EXPECT_TRUE(b.open_paths.empty());
    EXPECT_TRUE(b.warnings.empty());
    EXPECT_EQ(b.stats->dump(), R"({"tiny_segments":0,"degenerate_removed":0,"duplicates_removed":0,)"
                              R"("self_intersections_repaired":0,"joined_segments":0})");
}

TEST(BuildContours, ThinsPointsAndDropsLoopsTooSmallToCut) {
    const BuiltContours b = build({
        closed({{0, 0}, {1, 0}, {1, 0.0005}, {1, 1}, {0, 1}}),  // (1, 0.0005) lies 0.0005 from the point before
        closed(rect_corners_ring(5, 5, 5.009, 5.009)),          // 0.000081 square inches
        closed(rect_corners_ring(7, 7, 7.02, 7.02)),            // 0.0004 square inches
        closed({{9, 9}, {10, 9}}),
    });
    EXPECT_EQ(stat(b, "tiny_segments"), 1);
    EXPECT_EQ(stat(b, "degenerate_removed"), 2);
    ASSERT_EQ(b.contours.size(), 2u);
    EXPECT_EQ(b.contours[0].pts().size(), 4u);
    EXPECT_DOUBLE_EQ(b.contours[0].area, 1.0);
    EXPECT_NEAR(b.contours[1].area, 0.0004, 1e-15);
    EXPECT_EQ(b.contours[1].id, 1u);
}

// A job the drawing wrote carries its answer: a closed shape on a side
// layer is cut whatever its area, one on any other layer was left out as a
// speck. A loop of loose pieces goes by the layer of its first piece.
TEST(BuildContours, InAJobTheDrawingWroteItsSidesLayersTellWhatIsCut) {
    LoadResult load;
    load.sides_in_layers = true;
    load.polylines = {
        closed(rect_corners_ring(0, 0, 0.009, 0.009), "INSIDE"),  // under the least area
        closed(rect_corners_ring(1, 0, 2, 1), "CUT"),             // left out by the drawing
        open({{3, 0}, {3.009, 0}, {3.009, 0.009}}, "OUTSIDE"),
        open({{3.009, 0.009}, {3, 0.009}, {3, 0}}, "OUTSIDE"),
        closed(rect_corners_ring(5, 0, 6, 1), "ONLINE"),
    };
    const BuiltContours b = build_contours(load, RULES);
    ASSERT_EQ(b.contours.size(), 3u);
    EXPECT_EQ(b.contours[0].layer, "INSIDE");
    EXPECT_EQ(b.contours[1].layer, "ONLINE");
    EXPECT_EQ(b.contours[2].layer, "OUTSIDE");
    ASSERT_EQ(b.too_small.size(), 1u);
    EXPECT_EQ(b.too_small[0].layer, "CUT");
    EXPECT_EQ(stat(b, "degenerate_removed"), 1);
}

TEST(BuildContours, OutlinesRunCounterClockwise) {
    const BuiltContours b = build({closed({{0, 0}, {0, 2}, {3, 2}, {3, 0}})});
    ASSERT_EQ(b.contours.size(), 1u);
    const Contour& c = b.contours[0];
    EXPECT_GT(signed_area(c.pts()), 0.0);
    EXPECT_EQ(c.area, 6.0);
    EXPECT_EQ(c.pts().size(), 4u);
    EXPECT_EQ(c.polygon().exterior().coords().size(), 5u);
    EXPECT_TRUE(c.notes.empty());
}

TEST(BuildContours, RepairsSelfIntersectingLoopsIntoEveryPieceWorthCutting) {
    struct Case {
        const char* name;
        Points pts;
        std::vector<double> areas;
    };
    const std::vector<Case> cases = {
        {"figure eight", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {1.0, 1.0}},
        // Repaired into a collection of two triangles and the spike's line.
        {"figure eight with a spike", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 1}, {-1, 1}, {0, 1}}, {1.0, 1.0}},
        {"small figure eight", {{0, 0}, {0.006, 0.006}, {0.006, 0}, {0, 0.006}}, {}},
        {"three points on a line", {{0, 0}, {1, 0}, {2, 0}}, {}},
    };
    for (const Case& c : cases) {
        const BuiltContours b = build({closed(c.pts)});
        EXPECT_EQ(stat(b, "self_intersections_repaired"), 1) << c.name;
        EXPECT_EQ(stat(b, "degenerate_removed"), 0) << c.name;
        ASSERT_EQ(b.contours.size(), c.areas.size()) << c.name;
        for (std::size_t k = 0; k < c.areas.size(); ++k) {
            EXPECT_NEAR(b.contours[k].area, c.areas[k], 1e-12) << c.name;
            EXPECT_EQ(b.contours[k].notes, std::vector<std::string>{REPAIRED_NOTE}) << c.name;
            EXPECT_GT(signed_area(b.contours[k].pts()), 0.0) << c.name;
            EXPECT_EQ(b.contours[k].id, k);
        }
    }
}

TEST(BuildContours, WhatAnOutlineCrossingItselfLeavesEmptyIsAHoleInItsPiece) {
    // A 6 x 4 plate whose outline also runs round a triangle in it the same
    // way, crossing itself: the triangle it winds round twice is empty on
    // screen, a contour of its own inside the plate's outline, and the
    // repair is told once, with the plate.
    const BuiltContours b =
        build({closed({{3, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}, {3, 0}, {4.5, 3}, {1.5, 3}})});
    ASSERT_EQ(b.contours.size(), 2u);
    EXPECT_EQ(b.contours[0].area, 24.0);
    EXPECT_EQ(b.contours[1].area, 4.5);
    EXPECT_FALSE(b.contours[0].hole_of_outline);
    EXPECT_TRUE(b.contours[1].hole_of_outline);
    EXPECT_GT(signed_area(b.contours[1].pts()), 0.0);
    EXPECT_EQ(b.contours[0].notes, std::vector<std::string>{REPAIRED_NOTE});
    EXPECT_TRUE(b.contours[1].notes.empty());
    EXPECT_EQ(stat(b, "self_intersections_repaired"), 1);
}

TEST(BuildContours, LeavesOutAndNamesOutlinesTooTangledToCut) {
    const BuiltContours b = build({closed(zorncad::test_support::tangled_ring(0, 0, 40, 320), "PARTS"),
                                   closed(rect_corners_ring(50, 0, 52, 2))});
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.contours[0].area, 4.0);
    EXPECT_EQ(stat(b, "self_intersections_repaired"), 0);
    EXPECT_EQ(b.warnings, std::vector<std::string>{"Closed shape on layer PARTS crosses itself more than 100000 "
                                                   "times: too tangled to cut, left out."});
}

TEST(BuildContours, ManyLoopsComeInLoadOrderWhateverThreadMadeThem) {
    // Loops by the hundred, made side by side: squares of growing size,
    // figure eights repaired into two pieces, specks and tangles left out.
    std::vector<Polyline> lines;
    std::vector<double> areas;
    std::vector<std::string> specks, tangles;
    for (int k = 0; k < 400; ++k) {
        const double x = 10.0 * k;
        const std::string layer = "L" + std::to_string(k);
        if (k % 4 == 0) {
            lines.push_back(closed(rect_corners_ring(x, 0, x + 1 + 0.01 * k, 1), layer));
            areas.push_back(1 + 0.01 * k);
        } else if (k % 4 == 1) {
            lines.push_back(closed({{x, 0}, {x + 2, 2}, {x + 2, 0}, {x, 2}}, layer));
            areas.insert(areas.end(), {1.0, 1.0});
        } else if (k % 4 == 2) {
            lines.push_back(closed(rect_corners_ring(x, 0, x + 0.001, 0.001), layer));
            specks.push_back(layer);
        } else if (k % 100 == 3) {
            lines.push_back(closed(zorncad::test_support::tangled_ring(x, 0, 4, 320), layer));
            tangles.push_back("Closed shape on layer " + layer + " crosses itself more than 100000 times: too "
                              "tangled to cut, left out.");
        } else {
            lines.push_back(closed(rect_corners_ring(x, 0, x + 2, 3), layer));
            areas.push_back(6.0);
        }
    }
    const BuiltContours b = build(lines);
    ASSERT_EQ(b.contours.size(), areas.size());
    for (std::size_t k = 0; k < areas.size(); ++k) {
        EXPECT_EQ(b.contours[k].id, k);
        EXPECT_NEAR(b.contours[k].area, areas[k], 1e-9) << k;
    }
    std::vector<std::string> left_out;
    for (const OpenPath& speck : b.too_small) left_out.push_back(speck.layer);
    EXPECT_EQ(left_out, specks);
    EXPECT_EQ(b.warnings, tangles);
    EXPECT_EQ(stat(b, "self_intersections_repaired"), 100);
    EXPECT_EQ(stat(b, "degenerate_removed"), 100);
}

TEST(BuildContours, PiecesOfALoopFollowItsFirstAndPushTheLaterLoopsOn) {
    // Nothing left out and every third loop repaired into two pieces: the
    // list holds more contours than there are loops, each loop's in a row.
    std::vector<Polyline> lines;
    std::vector<std::uint32_t> outlines;
    for (std::uint32_t k = 0; k < 300; ++k) {
        const double x = 10.0 * k;
        if (k % 3 == 0) {
            lines.push_back(closed({{x, 0}, {x + 2, 2}, {x + 2, 0}, {x, 2}}, "L" + std::to_string(k)));
            outlines.insert(outlines.end(), {k, k});
        } else {
            lines.push_back(closed(rect_corners_ring(x, 0, x + 1, 1), "L" + std::to_string(k)));
            outlines.push_back(k);
        }
    }
    const BuiltContours b = build(lines);
    ASSERT_EQ(b.contours.size(), outlines.size());
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        const Contour& c = b.contours[k];
        EXPECT_EQ(c.id, k);
        EXPECT_EQ(c.outline, outlines[k]) << k;
        EXPECT_EQ(c.layer, "L" + std::to_string(outlines[k])) << k;
        EXPECT_GE(c.bounds().x0, 10.0 * outlines[k]) << k;
        EXPECT_LE(c.bounds().x1, 10.0 * outlines[k] + 2) << k;
    }
}

TEST(BuildContours, OpenPiecesOfOneLayerChainIntoLoops) {
    const BuiltContours b = build({
        open(half_circle({5, 5}, 1, 0), "Plate"),
        open(half_circle({5, 5}, 1, std::numbers::pi), "PLATE"),  // one layer to DXF, written otherwise
    });
    EXPECT_EQ(stat(b, "joined_segments"), 2);
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_EQ(b.contours[0].layer, "Plate");
    EXPECT_NEAR(b.contours[0].area, std::numbers::pi, 0.02);
    EXPECT_TRUE(b.open_paths.empty());
}

TEST(BuildContours, PiecesJoinAcrossCuttingLayersButNeverWithAMark) {
    // A hole drawn as four lines, one of them exported on another layer
    // for the side forced on it: one loop, with the layer of its first piece.
    const BuiltContours hole = build({
        open({{1, 1}, {2, 1}}, "ONLINE"),
        open({{2, 1}, {2, 2}}, "INSIDE"),
        open({{2, 2}, {1, 2}}, "ONLINE"),
        open({{1, 2}, {1, 1}}, "ONLINE"),
    });
    ASSERT_EQ(hole.contours.size(), 1u);
    EXPECT_EQ(hole.contours[0].layer, "ONLINE");
    EXPECT_NEAR(hole.contours[0].area, 1.0, 1e-12);
    EXPECT_TRUE(hole.open_paths.empty());
    EXPECT_EQ(stat(hole, "joined_segments"), 4);

    // Three sides of a square to cut and its fourth side on a marking layer,
    // listed first: no loop is closed, and the marking line stays a marking line.
    // A closed marking line, listed first too, is marked as drawn, after the chains.
    const BuiltContours b = build({
        closed(rect_corners_ring(10, 10, 11, 11), "MARK"),
        open({{0, 0}, {1, 0}}, "MARK"),
        open({{1, 0}, {1, 1}}, "CUT"),
        open({{1, 1}, {0, 1}}, "OUTSIDE"),
        open({{0, 1}, {0, 0}}, "CUT"),
        open({{5, 5}, {6, 6}}, "ETCH"),
    });
    EXPECT_TRUE(b.contours.empty());
    ASSERT_EQ(b.open_paths.size(), 4u);
    EXPECT_EQ(b.open_paths[0].layer, "MARK");
    EXPECT_EQ(b.open_paths[0].pts.size(), 2u);
    EXPECT_EQ(b.open_paths[1].layer, "CUT");
    EXPECT_EQ(b.open_paths[1].pts, (Points{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(b.open_paths[2].layer, "ETCH");
    EXPECT_EQ(b.open_paths[3].layer, "MARK");
    EXPECT_EQ(b.open_paths[3].pts.size(), 5u);  // closed back on itself
    EXPECT_EQ(stat(b, "joined_segments"), 0);  // chained into a longer open path, into no closed contour
}

TEST(BuildContours, OutlinesThatMissClosingByALittleAreClosedWithANote) {
    // A rectangle whose ends stop `gap` short of its first corner.
    const auto rectangle = [](double gap, const std::string& layer) {
        return open({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, gap}}, layer);
    };
    struct Case {
        double gap;
        std::string layer;
        bool closes;
    };
    for (const Case& c :
         {Case{0.01, "ONLINE", true}, Case{0.02, "CUT", true}, Case{0.021, "CUT", false}, Case{0.01, "ETCH", false}}) {
        SCOPED_TRACE(c.layer + " " + std::to_string(c.gap));
        const BuiltContours b = build({rectangle(c.gap, c.layer)});
        ASSERT_EQ(b.contours.size(), c.closes ? 1u : 0u);
        ASSERT_EQ(b.open_paths.size(), c.closes ? 0u : 1u);
        if (!c.closes) continue;
        EXPECT_EQ(b.contours[0].layer, c.layer);
        EXPECT_NEAR(b.contours[0].area, 12.0, 0.001);
        ASSERT_EQ(b.contours[0].notes.size(), 1u);
        EXPECT_EQ(b.contours[0].notes[0], "Open outline on layer " + c.layer + " closed across a gap of " +
                                              (c.gap == 0.01 ? "0.010" : "0.020") + "\" at (0.00, 0.01).");
    }
    // A straight line never closes on itself, however short.
    EXPECT_EQ(build({open({{0, 0}, {0.01, 0}})}).open_paths.size(), 1u);
}

TEST(BuildContours, StackedDuplicatesKeepTheFirst) {
    const Points unit = rect_corners_ring(0, 0, 1, 1);
    const Points nudged = {{0, 0}, {1, 0}, {1.0001, 1}, {0, 1}};  // symmetric difference 0.00005
    const Points slipped = rect_corners_ring(0.004, 0, 1.004, 1);  // within the join tolerance all round
    const Points beside = rect_corners_ring(0.006, 0, 1.006, 1);   // beyond it
    const BuiltContours b = build({
        closed(unit, "FIRST"),
        closed(unit, "SECOND"),
        closed(nudged),
        closed(slipped),
        closed(beside),
        closed(rect_corners_ring(3, 0, 4, 1)),
    });
    EXPECT_EQ(stat(b, "duplicates_removed"), 3);
    ASSERT_EQ(b.contours.size(), 3u);
    EXPECT_EQ(b.contours[0].layer, "FIRST");
    EXPECT_EQ(b.contours[1].bounds().x0, 0.006);
    for (std::size_t k = 0; k < b.contours.size(); ++k) EXPECT_EQ(b.contours[k].id, k);
}

TEST(BuildContours, ACopyClosedAcrossAGapTellsOfItsGapOnTheOutlineKept) {
    // A plate's outline, and the same outline drawn again as a stroke that
    // stops 0.01 short of its first corner: the stroke is closed, found a
    // copy and left out, and the gap it was closed across is still told.
    const BuiltContours b = build({
        closed(rect_corners_ring(0, 0, 4, 3)),
        open({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0.01}}),
    });
    EXPECT_EQ(stat(b, "duplicates_removed"), 1);
    ASSERT_EQ(b.contours.size(), 1u);
    EXPECT_TRUE(b.open_paths.empty());
    EXPECT_EQ(b.contours[0].notes,
              std::vector<std::string>{"Open outline on layer CUT closed across a gap of 0.010\" at (0.00, 0.01)."});
}

// Rows of copies of a circle: those within the join tolerance of the first
// are one outline with it; a copy measures against the outline kept, not
// against the copy before it.
TEST(BuildContours, CopiesShiftedALittleAreToldApartFromStackedOnes) {
    const auto circle = [](double x) {
        Points pts;
        for (int i = 0; i < 64; ++i)
            pts.push_back({x + std::cos(i * std::numbers::pi / 32), std::sin(i * std::numbers::pi / 32)});
        return pts;
    };
    for (const auto& [step, kept] : {std::pair{1e-7, 1u}, {1e-3, 1u}, {0.003, 3u}, {0.006, 5u}}) {
        SCOPED_TRACE(step);
        std::vector<Polyline> row;
        for (int k = 0; k < 5; ++k) row.push_back(closed(circle(k * step)));
        const BuiltContours b = build(std::move(row));
        EXPECT_EQ(b.contours.size(), kept);
        EXPECT_EQ(stat(b, "duplicates_removed"), static_cast<int>(5 - kept));
    }
}

TEST(BuildContours, JoinedLoopsFollowTheClosedShapes) {
    const BuiltContours b = build({
        open(half_circle({10, 0}, 1, 0)),
        closed(rect_corners_ring(0, 0, 1, 1)),
        open(half_circle({10, 0}, 1, std::numbers::pi)),
        closed(rect_corners_ring(3, 0, 4, 1)),
    });
    ASSERT_EQ(b.contours.size(), 3u);
    EXPECT_EQ(b.contours[0].bounds().x0, 0.0);
    EXPECT_EQ(b.contours[1].bounds().x0, 3.0);
    EXPECT_NEAR(b.contours[2].bounds().x0, 9.0, 1e-12);
}

// Taking the contours lets every shape's points go from the load, and makes
// what building them from the same load makes: loops, joined pieces, the
// shapes too small to cut, copies and open paths alike.
// A contour keeps its ring as its points: the GEOS polygon of an octagon
// took over 700 bytes with the contour's record, its points 144.
TEST(BuildContours, TheContoursOfManyShapesHoldTheirPointsNotPolygons) {
    constexpr int SHAPES = 20'000;
    LoadResult load;
    for (int k = 0; k < SHAPES; ++k) {
        const Pt c{3.0 * (k % 200), 3.0 * (k / 200)};
        Points octagon;
        for (int i = 0; i < 8; ++i)
            octagon.push_back({c.x + std::cos(std::numbers::pi * i / 4), c.y + std::sin(std::numbers::pi * i / 4)});
        load.polylines.push_back(closed(std::move(octagon)));
    }
    const std::size_t before = base::allocated_bytes();
    const BuiltContours b = build_contours(load, RULES);
    const std::size_t held = base::allocated_bytes() - before;
    ASSERT_EQ(b.contours.size(), static_cast<std::size_t>(SHAPES));
    EXPECT_LT(held / SHAPES, 500u) << held << " bytes held for " << SHAPES << " octagons";
}

TEST(TakeContours, LetsTheShapesPointsGoAndMakesTheSame) {
    LoadResult load;
    load.polylines = {
        closed(rect_corners_ring(0, 0, 2, 2)),
        open(half_circle({10, 0}, 1, 0)),
        closed(rect_corners_ring(5, 5, 5.009, 5.009)),  // too small to cut
        open({{20, 0}, {21, 3}}),
        closed(rect_corners_ring(0, 0, 2, 2), "MARK"),  // a copy
        open(half_circle({10, 0}, 1, std::numbers::pi)),
    };
    const BuiltContours built = build_contours(load, RULES);
    const BuiltContours taken = take_contours(load, RULES);
    ASSERT_EQ(taken.contours.size(), built.contours.size());
    for (std::size_t k = 0; k < built.contours.size(); ++k) {
        EXPECT_EQ(taken.contours[k].pts(), built.contours[k].pts()) << k;
        EXPECT_EQ(taken.contours[k].layer, built.contours[k].layer) << k;
        EXPECT_EQ(taken.contours[k].notes, built.contours[k].notes) << k;
    }
    const auto points_of = [](const std::vector<OpenPath>& paths) {
        std::vector<Points> out;
        for (const OpenPath& p : paths) out.push_back(p.pts);
        return out;
    };
    EXPECT_EQ(points_of(taken.open_paths), points_of(built.open_paths));
    EXPECT_EQ(points_of(taken.too_small), points_of(built.too_small));
    EXPECT_EQ(taken.stats, built.stats);
    EXPECT_EQ(taken.warnings, built.warnings);
    ASSERT_EQ(load.polylines.size(), 6u);
    for (const Polyline& line : load.polylines) EXPECT_TRUE(line.pts.empty());
}

}  // namespace
}  // namespace torvex::intake
