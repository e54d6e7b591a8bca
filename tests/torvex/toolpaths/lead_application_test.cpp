// Which lead a cut gets, and how it is written onto the cut path.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "torvex/plan_fixtures.h"
#include "torvex/toolpaths/lead_application.h"

namespace {

using namespace torvex;
using namespace torvex::toolpaths;
using leads::LeadChoice;
using leads::LeadSettings;

// It has no segments, so start() would be empty; the functions under test take the cut's start as
// an argument and write the leads around it.
CutPath blank() { return CutPath{1, 0, "INSIDE", 1, "inside", {}, true, 0.0}; }

// A hole ring (a circle of the given radius) starting at its rightmost point.
Points hole_ring(double r) {
    Points ring = test::circle_ring({0, 0}, r, 128);
    // Repeating the first point closes the ring. Its flat sides lie slightly inside the circle, so
    // the room within is r times cos(pi / 128), not r.
    ring.push_back(ring.front());
    return ring;
}

TEST(ApplySideLeads, CentrePierceFittingAndOutsideLeads) {
    LeadSettings L;
    struct Case {
        double radius;
        double cpb;
        bool fit;
        const char* type;
        std::size_t lead_out_points;
    };
    // A limit of 0 turns the centre pierce off, which lets the 0.03 rows reach the fitting. The
    // second radius is enlarged by the cosine so that the inscribed circle is 0.375 across,
    // showing that a hole at the limit still counts as small.
    const Case cases[] = {
        {0.15, 0.375, true, "center", 0},                                          // 0.3 across: pierced in the middle
        {0.375 / 2 / std::cos(3.14159265358979 / 128), 0.375, true, "center", 0},  // exactly at the limit
        {0.2, 0.375, true, "arc", 2},                                              // 0.4 across: not
        {0.03, 0.0, true, "none", 2},  // lead-in 0.015 < 0.02 dropped; lead-out 0.015 kept
        {0.03, 0.0, false, "arc", 2},  // unfitted: full lengths
    };
    for (const Case& c : cases) {
        L.center_pierce_below = c.cpb;
        L.fit_holes = c.fit;
        CutPath cp = blank();
        const Points ring = hole_ring(c.radius);
        // The cut starts at ring[0], which is (r, 0), and heads for ring[1]; {-1, 0} points from
        // there to the middle of the hole, where the scrap is.
        detail::_apply_side_leads(cp, ring, ring[0], ring[1], {-1, 0}, L, true);
        EXPECT_EQ(cp.lead_type, c.type) << c.radius;
        EXPECT_EQ(cp.lead_out.size(), c.lead_out_points) << c.radius;
        // The lead-in must end, and the lead-out begin, on the very start point, or the torch path
        // would have a gap. Either may be empty, when it was dropped or the hole is pierced in its
        // middle.
        if (!cp.lead_in.empty()) {
            EXPECT_EQ(cp.lead_in.back(), ring[0]);
        }
        if (!cp.lead_out.empty()) {
            EXPECT_EQ(cp.lead_out.front(), ring[0]);
        }
        // A quarter arc of radius 0.1 begins 0.1 back along the cut and 0.1 into the scrap, hence
        // 0.1 times the root of 2 from the start. That lies outside this hole, so the length was
        // indeed not fitted.
        if (c.radius == 0.03 && !c.fit) {
            EXPECT_NEAR(std::hypot(cp.lead_in[0].x - 0.03, cp.lead_in[0].y), 0.1 * std::sqrt(2.0), 1e-9);
        }
    }
    // With a lead-in of zero the type is "none", yet the lead-out is still written, 0.06 straight
    // into the scrap. This outside cut passes an empty ring, as there is no hole to measure, and
    // plain settings leave the source empty.
    LeadSettings outside;
    outside.out_in = 0.0;
    CutPath cp = blank();
    detail::_apply_side_leads(cp, {}, {0, 0}, {1, 0}, {0, -1}, outside, false);
    EXPECT_EQ(cp.lead_type, "none");
    EXPECT_EQ(cp.lead_out, (Points{{0, 0}, {0, -0.06}}));
    EXPECT_EQ(cp.lead_source, "");
}

TEST(ApplyChoice, ModesAndHoleCaps) {
    const LeadSettings L;
    const Points ring = hole_ring(0.3);  // inscribed radius about 0.3
    struct Case {
        LeadChoice ch;
        const char* type;
        double lin;  // polyline length of the lead-in (arc: its radius)
        double lout;
    };
    // With room of 0.3 the arc is capped at half, 0.15, but a straight lead keeps its 0.2. Lengths
    // of 0.01 and 0.005 are dropped, and without its lead-in a cut becomes "none" while its 0.04
    // lead-out stays. Mode "none" ignores both lengths. A centre lead runs the whole 0.3 from the
    // given point whatever its length says; lacking that point, it falls back to a straight one.
    const Case cases[] = {
        {{"arc", 0.2, 0.2, 0.0, {}, {}, "manual", "r"}, "arc", 0.15, 0.15},
        {{"straight", 0.2, 0.01, 0.0, {}, {}, "ai", ""}, "straight", 0.2, 0.0},
        {{"straight", 0.005, 0.04, 0.0, {}, {}, "ai", ""}, "none", 0.0, 0.04},
        {{"none", 0.2, 0.2, 0.0, {}, {}, "arvix", "why"}, "none", 0.0, 0.0},
        {{"center", 0.2, 0.0, 0.0, {}, Pt{0, 0}, "manual", ""}, "center", 0.3, 0.0},
        {{"center", 0.2, 0.0, 0.0, {}, {}, "manual", ""}, "straight", 0.2, 0.0},
    };
    for (const Case& c : cases) {
        CutPath cp = blank();
        detail::_apply_choice(cp, ring, ring[0], ring[1], {-1, 0}, c.ch, true, L);
        EXPECT_EQ(cp.lead_type, c.type) << c.ch.mode;
        double lin = polyline_length(cp.lead_in);
        // A quarter arc is pi / 2 times its radius long, so 0.15 measures about 0.236 before this
        // division.
        if (cp.lead_type == "arc") lin /= std::acos(-1.0) / 2;
        EXPECT_NEAR(lin, c.lin, 0.003) << c.ch.mode;
        EXPECT_NEAR(polyline_length(cp.lead_out), c.lout, 0.003) << c.ch.mode;
        // Source and reason are copied even where no lead results, so the path still tells who
        // chose that.
        EXPECT_EQ(cp.lead_source, c.ch.source);
        EXPECT_EQ(cp.lead_reason, c.ch.reason);
    }
}

TEST(LeadChoice, OverridesAutomaticChoiceAndEntryPoints) {
    const auto contours = test::ranked({test::rect_corners_ring(0, 0, 4, 4), test::rect_corners_ring(1, 1, 3, 3)});
    const leads::Context ctx(*contours, 0.072);
    const intake::Contour& hole = (*contours)[1];
    // The hole's kerf line: its sides at 1 and 3 moved inwards by half of the 0.072 kerf.
    Points ring = test::rect_corners_ring(1.036, 1.036, 2.964, 2.964);
    ring.push_back(ring.front());
    LeadSettings off;
    off.ai = false;
    // With the automatic choice off and no override there is no choice at all, which leaves the
    // cut to the plain settings.
    EXPECT_FALSE(detail::_lead_choice(hole, ring, true, off, nullptr, ctx, nullptr));
    // A ring GEOS cannot place (a NaN point) leaves the plain settings.
    const Points broken{{1, 1}, {std::nan(""), 1}, {3, 3}, {1, 3}, {1, 1}};
    EXPECT_FALSE(detail::_lead_choice(hole, broken, true, LeadSettings(), nullptr, ctx, nullptr));

    // The override names no lengths, so they come from the settings while the automatic choice is
    // off, and from the automatic pick while it is on.
    const leads::Override straight{{"mode", "straight"}, {"source", "manual"}};
    const auto plain = detail::_lead_choice(hole, ring, true, off, &straight, ctx, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->lin, off.in_in);
    EXPECT_EQ(plain->lout, off.in_out);
    EXPECT_EQ(plain->reason, "Set by you.");
    const auto with_pick = detail::_lead_choice(hole, ring, true, LeadSettings(), &straight, ctx, nullptr);
    EXPECT_EQ(with_pick->lin, 0.114);  // the automatic pick's length for 10 gauge

    // The entry is relative to the hole's centre: (2, 2) plus (0, -0.964) is (2, 1.036), on the
    // lower side of the ring.
    const leads::Override entry_only{{"mode", "auto"}, {"source", "manual"}, {"entry_rel", {0.0, -0.964}}};
    LeadSettings tiny = off;  // the pick finds nothing in a hole with no room for any lead
    tiny.center_pierce_below = 0.0;
    const Points slot{{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}, {0, 0}};
    // The user's entry must survive a failed pick, so a choice of mode "settings" comes back to
    // carry it instead of nothing.
    const auto only = detail::_lead_choice(hole, slot, true, tiny, &entry_only, ctx, nullptr);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->mode, "settings");
    EXPECT_EQ(only->reason, "Entry point set by you.");
    // Mode "auto" asks for a pick even with the automatic choice off. The pick's own reason is
    // kept and the note on the entry added after it, but the source is the user's.
    const auto picked = detail::_lead_choice(hole, ring, true, off, &entry_only, ctx, nullptr);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->source, "manual");
    EXPECT_NEAR(picked->entry->y, 1.036, 1e-9);
    EXPECT_TRUE(picked->reason.ends_with(". Entry point set by you."));

    // The centre is found from the ring, so it is near (2, 2) only within the search's tolerance.
    // The note takes the place of the standard reason.
    const leads::Override centre{{"mode", "center"}, {"source", "arvix"}, {"note", "tight"}};
    const auto at_centre = detail::_lead_choice(hole, ring, true, off, &centre, ctx, nullptr);
    ASSERT_TRUE(at_centre->center);
    EXPECT_NEAR(at_centre->center->x, 2.0, 0.002);
    EXPECT_EQ(at_centre->reason, "tight");
    // An outside cut has no hole to be pierced in, so the choice comes back without a centre.
    EXPECT_FALSE(detail::_lead_choice((*contours)[0], ring, false, off, &centre, ctx, nullptr)->center);
}

}  // namespace
