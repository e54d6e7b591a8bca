// Thin steel and narrow openings found by the opening at half the limit width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/narrow_checks.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

using test::rect_corners_ring;

constexpr double MW = 0.125, FLOOR = 0.0078125, MH = 0.135, KERF = 0.072;

std::vector<intake::Finding> webs(const intake::Points& outline, double kerf = KERF) {
    const ContourList job = test::ranked({outline});
    std::vector<intake::Finding> found;
    detail::_check_webs(job->at(0).polygon(), "part 1", MW, kerf, FLOOR, ContourTree(*job), found);
    return found;
}

// Two squares joined by a neck 0.05 wide: the small square hangs on by it.
const intake::Points DUMBBELL = {{0, 0},    {1, 0},      {1, 0.475},   {1.5, 0.475}, {1.5, 0.25}, {2, 0.25},
                                 {2, 0.75}, {1.5, 0.75}, {1.5, 0.525}, {1, 0.525},   {1, 1},      {0, 1}};

TEST(CheckWebs, WholePartTooThin) {
    const std::vector<intake::Finding> found = webs(rect_corners_ring(0, 0, 2, 0.1));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].status, "YELLOW");
    EXPECT_EQ(found[0].kind, "THIN_PART");
    EXPECT_EQ(found[0].message,
              "Entire part 1 is narrower than min web 0.125\" (2.00\" x 0.10\" at (1.00, 0.05)) - "
              "may burn away or warp.");
    EXPECT_DOUBLE_EQ(found[0].geom.area(), 0.2);
    EXPECT_EQ(found[0].contour_ids, std::vector<std::size_t>{0});
}

TEST(CheckWebs, SquareCornersAloneAreNoThinWeb) { EXPECT_TRUE(webs(rect_corners_ring(0, 0, 2, 1)).empty()); }

TEST(CheckWebs, NeckGivesWeakConnectionThenThinWeb) {
    // A kerf of 0.04 leaves the neck standing.
    const std::vector<intake::Finding> found = webs(DUMBBELL, 0.04);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, "WEAK_CONNECTION");
    // The section comes back a hair wider than the square (0.505): the
    // shrunk shape keeps a tip reaching into the neck. shapely agrees.
    EXPECT_EQ(found[0].message,
              "Section of part 1 0.51\" x 0.50\" at (1.75, 0.50) is held on only by steel narrower "
              "than 0.125\" (weak bridge/neck).");
    EXPECT_EQ(found[1].kind, "THIN_WEB");
    EXPECT_EQ(found[1].message,
              "Thin steel in part 1: 0.50\" x 0.05\" at (1.25, 0.50) narrower than 0.125\" - may "
              "burn through or distort.");
    EXPECT_NEAR(found[1].geom.area(), 0.024653660274623037, 1e-12);
    for (const intake::Finding& f : found) EXPECT_EQ(f.contour_ids, std::vector<std::size_t>{0});
}

TEST(CheckWebs, SteelNarrowerThanTheKerfIsLost) {
    struct Case {
        const char* name;
        intake::Points outline;
        std::vector<std::string> kinds;
        std::string message;  // of the last finding
    };
    const std::vector<Case> cases = {
        {"a whole part",
         rect_corners_ring(0, 0, 2, 0.04),
         {"LOST_PART"},
         "Entire part 1 is narrower than the kerf 0.072\" (2.00\" x 0.04\" at (1.00, 0.02)) - the kerf burns it away, "
         "it will be lost."},
        {"a neck, said once",
         DUMBBELL,
         {"WEAK_CONNECTION", "LOST_WEB"},
         "Steel in part 1: 0.50\" x 0.05\" at (1.25, 0.50) is narrower than the kerf 0.072\" - the kerf burns it "
         "away, it will be lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<intake::Finding> found = webs(c.outline);
        std::vector<std::string> kinds;
        for (const intake::Finding& f : found) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.back().status, "RED");
        EXPECT_EQ(found.back().message, c.message);
        EXPECT_EQ(found.back().contour_ids, std::vector<std::size_t>{0});
    }
}

TEST(CheckNotches, NotchesNarrowerThanTheKerfAreLost) {
    // A 4 x 2 plate with notches 0.04, 0.05 and 0.1 wide, 0.5 deep, up from its lower edge.
    const intake::Points plate = {{0, 0},    {1, 0}, {1, 0.5}, {1.04, 0.5}, {1.04, 0}, {2, 0}, {2, 0.5}, {2.05, 0.5},
                                  {2.05, 0}, {3, 0}, {3, 0.5}, {3.1, 0.5},  {3.1, 0},  {4, 0}, {4, 2},   {0, 2}};
    const ContourList job = test::ranked({plate});
    std::vector<intake::Finding> found;
    detail::_check_notches(job->at(0).polygon(), "part 1", 0.06, ContourTree(*job), found);
    std::vector<std::string> messages;
    for (const intake::Finding& f : found) {
        EXPECT_EQ(f.kind, "NARROW_NOTCH");
        EXPECT_EQ(f.contour_ids, std::vector<std::size_t>{0});
        messages.push_back(f.message);
    }
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Notch/slot in part 1 0.04\" x 0.50\" at (1.02, 0.25) is narrower than the kerf 0.060\" - "
                            "cannot be cut, will be lost.",
                            "Notch/slot in part 1 0.05\" x 0.50\" at (2.02, 0.25) is narrower than the kerf 0.060\" - "
                            "cannot be cut, will be lost.",
                        }));
}

// What one opening of the whole piece at half of `width` loses, the regions
// of at least FLOOR.
std::vector<geos::Geometry> lost_to_one_opening(const geos::GeomRef& piece, double width) {
    const geos::BufferStyle coarse{.quad_segs = 8};
    const geos::Geometry opened = geos::buffer(geos::buffer(piece, -width / 2, coarse), width / 2, coarse);
    const geos::Geometry gone = geos::difference(piece, geos::buffer(opened, 1e-06));
    std::vector<geos::Geometry> lost;
    for (const geos::GeomRef& g : detail::_polys(gone))
        if (g.area() >= FLOOR) lost.push_back(g.clone());
    return lost;
}

// The web check as one opening of the whole piece (and one more at the kerf),
// with no shortcut: the plain reading the faster check must agree with.
std::vector<intake::Finding> webs_by_one_opening(const geos::GeomRef& piece, double kerf, const ContourTree& contours) {
    const geos::BufferStyle coarse{.quad_segs = 8};
    const geos::Geometry opened = geos::buffer(geos::buffer(piece, -MW / 2, coarse), MW / 2, coarse);
    std::vector<intake::Finding> found;
    const auto add = [&](const char* kind, const std::string& message, const geos::GeomRef& g) {
        found.push_back({kind == std::string("LOST_WEB") ? "RED" : "YELLOW", kind, message, g.clone(),
                         contours.contours_at(g)});
    };
    std::vector<geos::GeomRef> sections = detail::_polys(opened);
    std::stable_sort(sections.begin(), sections.end(),
                     [](const geos::GeomRef& a, const geos::GeomRef& b) { return a.area() > b.area(); });
    for (std::size_t k = 1; k < sections.size(); ++k)
        add("WEAK_CONNECTION",
            "Section of part 1 " + detail::_describe(sections[k]) +
                " is held on only by steel narrower than 0.125\" (weak bridge/neck).",
            sections[k]);
    const std::vector<geos::Geometry> burnt = kerf > 0.0 ? lost_to_one_opening(piece, kerf) : std::vector<geos::Geometry>{};
    for (const geos::Geometry& g : burnt)
        add("LOST_WEB",
            "Steel in part 1: " + detail::_describe(g) + " is narrower than the kerf " + base::format_fixed(kerf, 3) +
                "\" - the kerf burns it away, it will be lost.",
            g);
    for (const geos::Geometry& g : lost_to_one_opening(piece, MW)) {
        if (std::any_of(burnt.begin(), burnt.end(), [&g](const geos::Geometry& b) { return geos::intersects(g, b); }))
            continue;
        add("THIN_WEB",
            "Thin steel in part 1: " + detail::_describe(g) + " narrower than 0.125\" - may burn through or distort.", g);
    }
    return found;
}

intake::Points round_hole(base::Pt c, double d) {
    intake::Points pts;
    for (int k = 0; k < 24; ++k) {
        const double a = 2 * std::numbers::pi * k / 24;
        pts.push_back({c.x + d / 2 * std::cos(a), c.y + d / 2 * std::sin(a)});
    }
    return pts;
}

// A plate pierced like a dot portrait: a 0.25 hex grid of holes 0.05 to 0.2
// across, so that webs run from wide to far below the minimum, with a tab
// hanging on a neck at its right.
std::vector<intake::Points> dot_plate(int cols, int rows) {
    const double pitch = 0.25, dy = pitch * std::sqrt(3.0) / 2, w = cols * pitch + 0.4, h = rows * dy + 0.4;
    std::vector<intake::Points> rings{
        {{0, 0}, {w, 0}, {w, h / 2 - 0.03}, {w + 0.4, h / 2 - 0.03}, {w + 0.4, h / 2 - 0.5},
         {w + 1.4, h / 2 - 0.5}, {w + 1.4, h / 2 + 0.5}, {w + 0.4, h / 2 + 0.5}, {w + 0.4, h / 2 + 0.03}, {w, h / 2 + 0.03},
         {w, h}, {0, h}}};
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const double d = 0.05 + 0.15 * (0.5 + 0.5 * std::sin(0.9 * col + 0.4 * row) * std::cos(0.5 * row));
            rings.push_back(round_hole({0.3 + col * pitch + (row % 2) * pitch / 2, 0.25 + row * dy}, d));
        }
    return rings;
}

// A 12 x 9 plate of 20 x 15 slots 0.3 x 0.45 at a pitch of 0.6, the webs
// between them 0.3 wide; each slot named is moved right by its shift,
// pinching the web at its right.
std::vector<intake::Points> pinched_plate(const std::vector<std::tuple<int, int, double>>& moved) {
    std::vector<intake::Points> rings{rect_corners_ring(0, 0, 12, 9)};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            double shift = 0.0;
            for (const auto& [mi, mj, by] : moved)
                if (mi == i && mj == j) shift = by;
            const double x = 0.15 + 0.6 * i + shift, y = 0.15 + 0.6 * j;
            rings.push_back(rect_corners_ring(x, y, x + 0.3, y + 0.45));
        }
    return rings;
}

TEST(CheckWebs, ManyHolesFindWhatOneOpeningOfTheWholePieceFinds) {
    // Big enough to be worked on in pieces; small enough for one opening.
    // Without a kerf the opening at MW alone; with one, the steel narrower
    // than the kerf is looked for near the thin webs, and must come out as
    // one opening of the whole piece at the kerf finds it: on the dot plates
    // the thin webs reach over most of it, on the slotted plate a few webs
    // are pinched, two of them one above the other, to below the kerf (0.06) or
    // only below MW (0.1).
    struct Case {
        std::string name;
        std::vector<intake::Points> rings;
        double kerf;
    };
    const std::vector<std::tuple<int, int, double>> pinches = {
        {0, 0, 0.24}, {5, 7, 0.24}, {5, 8, 0.24}, {12, 3, 0.2}, {18, 14, 0.24}, {9, 10, 0.2}};
    const std::vector<Case> cases = {
        {"dots 8 x 6", dot_plate(8, 6), 0.0},     {"dots 40 x 30", dot_plate(40, 30), 0.0},
        {"dots 8 x 6, kerf", dot_plate(8, 6), KERF}, {"dots 20 x 15, kerf", dot_plate(20, 15), KERF},
        {"slots, kerf", pinched_plate(pinches), KERF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double kerf = c.kerf;
        const ContourList job = test::ranked(c.rings);
        const geos::Geometry piece = material_from_contours(*job);
        ASSERT_EQ(piece.type(), geos::GeomType::Polygon);
        const ContourTree tree(*job);
        std::vector<intake::Finding> ours;
        detail::_check_webs(piece, "part 1", MW, kerf, FLOOR, tree, ours);
        std::vector<intake::Finding> theirs = webs_by_one_opening(piece, kerf, tree);
        const auto key = [](const intake::Finding& f) { return std::tie(f.kind, f.message, f.contour_ids); };
        const auto by_key = [&](const intake::Finding& a, const intake::Finding& b) { return key(a) < key(b); };
        std::sort(ours.begin(), ours.end(), by_key);
        std::sort(theirs.begin(), theirs.end(), by_key);
        ASSERT_EQ(ours.size(), theirs.size());
        EXPECT_GT(ours.size(), 3u);
        const bool burns = std::any_of(ours.begin(), ours.end(), [](const intake::Finding& f) { return f.kind == "LOST_WEB"; });
        EXPECT_EQ(burns, kerf > 0.0);
        for (std::size_t k = 0; k < ours.size(); ++k) {
            EXPECT_EQ(key(ours[k]), key(theirs[k])) << ours[k].message << " / " << theirs[k].message;
            // The same region but for the buffers' simplification of their
            // input, which depends on where each ring starts.
            EXPECT_LT(geos::sym_difference(ours[k].geom, theirs[k].geom).area(), 1e-4) << ours[k].message;
        }
    }
}

TEST(CheckVoid, WordingByHowNarrowTheWholeOpeningIs) {
    struct Case {
        intake::Points hole;
        std::vector<std::string> kinds;
        std::string message;  // of the first finding
    };
    intake::Points notched = {{0, 0}, {1, 0}, {1, 0.475}, {1.5, 0.475}, {1.5, 0.525}, {1, 0.525}, {1, 1}, {0, 1}};
    const std::vector<Case> cases = {
        {rect_corners_ring(0, 0, 1, 0.05),
         {"NARROW_HOLE"},
         "Hole/slot in part 1 1.00\" x 0.05\" at (0.50, 0.03) is narrower than the kerf 0.072\" - cannot be cut, "
         "will be lost."},
        {rect_corners_ring(0, 0, 1, 0.1),
         {"NARROW_HOLE"},
         "Hole/slot in part 1 1.00\" x 0.10\" at (0.50, 0.05) is narrower than min hole 0.135\" - may not cut cleanly."},
        {rect_corners_ring(0, 0, 1, 1), {}, ""},
        // Its 9.5 degree corner is no narrow gap: the kerf rounds it off.
        {{{0, 0}, {3, 0}, {0, 0.5}}, {}, ""},
        {notched,
         {"NARROW_GAP"},
         "Narrow gap in part 1 0.50\" x 0.05\" at (1.25, 0.50) is under 0.135\" - detail may be lost or bridge across."},
    };
    for (const Case& c : cases) {
        // The opening as the hole of a plate: the findings name the hole outline.
        const ContourList job = test::ranked({rect_corners_ring(-5, -5, 5, 5), c.hole});
        std::vector<intake::Finding> found;
        detail::_check_void(job->at(1).polygon(), "part 1", MH, KERF, ContourTree(*job), found);
        std::vector<std::string> kinds;
        for (const intake::Finding& f : found) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.message;
        if (found.empty()) continue;
        EXPECT_EQ(found[0].status, "YELLOW");
        EXPECT_EQ(found[0].message, c.message);
        EXPECT_EQ(found[0].contour_ids, std::vector<std::size_t>{1});
    }
}

// A wedge of apex angle `degrees` and sides 2 long, its apex at the origin.
intake::Points wedge(double degrees) {
    const double half = degrees / 2 * std::numbers::pi / 180;
    return {{0, 0}, {2 * std::cos(half), -2 * std::sin(half)}, {2 * std::cos(half), 2 * std::sin(half)}};
}

// A square (0, 0) to (1, 1) with a `w` wide strip `length` long off its
// right side, mid-height: a finger of steel, or a slot of an opening.
intake::Points square_with_strip(double w, double length) {
    return {{0, 0}, {1, 0}, {1, 0.5 - w / 2}, {1 + length, 0.5 - w / 2}, {1 + length, 0.5 + w / 2}, {1, 0.5 + w / 2},
            {1, 1}, {0, 1}};
}

// A 4 x 2 plate with one notch up from its lower edge, mid-width: a V of
// apex angle `degrees` 0.5 deep, or (with a width) a slot `depth` deep.
intake::Points notched_plate(double degrees, double w = 0, double depth = 0.5) {
    const double half = w > 0 ? w / 2 : depth * std::tan(degrees / 2 * std::numbers::pi / 180);
    intake::Points plate{{0, 0}, {2 - half, 0}};
    if (w > 0) plate.push_back({2 - half, depth});
    plate.push_back({w > 0 ? 2 + half : 2.0, depth});
    plate.insert(plate.end(), {{2 + half, 0}, {4, 0}, {4, 2}, {0, 2}});
    return plate;
}

// The tip of a sharp corner is narrow only at its point: no check names it,
// whether it is a spike of steel, the corner of an opening or a V cut into an
// outline. A slot, a notch or a finger keeps its width over its length, a
// neck widens on both sides of its waist: they are named, narrower than the
// kerf or not.
TEST(NarrowChecks, SharpCornersAreNoNarrowRegionsButSlotsAre) {
    enum class Check { Webs, Void, Notches };
    struct Case {
        std::string name;
        Check check;
        intake::Points outline;
        std::vector<std::string> kinds;
        std::vector<intake::Points> holes{};
    };
    std::vector<Case> cases;
    for (const double degrees : {8.0, 15.0, 22.0, 30.0, 40.0}) {
        const std::string angle = std::to_string(static_cast<int>(degrees)) + " degrees";
        // A spike of steel 1 long on the square's right side.
        const double h = std::tan(degrees / 2 * std::numbers::pi / 180);
        const intake::Points spike{{0, 0}, {1, 0}, {1, 0.5 - h}, {2, 0.5}, {1, 0.5 + h}, {1, 1}, {0, 1}};
        cases.push_back({"steel spike, " + angle, Check::Webs, spike, {}});
        cases.push_back({"corner of a hole, " + angle, Check::Void, wedge(degrees), {}});
        cases.push_back({"V notch, " + angle, Check::Notches, notched_plate(degrees), {}});
    }
    for (const double w : {0.04, 0.05, 0.1})
        for (const double length : {0.3, 0.6}) {
            const std::string size = base::format_fixed(w, 2) + " x " + base::format_fixed(length, 1);
            cases.push_back(
                {"finger, " + size, Check::Webs, square_with_strip(w, length), {w < KERF ? "LOST_WEB" : "THIN_WEB"}});
            cases.push_back({"slot off a hole, " + size, Check::Void, square_with_strip(w, length), {"NARROW_GAP"}});
            if (w < 0.06)
                cases.push_back({"slot notch, " + size, Check::Notches, notched_plate(0, w, length), {"NARROW_NOTCH"}});
        }
    // Steel 0.1 wide between two round holes, widening away from its
    // waist on both sides: no corner.
    cases.push_back({"web between round holes", Check::Webs, rect_corners_ring(0, 0, 3, 2), {"THIN_WEB"},
                     {round_hole({1, 1}, 0.9), round_hole({2, 1}, 0.9)}});
    for (const Case& c : cases) {
        std::vector<intake::Points> rings{c.outline};
        rings.insert(rings.end(), c.holes.begin(), c.holes.end());
        if (c.check == Check::Void) rings.insert(rings.begin(), rect_corners_ring(-5, -5, 5, 5));
        const ContourList job = test::ranked(rings);
        const ContourTree tree(*job);
        std::vector<intake::Finding> found;
        if (c.check == Check::Webs)
            detail::_check_webs(material_from_contours(*job), "part 1", MW, KERF, FLOOR, tree, found);
        if (c.check == Check::Void) detail::_check_void(job->at(1).polygon(), "part 1", MH, KERF, tree, found);
        if (c.check == Check::Notches) detail::_check_notches(job->at(0).polygon(), "part 1", 0.06, tree, found);
        std::vector<std::string> kinds;
        for (const intake::Finding& f : found) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

// A slit tapering to points, wide enough for a torch line at its middle only:
// the kerf of that line never reaches the ends, each named lost where it lies
// (a slit cut on its line is burnt out whole, nothing lost).
TEST(CheckVoid, TaperedSlitLosesTheEndsTheKerfCannotReach) {
    for (const std::string side : {"", "on-line"}) {
        const std::shared_ptr<std::vector<intake::Contour>> job =
            test::ranked({rect_corners_ring(-5, -5, 5, 5), {{0, 0}, {0.25, 0.05}, {0.5, 0}, {0.25, -0.05}}});
        job->at(1).kerf_override = side;
        std::vector<intake::Finding> found;
        detail::_check_void(job->at(1).polygon(), "part 1", MH, KERF, ContourTree(*job), found);
        ASSERT_FALSE(found.empty()) << side;
        EXPECT_TRUE(found[0].message.ends_with("is narrower than min hole 0.135\" - may not cut cleanly.")) << found[0].message;
        std::vector<double> ends;
        for (std::size_t k = 1; k < found.size(); ++k) {
            EXPECT_TRUE(found[k].message.ends_with("is narrower than the kerf 0.072\" - cannot be cut, will be lost."))
                << found[k].message;
            EXPECT_EQ(found[k].contour_ids, std::vector<std::size_t>{1});
            ends.push_back(geos::point_on_surface(found[k].geom)->x);
        }
        std::sort(ends.begin(), ends.end());
        if (!side.empty()) {
            EXPECT_TRUE(ends.empty());
            continue;
        }
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_LT(ends[0], 0.1);
        EXPECT_GT(ends[1], 0.4);
    }
}

TEST(CheckVoid, OpeningInNoHoleOutlineNamesNoContour) {
    const ContourList job = test::ranked({rect_corners_ring(-5, -5, 5, 5)});
    std::vector<intake::Finding> found;
    detail::_check_void(geos::polygon(rect_corners_ring(0, 0, 1, 0.05)), "part 1", MH, KERF, ContourTree(*job), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].contour_ids.empty());
}

}  // namespace
}  // namespace torvex::check
