// Bridged windows as the torch cuts them: every piece of scrap between a
// window, its islands and the strips drops on a ring of its own, while the
// strips, the islands they tie and the plate stay whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geos/build.h"
#include "geos/ops.h"
#include "support/rs274.h"
#include "torvex/check/analyze.h"
#include "torvex/check/steel.h"
#include "torvex/gcode/plan_gcode.h"
#include "torvex/leads/lead_settings.h"
#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/plan.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using test::circle_ring;
using test::rect_corners_ring;

constexpr double KERF = 0.072;  // the default rules'
constexpr base::Pt MIDDLE{5, 5};

geos::Geometry joined(const std::vector<geos::Geometry>& parts) {
    std::vector<geos::Geometry> all;
    for (const geos::Geometry& g : parts) all.push_back(g.clone());
    return all.empty() ? geos::Geometry() : geos::unary_union(std::move(all));
}

// Where the torch's kerf goes: every cut's runs and leads, half a kerf each way.
geos::Geometry kerf_bands(const ToolpathPlan& plan) {
    std::vector<geos::Geometry> bands;
    const auto add = [&](const Points& run) {
        if (run.size() >= 2) bands.push_back(geos::buffer(geos::line_string(run), KERF / 2.0));
    };
    for (const CutPath& path : plan.paths) {
        if (path.mark || path.spot) continue;
        for (const Points& run : path.segments) add(run);
        for (const Points& lead : path.piece_leads) add(lead);
        add(path.lead_in);
        add(path.lead_out);
    }
    return joined(bands);
}

// What the cuts free, piece by piece, that holds both steel and scrap
// further than a kerf from the steel: scrap left tied to the part.
std::vector<std::string> tied_scrap(const geos::GeomRef& bands, const geos::GeomRef& steel) {
    const geos::Geometry plate = geos::buffer(geos::box(-1, -1, 11, 11), 0.0);
    const geos::Geometry freed = geos::difference(plate, bands);
    const geos::Geometry near_steel = geos::buffer(steel, KERF);
    std::vector<std::string> faults;
    for (const geos::GeomRef& piece : check::detail::_polys(freed)) {
        if (geos::intersects(piece, plate.exterior())) continue;  // the sheet around the job
        const double steel_area = geos::intersection(piece, steel).area();
        const double scrap_area = geos::difference(piece, near_steel).area();
        if (steel_area > 1e-4 && scrap_area > 1e-4) {
            const base::Pt at = geos::point_on_surface(piece).value_or(base::Pt{});
            faults.push_back("scrap tied to steel near " + std::to_string(at.x) + ", " + std::to_string(at.y));
        }
    }
    return faults;
}

struct Case {
    std::string name;
    std::vector<test::Points> rings;  // the plate, the window, then what stands in it
    std::vector<base::Box> strips;
    std::size_t scrap_rings;
    bool covered = false;  // the strips cover the window's scrap whole
};

constexpr std::size_t WINDOW = 1;  // the contour whose scrap the strips cross

std::vector<Case> cases() {
    const test::Points plate = rect_corners_ring(0, 0, 10, 10);
    const auto round = [](double r) { return circle_ring(MIDDLE, r, 96); };
    return {
        {"a round island held above and below", {plate, round(2.5), round(1.5)}, {{4.9, 2.0, 5.1, 8.0}}, 2},
        {"a square island held on one side",
         {plate, rect_corners_ring(2, 2, 8, 8), rect_corners_ring(3, 3, 7, 7)},
         {{4.9, 5.5, 5.1, 8.0}},
         1},
        {"two islands in one window",
         {plate, rect_corners_ring(1, 1.5, 9, 4.5), rect_corners_ring(2, 2, 4, 4), rect_corners_ring(6, 2, 8, 4)},
         {{2.9, 1.0, 3.1, 5.0}, {6.9, 1.0, 7.1, 5.0}},
         3},
        {"a plain hole with a strip across", {plate, rect_corners_ring(2, 2, 5, 4)}, {{1.5, 2.9, 5.5, 3.1}}, 2},
        // Stubs above and below keep the island's bolt hole clear: its slug
        // drops on the hole's own cut.
        {"an island with a bolt hole",
         {plate, round(3.0), round(2.0), circle_ring(MIDDLE, 0.5, 64)},
         {{4.9, 6.0, 5.1, 8.2}, {4.9, 1.8, 5.1, 4.0}},
         2},
        // A strip that reaches no steel but the island's ties nothing: the
        // island drops on a ring of its own inside the piece around it.
        {"a strip on the island alone", {plate, round(2.5), round(1.5)}, {{4.9, 3.5, 5.1, 6.5}}, 2},
        // The kerf closes the island's slot: its bore is scrap shut in, cut
        // on a ring of its own.
        {"a split ring held below",
         {plate, round(2.5), test::split_ring(MIDDLE.x, MIDDLE.y, 1.5, 0.5, 0.04)},
         {{4.9, 2.0, 5.1, 3.6}},
         2},
        // The strip crosses only the gap between the island and its window,
        // narrower than the kerf: the scrap around drops on one ring all the same.
        {"an island nearly touching its window at the strip",
         {plate, rect_corners_ring(2, 2, 8, 8), rect_corners_ring(3, 3, 7.97, 7)},
         {{7.9, 4.9, 8.1, 5.1}},
         1},
        {"a small hole under a wide strip", {plate, rect_corners_ring(2, 2, 2.3, 2.3)}, {{1.8, 1.8, 2.5, 2.5}}, 0, true},
    };
}

TEST(BridgedScrap, EveryPieceDropsOnItsOwnRingAndTheStripsStayWhole) {
    for (const Case& c : cases()) {
        for (const bool with_settings : {false, true}) {
            SCOPED_TRACE(c.name + (with_settings ? ", leads by settings" : ", plain leads"));
            const check::Analysis job = test::job(c.rings);
            std::vector<geos::Geometry> drawn;
            for (const base::Box& b : c.strips) drawn.push_back(geos::box(b.x0, b.y0, b.x1, b.y1));
            PlanOptions opt;
            opt.bridges = &drawn;
            if (with_settings) opt.leads = leads::LeadSettings{};
            const ToolpathPlan plan = plan_toolpaths(job, opt);

            const geos::Geometry strips = joined(drawn);
            const geos::Geometry steel = geos::union_of(check::material_from_contours(*job.contours), strips);
            const geos::Geometry bands = kerf_bands(plan);
            EXPECT_EQ(tied_scrap(bands, steel), std::vector<std::string>{});
            // Chords of curves and of the kerf's round ends graze the steel.
            EXPECT_TRUE(geos::buffer(geos::intersection(bands, steel), -1e-3).is_empty()) << "a cut eats into steel";

            std::vector<const CutPath*> scrap;
            for (const CutPath& p : plan.paths)
                if (p.bridged) scrap.push_back(&p);
            ASSERT_EQ(scrap.size(), c.scrap_rings);
            for (std::size_t i = 0; i < scrap.size(); ++i) {
                const CutPath& p = *scrap[i];
                EXPECT_TRUE(p.closed);
                EXPECT_EQ(p.contour_id, static_cast<int>(WINDOW));
                ASSERT_EQ(p.segments.size(), 1u);
                EXPECT_EQ(p.segments[0].front(), p.segments[0].back());
                ASSERT_FALSE(p.lead_in.empty()) << i;
                EXPECT_EQ(p.lead_in.back(), p.segments[0].front());
                EXPECT_GE(geos::distance(geos::point(*p.pierce_point()), steel), KERF - 1e-6) << i;
                for (std::size_t k = 0; k < i; ++k)
                    EXPECT_FALSE(geos::intersects(geos::line_string(p.segments[0]),
                                                  geos::line_string(scrap[k]->segments[0])))
                        << "rings " << k << " and " << i << " cut the same stretch";
            }
            // The window's islands get no ring of their own; the other
            // contours are cut once each, whole.
            for (const CutPath& p : plan.paths) {
                if (p.bridged) continue;
                EXPECT_TRUE(p.closed) << "contour " << p.contour_id;
                EXPECT_NE(p.contour_id, static_cast<int>(WINDOW));
                EXPECT_NE((*job.contours)[static_cast<std::size_t>(p.contour_id)].parent, WINDOW);
            }
            const std::vector<UncutContour> uncut =
                c.covered ? std::vector<UncutContour>{{WINDOW, true}} : std::vector<UncutContour>{};
            EXPECT_EQ(plan.uncut, uncut);
        }
    }
}

// Where an island stands closer to its window than the kerf, no ring runs
// through the gap: the scrap there stays, and the plan names it by size and
// place, while the rest of the scrap still drops and no cut eats steel. An
// island that close all round leaves no scrap the torch has room in: the
// window gets no cut, nor its island (the window's ring would eat the
// island, the island's the plate), and the check calls the scrap lost too.
// A point of the wall standing that close to the island leaves a speck on
// the island that the rings, held off both, never reach. A bay of the window
// narrower than the kerf that widens at its end to a hair over the kerf
// leaves the torch a crumb of room there, held off the rest by the neck: a
// ring round it would pierce a crater into the bay's walls, so the bay's
// scrap stays, named.
TEST(BridgedScrap, AGapNarrowerThanTheKerfIsNamedAsLost) {
    struct Case {
        std::string name;
        test::Points window;
        test::Points island;
        base::Box strip;
        std::string lost;  // the end of the plan's warning
        std::vector<UncutContour> uncut;
    };
    const test::Points window = rect_corners_ring(2, 2, 8, 8);
    const test::Points spiked{{2, 2}, {4.9, 2}, {5, 2.936}, {5.1, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    // A bay 0.05 wide up from the top edge, ending in a round pocket 0.08 across.
    test::Points bayed{{2, 2}, {8, 2}, {8, 8}, {5.025, 8}};
    const double mouth = std::asin(0.025 / 0.04);
    for (int i = 0; i <= 32; ++i) {
        const double a = -std::numbers::pi / 2 + mouth + i * (2 * std::numbers::pi - 2 * mouth) / 32;
        bayed.push_back({5 + 0.04 * std::cos(a), 8.3 + 0.04 * std::sin(a)});
    }
    bayed.insert(bayed.end(), {{4.975, 8}, {2, 8}, {2, 2}});
    const std::vector<Case> cases{
        {"at one side", window, rect_corners_ring(3, 3, 7.95, 7), {2.5, 4.9, 3.5, 5.1},
         "(lost) at 0.05\" x 4.05\" at (7.97, 5.00).", {}},
        {"all round", window, rect_corners_ring(2.03, 2.03, 7.97, 7.97), {4.9, 1.5, 5.1, 2.5},
         "(lost) at 6.00\" x 6.00\" at (5.00, 5.00).", {{WINDOW, false}}},
        {"by a point of the wall", spiked, rect_corners_ring(3, 3, 7, 7), {2.5, 4.9, 3.5, 5.1},
         "(lost) at 0.04\" x 0.02\" at (5.00, 2.99).", {}},
        {"by a bay's crumb of room", bayed, rect_corners_ring(3, 3, 7, 7), {2.5, 4.9, 3.5, 5.1},
         "(lost) at 0.08\" x 0.34\" at (5.00, 8.17).", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<geos::Geometry> drawn;
        drawn.push_back(geos::box(c.strip.x0, c.strip.y0, c.strip.x1, c.strip.y1));
        const check::Analysis job = check::analyze(
            test::ranked({rect_corners_ring(0, 0, 10, 10), c.window, c.island}), {},
            rules::CutRules(), drawn);
        PlanOptions opt;
        opt.bridges = &drawn;
        const ToolpathPlan plan = plan_toolpaths(job, opt);
        ASSERT_EQ(plan.warnings.size(), 1u);
        const std::string& warning = plan.warnings[0];
        EXPECT_NE(warning.find("narrower than the kerf 0.072\" cannot be cut"), std::string::npos) << warning;
        EXPECT_TRUE(warning.ends_with(c.lost)) << warning;
        EXPECT_EQ(plan.uncut, c.uncut);
        for (const intake::Finding& f : job.findings)
            EXPECT_FALSE(f.message.ends_with("it is cut, but comes out wider than drawn.")) << f.message;
        const geos::Geometry steel = geos::union_of(check::material_from_contours(*job.contours), joined(drawn));
        const geos::Geometry bands = kerf_bands(plan);
        EXPECT_EQ(tied_scrap(bands, steel), std::vector<std::string>{});
        EXPECT_TRUE(bands.is_null() || geos::buffer(geos::intersection(bands, steel), -1e-3).is_empty())
            << "a cut eats into steel";
    }
}

// Mitred corners of the torch line stand farther off steel than the rounded
// room the torch centre has: a mitre that shuts a neck the torch fits through
// leaves a piece beyond it with no room to pierce, and a piece lined with
// mitred corners may have room only where they would be rounded. Every
// pierce, read back from the G-code, stands a kerf clear of steel and strips.
TEST(BridgedScrap, EveryRingPiercesAKerfClearOfSteel) {
    struct Case {
        std::string name;
        test::Points window;
        test::Points island;  // empty: none
        std::vector<base::Box> strips;
        std::size_t scrap_rings;
    };
    const test::Points square = rect_corners_ring(2, 2, 8, 8);
    // A point of the wall under the end of a strip that runs low along it: the
    // scrap under the strip is too thin to pierce in and reaches the rest only
    // past the point, where the mitre meets the strip's footprint.
    const test::Points pointed{{2, 2}, {5.001, 2}, {5.03, 2.05}, {5.059, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    // A slot in an island beside the wall, narrower than a kerf from it: the
    // scrap between two strips is too thin to pierce in but at the slot's
    // mouth, which the island's mitred corners crowd.
    const test::Points slotted{{2.135, 3}, {7, 3}, {7, 5}, {2.135, 5}, {2.135, 4.1},
                               {6, 4.1},   {6, 4}, {2.135, 4}, {2.135, 3}};
    const std::vector<Case> cases{
        {"a neck past a point of the wall", pointed, {}, {{1.5, 2.13, 5.0, 2.33}}, 1},
        {"room only at a slot's mouth", square, slotted, {{1.5, 3.3, 2.4, 3.5}, {1.5, 4.6, 2.4, 4.8}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<test::Points> rings{rect_corners_ring(0, 0, 10, 10), c.window};
        if (!c.island.empty()) rings.push_back(c.island);
        const check::Analysis job = test::job(rings);
        std::vector<geos::Geometry> drawn;
        for (const base::Box& b : c.strips) drawn.push_back(geos::box(b.x0, b.y0, b.x1, b.y1));
        PlanOptions opt;
        opt.bridges = &drawn;
        opt.leads = leads::LeadSettings{};
        const ToolpathPlan plan = plan_toolpaths(job, opt);
        EXPECT_EQ(std::count_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.bridged; }),
                  static_cast<std::ptrdiff_t>(c.scrap_rings));

        const geos::Geometry steel = geos::union_of(check::material_from_contours(*job.contours), joined(drawn));
        const zorncad::test_support::Interpreted run = zorncad::test_support::interpret(gcode::plan_to_gcode(plan));
        ASSERT_FALSE(run.pierces.empty());
        // The file rounds each coordinate to 0.0001.
        for (const base::Pt p : run.pierces)
            EXPECT_GE(zorncad::test_support::clearance_from(p, steel), KERF - 2e-4) << p.x << ", " << p.y;
        const geos::Geometry bands = kerf_bands(plan);
        EXPECT_TRUE(geos::buffer(geos::intersection(bands, steel), -1e-3).is_empty()) << "a cut eats into steel";
    }
}

// Where outlines cross, a contour right inside a bridged window may be held
// by more outlines than its parent and so be a hole: it is cut on its own,
// inside, and the scrap rings do not take it for steel. The window crosses
// a larger hole; the small square lies in both.
TEST(BridgedScrap, AHoleRightInsideABridgedWindowIsCutOnItsOwn) {
    const check::Analysis job =
        test::job({rect_corners_ring(0, 0, 10, 10), rect_corners_ring(2, 2, 8, 8), rect_corners_ring(5, 1, 9.5, 9.5),
                   rect_corners_ring(6, 4, 7, 6)});
    constexpr std::size_t SQUARE = 3;
    ASSERT_EQ((*job.contours)[SQUARE].parent, WINDOW);
    ASSERT_EQ((*job.contours)[SQUARE].depth % 2, 1);
    std::vector<geos::Geometry> drawn;
    drawn.push_back(geos::box(1.5, 4.9, 2.5, 5.1));
    PlanOptions opt;
    opt.bridges = &drawn;
    const ToolpathPlan plan = plan_toolpaths(job, opt);
    std::vector<std::string> square_cuts;
    for (const CutPath& p : plan.paths) {
        if (p.contour_id == static_cast<int>(SQUARE)) square_cuts.push_back(p.kerf_side);
        if (p.contour_id == static_cast<int>(WINDOW)) {
            EXPECT_EQ(p.role, "INSIDE") << "no ring of the window holds steel";
        }
    }
    EXPECT_EQ(square_cuts, std::vector<std::string>{"inside"});
}

// The leads the user set on a bridged window are those of every ring that
// cuts its scrap: their kind and length, none at all, and the start nearest
// the entry they chose. A round island held above and below.
TEST(BridgedScrap, TheWindowsLeadOverrideLeadsEveryRing) {
    const check::Analysis job =
        test::job({rect_corners_ring(0, 0, 10, 10), circle_ring(MIDDLE, 2.5, 96), circle_ring(MIDDLE, 1.5, 96)});
    const intake::Contour& window = (*job.contours)[WINDOW];
    const base::Pt centre = *geos::centroid(window.polygon());
    std::vector<geos::Geometry> strips;
    strips.push_back(geos::box(4.9, 2.0, 5.1, 8.0));
    struct Override {
        std::string name;
        leads::Override ov;
        std::string lead_type;
        double lead_in;  // its length; 0: none
        double lead_out;
    };
    const base::Pt entry{MIDDLE.x + 2.0, MIDDLE.y};  // right of the island, in the scrap
    const std::vector<Override> overrides{
        {"none", {{"mode", "none"}}, "none", 0.0, 0.0},
        {"a long straight lead", {{"mode", "straight"}, {"lin", 0.3}, {"lout", 0.05}}, "straight", 0.3, 0.05},
        {"a centre pierce", {{"mode", "center"}}, "center", -1.0, 0.04},
        {"an entry the user set", {{"mode", "auto"}, {"entry_rel", {entry.x - centre.x, entry.y - centre.y}}}, "arc",
         -1.0, 0.04},
    };
    for (const Override& o : overrides) {
        SCOPED_TRACE(o.name);
        PlanOptions opt;
        opt.bridges = &strips;
        opt.leads = leads::LeadSettings{};
        leads::Override ov = o.ov;
        ov["source"] = "arvix";
        ov["cx"] = centre.x;
        ov["cy"] = centre.y;
        ov["area"] = window.area;
        opt.lead_overrides = {ov};
        const ToolpathPlan plan = plan_toolpaths(job, opt);
        std::vector<const CutPath*> rings;
        for (const CutPath& p : plan.paths)
            if (p.bridged) rings.push_back(&p);
        ASSERT_EQ(rings.size(), 2u);
        for (const CutPath* p : rings) {
            EXPECT_EQ(p->lead_type, o.lead_type);
            EXPECT_EQ(p->lead_source, "arvix");
            if (o.lead_in >= 0.0) {
                EXPECT_NEAR(polyline_length(p->lead_in), o.lead_in, 1e-9);
            }
            EXPECT_NEAR(polyline_length(p->lead_out), o.lead_out, 1e-9);
        }
        EXPECT_EQ(plan.warnings, std::vector<std::string>{}) << "no lead is missing that the user did not leave off";
        if (o.ov.contains("entry_rel")) {
            const auto starts_near = [&](const CutPath* p) {
                return geos::distance(geos::point(*p->start()), geos::point(entry)) < 0.5;
            };
            EXPECT_EQ(std::count_if(rings.begin(), rings.end(), starts_near), 1);
        }
    }
}

// A window that is only marked is steel: the island in it is cut on its own
// and stops at its bridge, which keeps it to the steel around it.
TEST(BridgedScrap, AnIslandInAMarkedWindowStopsAtItsBridges) {
    auto contours = test::ranked(
        {rect_corners_ring(0, 0, 10, 10), circle_ring(MIDDLE, 2.5, 96), circle_ring(MIDDLE, 1.5, 96)});
    (*contours)[1].layer = "MARK";
    check::Analysis job;
    job.contours = contours;
    std::vector<geos::Geometry> strips;
    strips.push_back(geos::box(4.9, 6.0, 5.1, 7.0));
    PlanOptions opt;
    opt.bridges = &strips;
    const ToolpathPlan plan = plan_toolpaths(job, opt);
    const auto island = std::find_if(plan.paths.begin(), plan.paths.end(),
                                     [](const CutPath& p) { return p.contour_id == 2; });
    ASSERT_NE(island, plan.paths.end());
    EXPECT_TRUE(island->bridged);
    EXPECT_FALSE(island->closed);
    ASSERT_EQ(island->segments.size(), 1u);  // one run from one side of the strip round to the other
    const Points& run = island->segments[0];
    for (const Pt end : {run.front(), run.back()})
        EXPECT_NEAR(geos::distance(geos::point(end), strips[0]), KERF / 2.0, 1e-3);
    EXPECT_EQ(plan.paths.front().role, "MARK");
}

// A bridged ring of scrap a hair wider than the kerf between a round window
// and its island, the window drawn with coarser chords than the island: the
// torch centre's room is a sliver the chords pinch into dozens of pieces. It
// is cut in one pass along the slot, not pierced again for every piece, its
// kerf no farther into the steel than the chords stray.
TEST(BridgedScrap, ASlotAHairWiderThanTheKerfIsCutInOnePass) {
    const test::Points window = circle_ring(MIDDLE, 2.0, 96), island = circle_ring(MIDDLE, 2.0 - KERF - 5e-4, 400);
    std::vector<geos::Geometry> drawn;
    drawn.push_back(geos::box(6.5, 4.9, 7.5, 5.1));
    const check::Analysis job =
        check::analyze(test::ranked({rect_corners_ring(0, 0, 10, 10), window, island}), {}, rules::CutRules(), drawn);
    PlanOptions opt;
    opt.bridges = &drawn;
    const ToolpathPlan plan = plan_toolpaths(job, opt);
    EXPECT_EQ(std::count_if(plan.paths.begin(), plan.paths.end(), [](const CutPath& p) { return p.contour_id == 1; }),
              1);
    const geos::Geometry steel = geos::union_of(check::material_from_contours(*job.contours), joined(drawn));
    EXPECT_TRUE(geos::buffer(geos::intersection(kerf_bands(plan), steel), -2e-3).is_empty()) << "a cut eats into steel";
}

// An island's sharp tip 0.09 in from another island's edge: its mitred
// corner reaches past that island's kerf line, which the ring round both
// would not cut there, leaving a bump of scrap on the edge. Held half a kerf
// off, the corner's ring runs beside the kerf line, and after the island's
// own ring, which cuts it with the island on the torch's right (its square
// side): the tip tied to the plate is cut on the outer ring of the scrap,
// tied to a third island on a ring round both. Read back from the G-code,
// the kerf frees the island as drawn.
TEST(BridgedScrap, AKerfLineANeighboursMitreMeetsIsCutAllAlong) {
    struct Case {
        std::string name;
        std::vector<test::Points> rings;  // the plate, the window, the island, then the tip's
        base::Box strip;
        double kerf_line_y;  // of the island's edge facing the tip
        double way;          // along it with the island on the right: +1 left to right, -1 back
    };
    const test::Points plate = rect_corners_ring(0, 0, 10, 10), window = rect_corners_ring(2, 2, 8, 8);
    const std::vector<Case> cases{
        {"a tip tied to the plate",
         {plate, window, rect_corners_ring(3, 3, 7, 4.5), {{5, 4.59}, {5.3, 5.5}, {4.7, 5.5}, {5, 4.59}}},
         {4.95, 5.0, 5.05, 8.5},
         4.5 + KERF / 2,
         1},
        {"a tip tied to another island",
         {plate, window, rect_corners_ring(3, 5.5, 7, 7), {{5, 5.41}, {4.7, 4.5}, {5.3, 4.5}, {5, 5.41}},
          rect_corners_ring(3, 3, 7, 4)},
         {4.95, 3.5, 5.05, 5.0},
         5.5 - KERF / 2,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<geos::Geometry> drawn;
        drawn.push_back(geos::box(c.strip.x0, c.strip.y0, c.strip.x1, c.strip.y1));
        PlanOptions opt;
        opt.bridges = &drawn;
        opt.leads = leads::LeadSettings{};
        const zorncad::test_support::Interpreted run =
            zorncad::test_support::interpret(gcode::plan_to_gcode(plan_toolpaths(test::job(c.rings), opt)));

        std::vector<geos::Geometry> bands;
        for (const zorncad::test_support::Cut& cut : run.cuts)
            bands.push_back(geos::buffer(geos::line_string(cut.polyline()), KERF / 2.0));
        const geos::Geometry freed = geos::difference(geos::box(-1, -1, 11, 11), joined(bands));
        const geos::Geometry island = geos::polygon(c.rings[2]);
        int pieces_with_island = 0;
        for (const geos::GeomRef& piece : check::detail::_polys(freed)) {
            if (!geos::intersects(piece, island)) continue;
            ++pieces_with_island;
            // The file rounds each coordinate to 0.0001.
            EXPECT_LT(geos::difference(piece, geos::buffer(island, 5e-4)).area(), 1e-8) << "scrap left on the island";
        }
        EXPECT_EQ(pieces_with_island, 1);

        std::vector<double> ways;  // of the cuts along the kerf line where the tip faces it, in order
        for (const zorncad::test_support::Cut& cut : run.cuts) {
            const std::vector<base::Pt> pts = cut.polyline();
            for (std::size_t i = 1; i < pts.size(); ++i) {
                const base::Pt a = pts[i - 1], b = pts[i];
                const bool along = std::abs(a.y - c.kerf_line_y) < 5e-4 && std::abs(b.y - c.kerf_line_y) < 5e-4;
                if (along && std::min(a.x, b.x) < 4.99 && std::max(a.x, b.x) > 5.01) ways.push_back(b.x > a.x ? 1 : -1);
            }
        }
        ASSERT_FALSE(ways.empty()) << "no cut along the island's kerf line by the tip";
        EXPECT_EQ(ways.front(), c.way) << "the first cut along it has the island on its left";
    }
}

}  // namespace
