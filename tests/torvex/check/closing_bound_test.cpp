// The bounds that let the notch check pass over an outline and the web check
// over a part: they may say "may" of one whose closing gains nothing or whose
// opening loses nothing, never "nothing" of one whose closing gains, or whose
// opening loses, a region worth naming, nor of one whose opening falls apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "geom/regions/opening.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/closing_bound.h"
#include "torvex/check/corner_tips.h"
#include "torvex/check/narrow_checks.h"
#include "torvex/check/steel.h"
#include "../job_fixtures.h"

namespace torvex::check {
namespace {

constexpr double KERF = 0.06, R = KERF / 2, LEAST = KERF * KERF / 4;

// The largest region the closing of the outline by R gains, as the notch check works it out.
double largest_gain(const std::vector<base::Pt>& ring) {
    const geos::Geometry outline = geos::polygon(ring);
    const geos::Geometry closed = geos::buffer(geos::buffer(outline, R), -R);
    const geos::Geometry gained = geos::difference(closed, geos::buffer(outline, 1e-6));
    double most = 0.0;
    for (const geos::GeomRef& g : detail::_polys(gained)) most = std::max(most, g.area());
    return most;
}

// Whether the bound says the closing by R may gain a region of LEAST.
bool closing_may_gain(const std::vector<base::Pt>& ring) {
    const std::optional<std::vector<base::Box>> places = detail::_closing_gain_places(ring, R, LEAST);
    return !places || !places->empty();
}

// A star of `points` corners at random angles and radii: sharp and blunt,
// inner and outer corners, close together and far apart.
std::vector<base::Pt> random_star(std::mt19937& rng, int points, double radius) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int i = 0; i < points; ++i) angles.push_back(2 * std::numbers::pi * unit(rng));
    std::sort(angles.begin(), angles.end());
    std::vector<base::Pt> ring;
    for (double a : angles) {
        const double r = radius * (0.3 + 0.7 * unit(rng));
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

TEST(ClosingBound, NeverPassesOverAnOutlineWhoseClosingGainsARegionWorthNaming) {
    std::mt19937 rng(20261220);
    int gaining = 0, passed_over = 0;
    for (int shape = 0; shape < 400; ++shape) {
        const int points = 5 + shape % 40;
        const double radius = 0.05 + 0.01 * (shape % 30);
        const std::vector<base::Pt> ring = random_star(rng, points, radius);
        if (!geos::polygon(ring).is_valid()) continue;
        const bool may = closing_may_gain(ring);
        if (largest_gain(ring) >= LEAST) {
            ++gaining;
            EXPECT_TRUE(may) << "shape " << shape << ": " << geos::polygon(ring).wkt();
        } else if (!may) {
            ++passed_over;
        }
    }
    // Both sides of the bound were tried.
    EXPECT_GT(gaining, 20);
    EXPECT_GT(passed_over, 20);
}

TEST(ClosingBound, NeverPassesOverAnInnerCornerSharpEnoughToGainARegionWorthNaming) {
    // A V cut 0.3 deep into the top of a unit square, as sharp as `degrees`
    // at its bottom: the closing fills its bottom, over the least notch once
    // sharper than about 53 degrees.
    int gaining = 0;
    for (double degrees = 20; degrees <= 90; degrees += 2.5) {
        const double half = 0.3 * std::tan(degrees / 2 * std::numbers::pi / 180);
        const std::vector<base::Pt> ring = {{0, 0}, {1, 0}, {1, 1}, {0.5 + half, 1}, {0.5, 0.7}, {0.5 - half, 1}, {0, 1}, {0, 0}};
        const bool may = closing_may_gain(ring);
        if (largest_gain(ring) < LEAST) continue;
        ++gaining;
        EXPECT_TRUE(may) << degrees << " degrees";
    }
    EXPECT_GT(gaining, 5);
}

// Notch/slot findings of a 6 x 3 plate with the given slots up from its
// lower edge, each {x, width, depth}.
std::vector<std::string> notches_of(const std::vector<std::array<double, 3>>& slots) {
    intake::Points plate = {{0, 0}};
    for (const auto& s : slots) {
        plate.push_back({s[0], 0});
        plate.push_back({s[0], s[2]});
        plate.push_back({s[0] + s[1], s[2]});
        plate.push_back({s[0] + s[1], 0});
    }
    for (const base::Pt p : {base::Pt{6, 0}, base::Pt{6, 3}, base::Pt{0, 3}}) plate.push_back(p);
    const ContourList job = test::ranked({plate});
    std::vector<intake::Finding> found;
    detail::_check_notches(job->at(0).polygon(), "part 1", KERF, ContourTree(*job), found);
    std::vector<std::string> messages;
    for (const intake::Finding& f : found) messages.push_back(f.message);
    return messages;
}

TEST(ClosingBound, NotchCheckStillFindsSlotsJustNarrowerThanTheKerf) {
    const std::string lost = " is narrower than the kerf 0.060\" - cannot be cut, will be lost.";
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> slots;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"just under the kerf", {{3, 0.059, 0.4}}, {"Notch/slot in part 1 0.06\" x 0.40\" at (3.03, 0.20)" + lost}},
        {"just over the kerf", {{3, 0.061, 0.4}}, {}},
        {"one of each, side by side",
         {{2, 0.061, 0.4}, {2.2, 0.059, 0.4}},
         {"Notch/slot in part 1 0.06\" x 0.40\" at (2.23, 0.20)" + lost}},
        {"the shallowest slot named", {{4, 0.059, 0.035}}, {"Notch/slot in part 1 0.06\" x 0.03\" at (4.03, 0.02)" + lost}},
        {"a short slot far from the rest of a large plate",
         {{5.5, 0.05, 0.08}},
         {"Notch/slot in part 1 0.05\" x 0.08\" at (5.53, 0.04)" + lost}},
    };
    for (const Case& c : cases) EXPECT_EQ(notches_of(c.slots), c.found) << c.name;
}

// The notches the check names in an outline, worked out from the closing of
// the whole outline: the regions it gains of LEAST or more that are no
// corner's tip, each described.
std::vector<std::string> notches_named_by_whole_closing(const geos::GeomRef& outline) {
    const geos::Geometry closed = geos::buffer(geos::buffer(outline, R), -R);
    const geos::Geometry gained = geos::difference(closed, geos::buffer(outline, 1e-6));
    const auto outside = [&closed](const base::Box& b) {
        return geos::difference(geos::box(b.x0, b.y0, b.x1, b.y1), geos::clip_by_box(closed, b));
    };
    std::vector<std::string> named;
    for (const geos::GeomRef& g : detail::_polys(gained))
        if (g.area() >= LEAST && !detail::_is_corner_tip(g, outside)) named.push_back(detail::_describe(g));
    return named;
}

// A 6 x 3 plate with cuts up from its lower edge at random places, some
// close together: V notches blunt and sharp, slots narrower and wider than
// the kerf, slots that taper to a point, and spikes of steel down from it.
intake::Points randomly_notched_plate(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    intake::Points plate = {{0, 0}};
    for (double x = 0.2 + 0.5 * unit(rng); x < 5.5; x += 0.05 + 0.6 * unit(rng)) {
        const int kind = static_cast<int>(4 * unit(rng));
        const double depth = kind == 3 ? -(0.1 + 0.4 * unit(rng)) : 0.02 + 0.4 * unit(rng);
        const double top = kind == 0 || kind == 3
                               ? 2 * std::fabs(depth) * std::tan((5 + 45 * unit(rng)) * std::numbers::pi / 180)
                               : 0.03 + 0.07 * unit(rng);
        const double bottom = kind == 1 ? top : kind == 2 ? top * 0.3 * unit(rng) : 0.0;
        plate.push_back({x, 0});
        plate.push_back({x + (top - bottom) / 2, depth});
        if (bottom > 0.0) plate.push_back({x + (top + bottom) / 2, depth});
        plate.push_back({x + top, 0});
        x += top;
    }
    for (const base::Pt p : {base::Pt{6, 0}, base::Pt{6, 3}, base::Pt{0, 3}}) plate.push_back(p);
    return plate;
}

// The web check's limits for a 10 gauge plate: half its min web, and the least
// thin region named.
constexpr double WEB_R = 0.1681 / 2, WEB_LEAST = 2 * WEB_R * WEB_R;

// What the web check's opening of the polygon by WEB_R keeps and loses.
struct Opening {
    double largest_lost = 0.0;
    std::size_t sections = 0;
};

Opening opening_of(const geos::GeomRef& poly) {
    const zorncad::geom::Opened open = zorncad::geom::open_polygon(poly, WEB_R);
    Opening out{0.0, open.sections.size()};
    for (const geos::Geometry& g : open.lost) out.largest_lost = std::max(out.largest_lost, g.area());
    return out;
}

// Whether the bound holds for the polygon: it says "may" of every opening
// that loses a region worth naming, and of every one that falls apart or
// keeps nothing. Counts which of its answers were tried.
struct BoundTally {
    int losing = 0, splitting = 0, passed_over = 0;
};

void expect_bound_holds(const geos::GeomRef& poly, BoundTally& tally, const std::string& name) {
    const detail::OpeningBound bound = detail::_opening_bound(poly, WEB_R, WEB_LEAST);
    const Opening open = opening_of(poly);
    if (open.largest_lost >= WEB_LEAST) {
        ++tally.losing;
        EXPECT_TRUE(bound.may_lose) << name << ": " << poly.wkt();
    }
    if (open.sections != 1) {
        ++tally.splitting;
        EXPECT_TRUE(bound.may_split) << name << ": " << poly.wkt();
    }
    if (!bound.may_lose && !bound.may_split) ++tally.passed_over;
}

std::vector<base::Pt> moved(std::vector<base::Pt> ring, double dx, double dy) {
    for (base::Pt& p : ring) p = {p.x + dx, p.y + dy};
    return ring;
}

TEST(OpeningBound, NeverPassesOverAPartWithThinSteelOrOneThatFallsApart) {
    // Stars with up to three star-shaped holes, from slivers to plates whose
    // holes come near each other and the outline.
    std::mt19937 rng(20261221);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    BoundTally tally;
    for (int shape = 0; shape < 600; ++shape) {
        const double radius = 0.1 + 0.05 * (shape % 40);
        const std::vector<base::Pt> outline = random_star(rng, 5 + shape % 30, radius);
        std::vector<std::vector<base::Pt>> holes;
        for (int h = 0; h < shape % 4; ++h) {
            const double a = 2 * std::numbers::pi * unit(rng), d = 0.25 * radius * unit(rng);
            holes.push_back(moved(random_star(rng, 4 + shape % 9, 0.2 * radius), d * std::cos(a), d * std::sin(a)));
        }
        const geos::Geometry poly = geos::polygon(outline, holes);
        if (!poly.is_valid()) continue;
        expect_bound_holds(poly, tally, "shape " + std::to_string(shape));
    }
    // Every answer was tried.
    EXPECT_GT(tally.losing, 100);
    EXPECT_GT(tally.splitting, 20);
    EXPECT_GT(tally.passed_over, 5);
}

TEST(OpeningBound, NeverPassesOverANeckOrAWebJustUnderTheOpening) {
    // Two squares joined by a neck of the width given, as long as `length`,
    // and a plate whose round hole leaves a web of the width given to its
    // edge: both sides of twice WEB_R.
    BoundTally tally;
    for (double width = 0.12; width <= 0.22; width += 0.005)
        for (double length : {0.0, 0.02, 0.1, 0.5}) {
            const double y0 = 0.5 - width / 2, y1 = 0.5 + width / 2, x1 = 1 + length;
            const std::vector<base::Pt> dumbbell = {{0, 0},      {1, 0},      {1, y0}, {x1, y0}, {x1, 0}, {x1 + 1, 0},
                                                    {x1 + 1, 1}, {x1, 1},     {x1, y1}, {1, y1},  {1, 1},  {0, 1},
                                                    {0, 0}};
            expect_bound_holds(geos::polygon(dumbbell), tally, "neck " + std::to_string(width) + " x " +
                                                                   std::to_string(length));
        }
    for (double web = 0.12; web <= 0.22; web += 0.005) {
        std::vector<base::Pt> hole;
        for (int k = 0; k < 64; ++k) {
            const double a = 2 * std::numbers::pi * k / 64;
            hole.push_back({1 + 0.5 * std::cos(a), 0.5 + web + 0.5 * std::sin(a)});
        }
        hole.push_back(hole.front());
        const std::vector<base::Pt> plate = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
        expect_bound_holds(geos::polygon(plate, std::vector<std::vector<base::Pt>>{hole}), tally, "web " + std::to_string(web));
    }
    // A sliver of a clipart's outline a trillionth of an inch across, whose
    // corners turn by rounding noise: nothing of it is kept.
    const std::vector<base::Pt> sliver = {{0x1.bc4dff6437898p-1, 0x1.61d71d9c380fbp+0},
                                          {0x1.bc4dff6437896p-1, 0x1.61d71d9c380fbp+0},
                                          {0x1.bc4dff6438febp-1, 0x1.61d71d9c386bdp+0},
                                          {0x1.bc4dff6437898p-1, 0x1.61d71d9c380fbp+0}};
    expect_bound_holds(geos::polygon(sliver), tally, "sliver");
    EXPECT_GT(tally.splitting, 10);
    EXPECT_GT(tally.losing, 10);
    EXPECT_GT(tally.passed_over, 5);
}

// Whether the web check names thin steel in the polygon, worked out from the
// opening of the whole: a region it loses of WEB_LEAST or more that is no
// corner's tip. `lost_any` tells whether it loses one of that size at all.
bool thin_steel_by_whole_opening(const geos::GeomRef& poly, bool& lost_any) {
    const geos::Geometry opened = zorncad::geom::opening(poly, WEB_R);
    const geos::Geometry lost = zorncad::geom::lost_to_opening(poly, opened);
    const auto kept = [&opened](const base::Box& b) { return geos::clip_by_box(opened, b); };
    lost_any = false;
    for (const geos::GeomRef& g : detail::_polys(lost)) {
        if (g.area() < WEB_LEAST) continue;
        lost_any = true;
        if (!detail::_is_corner_tip(g, kept)) return true;
    }
    return false;
}

TEST(OpeningBound, NotchAndWebChecksNameWhatTheWholePartNames) {
    // Cuts close together leave thin webs between them, V notches and spikes
    // sharp corners: the checks look near the places their bounds give, and
    // close or open the whole part only where a region may be named there.
    std::mt19937 rng(20261222);
    int with_notches = 0, notch_tips_only = 0, thin = 0, web_tips_only = 0;
    for (int shape = 0; shape < 150; ++shape) {
        const ContourList job = test::ranked({randomly_notched_plate(rng)});
        const geos::Geometry part = job->at(0).polygon();
        if (!part.is_valid()) continue;
        const ContourTree tree(*job);
        std::vector<intake::Finding> found;
        detail::_check_notches(part, "part 1", KERF, tree, found);
        std::vector<std::string> notches;
        for (const intake::Finding& f : found) notches.push_back(detail::_describe(f.geom));
        const std::vector<std::string> expected_notches = notches_named_by_whole_closing(part);
        EXPECT_EQ(notches, expected_notches) << "shape " << shape << ": " << part.wkt();
        if (!expected_notches.empty()) ++with_notches;
        else if (largest_gain(part.exterior().coords()) >= LEAST) ++notch_tips_only;

        found.clear();
        detail::_check_webs(part, "part 1", 2 * WEB_R, KERF, WEB_LEAST, tree, found);
        const bool named = std::any_of(found.begin(), found.end(), [](const intake::Finding& f) {
            return f.kind == "THIN_WEB" || f.kind == "LOST_WEB";
        });
        bool lost_any = false;
        const bool expected_thin = thin_steel_by_whole_opening(part, lost_any);
        EXPECT_EQ(named, expected_thin) << "shape " << shape << ": " << part.wkt();
        if (expected_thin) ++thin;
        else if (lost_any) ++web_tips_only;
    }
    // Both answers of each were tried, the second where the regions worth
    // a look are all the tips of corners.
    EXPECT_GT(with_notches, 30);
    EXPECT_GT(notch_tips_only, 10);
    EXPECT_GT(thin, 20);
    EXPECT_GT(web_tips_only, 10);
}

}  // namespace
}  // namespace torvex::check
