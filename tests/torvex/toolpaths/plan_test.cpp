// The planner end to end: order, offsets, bridges, layers, marks, spots and leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/json_text.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/plan.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using test::rect_corners_ring;

std::vector<std::string> roles(const ToolpathPlan& plan) {
    std::vector<std::string> out;
    for (const CutPath& p : plan.paths) out.push_back(p.role);
    return out;
}

TEST(PlanToolpaths, EmptyJob) {
    const ToolpathPlan plan = plan_toolpaths(check::Analysis{});
    EXPECT_TRUE(plan.paths.empty());
    EXPECT_EQ(base::json_dumps(*plan.stats),
              R"({"contours": 0, "kerf": 0.072, "bridges": 0, "mark_paths": 0, "drill_marks": 0})");
}

TEST(PlanToolpaths, HolesFirstSmallHoleFeedAndSplitRings) {
    const test::Points dumbbell{{1, 1}, {2, 1}, {2, 1.45}, {3, 1.45}, {3, 1}, {4, 1},
                                {4, 2}, {3, 2}, {3, 1.51}, {2, 1.51}, {2, 2}, {1, 2}};
    check::Analysis a = test::job({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(6, 6, 6.5, 6.5), dumbbell,
                                   test::circle_ring({8, 2}, 0.03, 64)});
    const ToolpathPlan plan = plan_toolpaths(a);
    // Two lobes of the dumbbell, the small square, nothing for the tiny circle, then the plate.
    EXPECT_EQ(roles(plan), (std::vector<std::string>{"INSIDE", "INSIDE", "INSIDE", "OUTSIDE"}));
    EXPECT_EQ((*plan.stats)["contours"], 4);
    for (std::size_t i = 0; i < plan.paths.size(); ++i) EXPECT_EQ(plan.paths[i].seq, static_cast<int>(i) + 1);
    const auto small =
        std::find_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.contour_id == 1; });
    ASSERT_NE(small, plan.paths.end());
    EXPECT_EQ(small->feed_factor, 0.6);
    EXPECT_EQ(plan.paths.back().feed_factor, 1.0);
    EXPECT_EQ(plan.paths[0].contour_id, plan.paths[1].contour_id);
    for (const CutPath& p : plan.paths) {
        EXPECT_EQ(p.lead_type, "arc");
        EXPECT_EQ(p.lead_in.back(), *p.start());
        EXPECT_EQ(p.lead_out.front(), *p.start());
    }
}

TEST(PlanToolpaths, BridgesLayersMarksOpenPathsAndSpots) {
    check::Analysis a =
        test::job({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 3, 3), rect_corners_ring(6, 6, 8, 8),
                   rect_corners_ring(4, 4, 5, 5), rect_corners_ring(1, 6, 2, 7), rect_corners_ring(6, 1, 7, 2)});
    auto contours = std::make_shared<std::vector<intake::Contour>>();
    for (const intake::Contour& c : *a.contours) {
        intake::Contour copy;
        copy.id = c.id, copy.set_polygon(c.polygon()), copy.area = c.area, copy.depth = c.depth;
        contours->push_back(std::move(copy));
    }
    (*contours)[3].layer = "Marker";  // annotation, though it starts with MARK
    (*contours)[4].layer = "etch";
    (*contours)[5].layer = "TAB-1";
    a.contours = contours;
    a.open_paths = {{{{0, 5}, {10, 5}}, "ON-LINE"}, {{{0, 9}, {10, 9}}, "scribe"}, {{{0, 8}, {1, 8}}, "CUT"}};
    a.drill_marks = {{3, 0, 0.25}, {1, 0, 0}, {2, 0, 0}};
    std::vector<geos::Geometry> bridges;
    bridges.push_back(geos::box(1.5, 1.5, 3.5, 3.5));  // swallows the first hole's ring
    bridges.push_back(geos::box(4.8, 4.5, 5.2, 5.5));  // crosses the on-line path
    bridges.push_back(geos::box(5.5, 6.5, 8.5, 7.0));  // crosses the big hole
    PlanOptions opt;
    opt.bridges = &bridges;
    const ToolpathPlan plan = plan_toolpaths(a, opt);
    EXPECT_EQ(roles(plan), (std::vector<std::string>{"MARK", "MARK", "DRILL", "DRILL", "DRILL", "INSIDE", "INSIDE",
                                                     "OUTSIDE", "ON_LINE", "ON_LINE"}));
    EXPECT_EQ(plan.paths[0].mark_layer, "etch");
    EXPECT_EQ(plan.paths[0].segments[0].size(), 5u);  // closed back on itself
    EXPECT_EQ(plan.paths[1].mark_layer, "scribe");
    EXPECT_EQ(plan.paths[1].segments.size(), 1u);
    EXPECT_EQ(plan.paths[2].segments[0][0], (Pt{1, 0}));
    EXPECT_EQ(plan.paths[4].drill_dia, 0.25);
    EXPECT_EQ(plan.uncut, (std::vector<UncutContour>{{1, true}}));  // the hole the first strip covers
    // The strip splits the big hole's slug in two: each drops on its own
    // closed cut, entered from its own scrap, the lead's kerf clear of the strip.
    const geos::Geometry big_hole = geos::box(6, 6, 8, 8);
    for (const std::size_t i : {5u, 6u}) {
        const CutPath& hole = plan.paths[i];
        EXPECT_TRUE(hole.bridged) << i;
        EXPECT_TRUE(hole.closed) << i;
        ASSERT_EQ(hole.segments.size(), 1u) << i;
        EXPECT_EQ(hole.segments[0].front(), hole.segments[0].back()) << i;
        ASSERT_FALSE(hole.lead_in.empty()) << i;
        EXPECT_EQ(hole.lead_in.back(), hole.segments[0].front()) << i;
        EXPECT_TRUE(geos::contains(geos::buffer(big_hole, -0.072), geos::point(hole.lead_in.front()))) << i;
        EXPECT_GE(geos::distance(geos::line_string(hole.lead_in), bridges[2]), 0.036 - 1e-4) << i;
    }
    const CutPath& online = plan.paths[8];
    EXPECT_EQ(online.segments.size(), 2u);
    EXPECT_FALSE(online.bridged);
    EXPECT_NEAR(online.length, 10 - 0.4 - 0.072, 1e-12);  // the torch stays half a kerf off the bridge
    // and says what it leaves uncut there.
    EXPECT_EQ(plan.warnings, std::vector<std::string>{"1 stretch(es) of open lines under bridges are not cut, so "
                                                      "that the bridges hold (lost) at 0.47\" x 0.00\" at (5.00, 5.00)."});
    // An open path on a cutting layer is cut on its line, not dropped.
    EXPECT_EQ(plan.paths[9].segments, (std::vector<Points>{{{0, 8}, {1, 8}}}));
    EXPECT_EQ(plan.paths[9].kerf_side, "on-line");
    EXPECT_EQ((*plan.stats)["bridges"], 3);
    EXPECT_EQ((*plan.stats)["mark_paths"], 2);
    EXPECT_EQ((*plan.stats)["drill_marks"], 3);
}

// Where outlines cross, a hole may lie in a hole: two holes crossing in a
// plate, neither's inner point in the other, and a slit narrower than the
// kerf whose inner point lies in both. The plan gives the slit no cut; it
// falls out with the holes' scrap where they hold it, clear of steel, and
// is told uncut otherwise.
TEST(PlanToolpaths, AVoidLeftUncutInTheScrapOfTheVoidAroundIt) {
    struct Case {
        const char* name;
        std::vector<Points> more;  // the slit first (contour 3)
        std::vector<std::size_t> in_scrap;
        std::vector<UncutContour> uncut;
    };
    const std::vector<Case> cases = {
        {"in both holes", {rect_corners_ring(4.5, 2.5, 4.55, 2.55)}, {3}, {}},
        {"reaching out of both into the plate", {rect_corners_ring(5.95, 1.9, 6.02, 2.12)}, {}, {{3, false}}},
        {"reaching out of the first into the second", {rect_corners_ring(5.9, 3.0, 6.02, 3.05)}, {3}, {}},
        // The island's inner point lies in the second hole only: steel
        // standing in the first that is no child of it.
        {"across an island from the other hole",
         {rect_corners_ring(4.25, 3.0, 4.31, 3.05), rect_corners_ring(4.3, 2.9, 8.5, 3.3)},
         {},
         {{3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Points> rings = {rect_corners_ring(0, 0, 10, 10), rect_corners_ring(1, 1, 6, 4),
                                     rect_corners_ring(4, 2, 9, 7)};
        rings.insert(rings.end(), c.more.begin(), c.more.end());
        const check::Analysis a = test::job(rings);
        ASSERT_EQ((*a.contours)[3].depth, 3);
        ASSERT_EQ((*a.contours)[3].parent, 1u);
        const ToolpathPlan plan = plan_toolpaths(a);
        EXPECT_EQ(plan.in_scrap, c.in_scrap);
        EXPECT_EQ(plan.uncut, c.uncut);
        EXPECT_FALSE(std::any_of(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.contour_id == 3; }));
    }
}

TEST(PlanToolpaths, NoLeadsWhenLeadInIsZero) {
    const check::Analysis a = test::job({rect_corners_ring(0, 0, 4, 4), rect_corners_ring(1, 1, 2, 2)});
    PlanOptions opt;
    opt.lead_in = 0.0;
    for (bool with_settings : {false, true}) {
        if (with_settings) opt.leads = leads::LeadSettings();
        for (const CutPath& p : plan_toolpaths(a, opt).paths) {
            EXPECT_TRUE(p.lead_in.empty());
            EXPECT_TRUE(p.lead_out.empty());
        }
    }
}

// With lead settings every cut starts at its chosen entry; the island in the
// hole gets a checked lead in the scrap between it and the plate.
TEST(PlanToolpaths, AutomaticLeadsStartAtTheEntryAndIslandsAreLed) {
    const check::Analysis a = [] {
        check::Analysis job;
        job.contours = test::plate_hole_island();
        return job;
    }();
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    std::size_t tests = 0;
    opt.clearance_tests = &tests;
    const ToolpathPlan plan = plan_toolpaths(a, opt);
    EXPECT_GT(tests, 0u);
    ASSERT_EQ(roles(plan), (std::vector<std::string>{"ISLAND", "INSIDE", "OUTSIDE"}));
    const geos::Geometry plate_steel = geos::difference(geos::box(0, 0, 10, 10), geos::box(3, 3, 7, 7));
    const geos::Geometry island = geos::box(4, 4, 6, 6);
    for (const CutPath& p : plan.paths) {
        EXPECT_EQ(p.lead_source, "ai") << p.role;
        ASSERT_FALSE(p.lead_in.empty()) << p.role;
        EXPECT_EQ(p.lead_in.back(), *p.start());
        EXPECT_EQ(p.segments[0].back(), *p.start());
    }
    EXPECT_FALSE(test::touches(plan.paths[0].lead_in, plate_steel));
    EXPECT_FALSE(test::touches(plan.paths[0].lead_in, geos::buffer(island, -0.001)));
    EXPECT_FALSE(test::touches(plan.paths[1].lead_in, geos::buffer(island, 0.03)));
    EXPECT_NEAR(plan.paths[2].segments[0][0].x, -0.036, 1e-9);  // the plate's lowest-left corner
    EXPECT_NEAR(plan.paths[2].segments[0][0].y, -0.036, 1e-9);
}

// A small letter "o" cut out of a plate: its counter is steel; neither the
// pierce nor the lead of the "o" may land on it.
TEST(PlanToolpaths, LetterOLeadsStayOffItsCounter) {
    const check::Analysis a = test::job(
        {rect_corners_ring(-2, -2, 2, 2), test::circle_ring({0, 0}, 0.18, 64), test::circle_ring({0, 0}, 0.06, 64)});
    const geos::Geometry counter = geos::polygon(test::circle_ring({0, 0}, 0.06, 64));
    for (bool ai : {true, false}) {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.leads->ai = ai;
        const ToolpathPlan plan = plan_toolpaths(a, opt);
        const auto o =
            std::find_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.role == "INSIDE"; });
        ASSERT_NE(o, plan.paths.end());
        EXPECT_FALSE(test::touches(o->lead_in, counter)) << ai << " " << o->lead_type;
        EXPECT_FALSE(test::touches(o->lead_out, counter)) << ai;
    }
}

// Where a cut starts on a concave stretch its centroid may lie across the
// steel: the leads still come from the scrap. A window with a tongue of
// steel hanging into it (its centroid on the tongue), entered on the
// tongue's foot as the user set it, with the automatic lead and a straight one.
TEST(PlanToolpaths, LeadsOfConcaveCutsComeFromTheScrap) {
    const test::Points window{{1, 1}, {6, 1}, {6, 5}, {4.25, 5}, {4.25, 2}, {2.75, 2}, {2.75, 5}, {1, 5}};
    const check::Analysis a = test::job({rect_corners_ring(0, 0, 7, 6), window});
    const geos::Geometry inner =
        geos::buffer(geos::difference(geos::box(0, 0, 7, 6), geos::polygon(window)), -0.001);
    const intake::Contour& hole = (*a.contours)[1];
    const base::Pt centre = *geos::centroid(hole.polygon());
    ASSERT_GT(centre.y, 2.0);  // on the tongue
    for (const std::string mode : {"auto", "straight"}) {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.lead_overrides = {{{"mode", mode},
                               {"entry_rel", {3.5 - centre.x, 1.964 - centre.y}},
                               {"cx", centre.x},
                               {"cy", centre.y},
                               {"area", hole.area}}};
        const ToolpathPlan plan = plan_toolpaths(a, opt);
        ASSERT_EQ(roles(plan), (std::vector<std::string>{"INSIDE", "OUTSIDE"})) << mode;
        const CutPath& cut = plan.paths[0];
        test::expect_near(*cut.start(), {3.5, 1.964}, 1e-6);
        ASSERT_FALSE(cut.lead_in.empty()) << mode;
        EXPECT_FALSE(test::touches(cut.lead_in, inner)) << mode;
        EXPECT_FALSE(test::touches(cut.lead_out, inner)) << mode;
    }
}

// Parts nested a tenth apart leave room for a pierce a kerf clear of all
// steel only where four corners meet (0.071 from each) at a kerf of 0.06:
// each cut is led in from there, and none takes the settings' lead, which
// nothing tests, into a neighbour. At a kerf of 0.09 there is no such room
// and no lead fits at all: the cuts pierce on their line, as the notes say.
// The middle part, boxed in, is led in from such a spot by a lead no longer
// than the plate's, also where the part is smaller than twice that length.
TEST(PlanToolpaths, LeadsOfCloselyNestedPartsStayOutOfTheirNeighbours) {
    const double plate_lead = 0.181;  // the longest lead-in for the plate
    for (const double size : {1.0, 0.25}) {
        std::vector<test::Points> squares;
        const double pitch = size + 0.1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                squares.push_back(rect_corners_ring(pitch * i, pitch * j, pitch * i + size, pitch * j + size));
        const check::Analysis a = test::job(squares);
        for (const double kerf : {0.06, 0.09}) {
            const bool room = kerf == 0.06;
            PlanOptions opt;
            opt.leads = leads::LeadSettings();
            opt.rules = rules::CutRules(0.1345, kerf);
            const ToolpathPlan plan = plan_toolpaths(a, opt);
            ASSERT_EQ(plan.paths.size(), squares.size());
            if (room) {
                EXPECT_TRUE(plan.warnings.empty()) << plan.warnings.front();
            } else {
                ASSERT_EQ(plan.warnings.size(), 1u);  // the pierces nick a neighbour
                EXPECT_NE(plan.warnings[0].find("no room for a lead-in"), std::string::npos) << plan.warnings[0];
            }
            for (const CutPath& p : plan.paths) {
                const base::Pt at = p.lead_in.empty() ? p.segments.front().front() : p.lead_in.front();
                const geos::Geometry pierce = geos::point(at);
                if (room) {
                    EXPECT_EQ(p.lead_source, "ai") << size << ": " << p.contour_id;
                    const bool from_spot = p.lead_reason.find("led in from the nearest scrap clear") != std::string::npos;
                    EXPECT_EQ(from_spot, p.contour_id == 4) << size << ": " << p.lead_reason;  // the one boxed in
                    if (from_spot) {
                        const base::Pt entry = p.lead_in.back();
                        EXPECT_LE(std::hypot(at.x - entry.x, at.y - entry.y), plate_lead) << size;
                    }
                }
                for (std::size_t k = 0; k < squares.size(); ++k) {
                    if (room) {  // its own part too: a pierce stands a kerf off all steel
                        EXPECT_GE(geos::distance(pierce, geos::polygon(squares[k])), kerf)
                            << size << ": " << p.contour_id << " by " << k;
                    }
                    if (static_cast<int>(k) == p.contour_id) continue;
                    const geos::Geometry other = geos::buffer(geos::polygon(squares[k]), -0.001);
                    EXPECT_FALSE(test::touches(p.lead_in, other)) << size << ", " << kerf << ": " << p.contour_id
                                                                  << " into " << k;
                    EXPECT_FALSE(test::touches(p.lead_out, other)) << size << ", " << kerf << ": " << p.contour_id
                                                                   << " into " << k;
                }
            }
        }
    }
}

// A part boxed in by four neighbours 0.01 off its sides: no lead fits, and its
// kerf line runs through the neighbours but at its corners. It pierces at a
// corner, as far from them as its kerf line gets, and the notes say so.
TEST(PlanToolpaths, APartBoxedInByNeighboursPiercesWhereItsKerfLineIsClearest) {
    const std::vector<test::Points> neighbours{rect_corners_ring(-1, 0, -0.01, 1), rect_corners_ring(1.01, 0, 2, 1),
                                               rect_corners_ring(0, -1, 1, -0.01), rect_corners_ring(0, 1.01, 1, 2)};
    std::vector<test::Points> rings{rect_corners_ring(0, 0, 1, 1)};
    rings.insert(rings.end(), neighbours.begin(), neighbours.end());
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    const ToolpathPlan plan = plan_toolpaths(test::job(rings), opt);
    const auto boxed =
        std::find_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.contour_id == 0; });
    ASSERT_NE(boxed, plan.paths.end());
    EXPECT_TRUE(boxed->lead_in.empty());
    const geos::Geometry pierce = geos::point(boxed->segments.front().front());
    for (const test::Points& n : neighbours) EXPECT_GT(geos::distance(pierce, geos::polygon(n)), 0.02);
    ASSERT_EQ(plan.warnings.size(), 1u);
    EXPECT_NE(plan.warnings[0].find("no room for a lead-in"), std::string::npos) << plan.warnings[0];
}

// Plates drawn edge to edge, as a flag's stripes are, their shared edges a
// rounding error apart (figures of a real drawing): the middle one's torch
// line, its corners trimmed off its neighbours' steel, once ran out to a
// corner and straight back, and its lead-in was laid from that tip into the
// plate above. Each plate is led in from the scrap.
TEST(PlanToolpaths, PlatesDrawnEdgeToEdgeAreLedInFromTheScrap) {
    const double w = 60.900588541666664;
    const std::vector<double> edges{0.0, 12.918307291666665, 12.918306249999997, 25.836613541666665,
                                    25.836613741913236, 38.754921033579905};
    std::vector<test::Points> plates;
    for (std::size_t i = 0; i < edges.size(); i += 2)
        plates.push_back({{0, edges[i + 1]}, {w, edges[i + 1]}, {w, edges[i]}, {0, edges[i]}});
    const double kerf = 0.06;
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    opt.rules = rules::CutRules(0.1345, kerf);
    const ToolpathPlan plan = plan_toolpaths(test::job(plates), opt);
    ASSERT_EQ(plan.paths.size(), plates.size());
    for (const CutPath& p : plan.paths) {
        ASSERT_FALSE(p.lead_in.empty()) << p.contour_id;
        const geos::Geometry pierce = geos::point(p.lead_in.front());
        for (const test::Points& plate : plates)
            EXPECT_GE(geos::distance(pierce, geos::polygon(plate)), kerf) << p.contour_id;
    }
}

// On thick plate the lead-out, as long as the plate asks, reaches the next
// part where only a short lead-in fits (the middle one of discs 0.15 apart):
// it is shortened, so that no lead's kerf touches any steel.
TEST(PlanToolpaths, LeadOutsStayInTheScrap) {
    std::vector<test::Points> discs;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) discs.push_back(test::circle_ring({0.83 * i, 0.83 * j}, 0.34, 52));
    const geos::Geometry steel = [&] {
        std::vector<geos::Geometry> polys;
        for (const test::Points& disc : discs) polys.push_back(geos::polygon(disc));
        return geos::buffer(geos::unary_union(std::move(polys)), -0.002);
    }();
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    opt.rules = rules::CutRules(0.5, 0.06);
    const ToolpathPlan plan = plan_toolpaths(test::job(discs), opt);
    ASSERT_EQ(plan.paths.size(), discs.size());
    for (const CutPath& p : plan.paths) {
        EXPECT_FALSE(p.lead_out.empty()) << p.contour_id;
        for (const Points* lead : {&p.lead_in, &p.lead_out}) {
            if (lead->size() < 2) continue;
            const geos::Geometry band = geos::buffer(geos::line_string(*lead), 0.03);
            EXPECT_TRUE(geos::intersection(band, steel).is_empty())
                << "cut " << p.contour_id << (lead == &p.lead_in ? " in" : " out");
        }
    }
}

// Holes whose room is in one place and whose cuts start in another: a
// chamber with a channel 0.25 or 0.35 wide along its foot, where the cut
// starts, on 1/2 in plate with the lead-out set long. Every hole's lead-out
// keeps its kerf inside the hole, shortened to fit the channel.
TEST(PlanToolpaths, HoleLeadOutsStayInTheScrap) {
    const auto flag = [](double y, double channel) {
        return test::Points{{1, y}, {5, y}, {5, y + 2}, {3, y + 2}, {3, y + channel}, {1, y + channel}};
    };
    const check::Analysis a = test::job({rect_corners_ring(0, 0, 6, 7), flag(1, 0.25), flag(4, 0.35)});
    const geos::Geometry steel = geos::buffer(check::material_from_contours(*a.contours), -0.002);
    for (const bool ai : {true, false}) {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.leads->ai = ai;
        opt.leads->in_out = 0.4;
        opt.rules = rules::CutRules(0.5, 0.06);
        const ToolpathPlan plan = plan_toolpaths(a, opt);
        int led_out = 0;
        for (const CutPath& p : plan.paths) {
            if (p.kerf_side != "inside" || p.lead_out.size() < 2) continue;
            ++led_out;
            const geos::Geometry band = geos::buffer(geos::line_string(p.lead_out), 0.03);
            EXPECT_TRUE(geos::intersection(band, steel).is_empty()) << "cut " << p.contour_id << " ai " << ai;
        }
        EXPECT_EQ(led_out, 2) << ai;
    }
}

// A cut whose pierce cannot lie half a kerf off its kerf line marks the
// part: the plan says so, whether the leads are automatic or set by type.
// A hole wide enough for a lead says nothing.
TEST(PlanToolpaths, ClosedCutsWithNoRoomForALeadInAreTold) {
    const std::string told = "1 closed cut(s) pierce less than a kerf from the steel: no room for a lead-in in the scrap.";
    const check::Analysis tight =
        test::job({rect_corners_ring(0, 0, 4, 4), rect_corners_ring(1, 1, 2, 2), rect_corners_ring(3, 3, 3.09, 3.09)});
    const check::Analysis roomy = test::job({rect_corners_ring(0, 0, 4, 4), rect_corners_ring(1, 1, 2, 2)});
    for (const bool ai : {true, false}) {
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        opt.leads->ai = ai;
        EXPECT_EQ(plan_toolpaths(tight, opt).warnings, std::vector<std::string>{told}) << ai;
        EXPECT_TRUE(plan_toolpaths(roomy, opt).warnings.empty()) << ai;
    }
}

// A speck standing across a corner of a large hole, closer to its walls than
// the kerf, shuts a sliver of the hole's scrap off in the corner: the hole is
// still led in where its cut starts, which has room.
TEST(PlanToolpaths, ASliverOfScrapElsewhereLeavesTheHoleItsLead) {
    const test::Points speck{{1.04, 1.16}, {1.16, 1.04}, {1.2, 1.08}, {1.08, 1.2}};
    const check::Analysis a = test::job({rect_corners_ring(0, 0, 6, 6), rect_corners_ring(1, 1, 5, 5), speck});
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    const ToolpathPlan plan = plan_toolpaths(a, opt);
    const auto hole =
        std::find_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.role == "INSIDE"; });
    ASSERT_NE(hole, plan.paths.end());
    ASSERT_FALSE(hole->lead_in.empty());
    EXPECT_GT(polyline_length(hole->lead_in), 0.1);  // a full lead, not one cut to the sliver
}

// A split ring, alone or as an island, whose slot is narrower than the kerf:
// the bore is still cut, as a hole before the steel around it, running
// counter-clockwise with its lead inside the bore.
TEST(PlanToolpaths, SlotsNarrowerThanTheKerfStillCutTheBore) {
    const double half = 0.036;
    for (const double gap : {0.04, 0.058, 0.07}) {
        const check::Analysis ring = test::job({test::split_ring(0, 0, 1, 0.5, gap)});
        const check::Analysis island = test::job(
            {rect_corners_ring(-3, -3, 3, 3), rect_corners_ring(-2, -2, 2, 2), test::split_ring(0, 0, 1, 0.5, gap)});
        PlanOptions opt;
        opt.leads = leads::LeadSettings();
        const ToolpathPlan ring_plan = plan_toolpaths(ring, opt);
        const ToolpathPlan island_plan = plan_toolpaths(island, opt);
        EXPECT_EQ(roles(ring_plan), (std::vector<std::string>{"INSIDE", "OUTSIDE"})) << gap;
        EXPECT_EQ(roles(island_plan), (std::vector<std::string>{"HOLE_IN_ISLAND", "ISLAND", "INSIDE", "OUTSIDE"}))
            << gap;
        for (const ToolpathPlan* plan : {&ring_plan, &island_plan}) {
            const CutPath& bore = plan->paths.front();
            ASSERT_EQ(bore.segments.size(), 1u);
            EXPECT_TRUE(geos::is_ccw(geos::line_string(bore.segments[0]))) << gap;
            for (const base::Pt& p : bore.segments[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 0.5 - half, 5e-3) << gap;
            ASSERT_FALSE(bore.lead_in.empty());
            EXPECT_LT(std::hypot(bore.lead_in.front().x, bore.lead_in.front().y), 0.5 - 2 * half) << gap;
        }
    }
}

// A spike whose tip points at a block 0.08 off it: the tip's mitred kerf
// line would stand up to a kerf off the tip, its kerf reaching into the
// block; it keeps half a kerf off the block instead. With no block near, the
// tip stays mitred; with the block touching the tip, the kerf eats the block
// where they meet, but the tip's line goes no further than round the tip.
TEST(PlanToolpaths, SharpTipsKeepTheirKerfOffTheirNeighbour) {
    const double half = 0.036;
    const test::Points spike{{0, -0.2}, {2, 0}, {0, 0.2}};
    const test::Points block = rect_corners_ring(2.08, -0.5, 3, 0.5);
    const auto reach_of_tip = [](const ToolpathPlan& plan) {
        double x = 0.0;
        for (const base::Pt& p : plan.paths.front().segments.front()) x = std::max(x, p.x);
        return x;
    };
    const ToolpathPlan alone = plan_toolpaths(test::job({spike}));
    EXPECT_NEAR(reach_of_tip(alone), 2 + 2 * half, 1e-6);
    const ToolpathPlan beside = plan_toolpaths(test::job({spike, block}));
    ASSERT_EQ(beside.paths.size(), 2u);
    const geos::Geometry block_steel = geos::polygon(block);
    for (const CutPath& p : beside.paths)
        EXPECT_GE(geos::distance(geos::line_string(p.segments.front()), block_steel), half - 1e-6) << p.contour_id;
    const ToolpathPlan touching = plan_toolpaths(test::job({spike, rect_corners_ring(2, -0.5, 3, 0.5)}));
    ASSERT_EQ(touching.paths.size(), 2u);
    EXPECT_LE(reach_of_tip(touching), 2 + half + 1e-3);
}

// A plate with a chamber reached by a slot narrower than the kerf, and a
// small disc standing in the chamber: the plate's offset closes the slot,
// leaving the chamber a pocket cut as a hole. Its pierce and lead stay off
// the disc, which is steel, though the plate's outline knows nothing of it.
TEST(PlanToolpaths, APocketsLeadKeepsOffSteelStandingInIt) {
    const double half = 0.036;
    const test::Points plate{{0, 0},      {2, 0},     {2, 2},     {1.025, 2}, {1.025, 1.6}, {1.2, 1.6},
                             {1.2, 1.2},  {0.8, 1.2}, {0.8, 1.6}, {0.975, 1.6}, {0.975, 2}, {0, 2}};
    const test::Points disc = test::circle_ring({1, 1.4}, 0.05, 32);
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    const ToolpathPlan plan = plan_toolpaths(test::job({plate, disc}), opt);
    const auto pocket = std::find_if(plan.paths.begin(), plan.paths.end(),
                                     [](const CutPath& p) { return p.contour_id == 0 && p.role == "INSIDE"; });
    ASSERT_NE(pocket, plan.paths.end());
    ASSERT_FALSE(pocket->lead_in.empty());
    const geos::Geometry disc_steel = geos::polygon(disc);
    EXPECT_GE(geos::distance(geos::line_string(pocket->lead_in), disc_steel), half - 1e-6);
}

// Per-cut overrides reach their own ring of a washer.
TEST(PlanToolpaths, WasherOverridesByArea) {
    const check::Analysis a = test::job({test::circle_ring({0, 0}, 2, 64), test::circle_ring({0, 0}, 1, 64)});
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    opt.lead_overrides = {
        {{"mode", "none"}, {"source", "manual"}, {"cx", 0.0}, {"cy", 0.0}, {"area", (*a.contours)[1].area}},
        {{"mode", "straight"},
         {"source", "arvix"},
         {"lin", 0.3},
         {"cx", 0.0},
         {"cy", 0.0},
         {"area", (*a.contours)[0].area}}};
    const ToolpathPlan plan = plan_toolpaths(a, opt);
    ASSERT_EQ(roles(plan), (std::vector<std::string>{"INSIDE", "OUTSIDE"}));
    EXPECT_EQ(plan.paths[0].lead_type, "none");
    EXPECT_EQ(plan.paths[0].lead_source, "manual");
    EXPECT_EQ(plan.paths[1].lead_type, "straight");
    EXPECT_EQ(plan.paths[1].lead_source, "arvix");
    EXPECT_NEAR(polyline_length(plan.paths[1].lead_in), 0.3, 1e-12);
}

}  // namespace

// A small T-shaped hole: its ring, mitred round the two steel points beside
// the stem, leaves less than half a kerf of room anywhere, but where the stem
// meets the bar the hole itself lies more than a kerf from the steel. The
// hole is pierced there, a kerf clear, and the plan counts no close pierce.
TEST(PlanToolpaths, ASmallHoleIsPiercedWhereTheHoleIsClearestNotItsRing) {
    const test::Points tee{{1.76, 2.0}, {1.94, 2.0}, {1.94, 1.82}, {2.06, 1.82},
                           {2.06, 2.0}, {2.24, 2.0}, {2.24, 2.12}, {1.76, 2.12}};
    const check::Analysis job = test::job({rect_corners_ring(0, 0, 4, 4), tee});
    PlanOptions opt;
    opt.leads = leads::LeadSettings();
    const ToolpathPlan plan = plan_toolpaths(job, opt);
    const auto hole =
        std::find_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.role == "INSIDE"; });
    ASSERT_NE(hole, plan.paths.end());
    ASSERT_FALSE(hole->lead_in.empty());
    test::Points edge = tee;
    edge.push_back(tee.front());
    EXPECT_GE(geos::distance(geos::point(hole->lead_in.front()), geos::line_string(edge)), plan.kerf);
    EXPECT_EQ(plan.warnings, std::vector<std::string>{});
}
