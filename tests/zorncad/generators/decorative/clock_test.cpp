// The wall clock: numerals on their circle, ticks, the two styles, the shaft
// and hanging holes, and the settings that are refused.
#include "zorncad/generators/decorative/clock.h"

#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "decorative_test_support.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

class Clock : public SignTest {};

ClockSpec plain_face(const std::string& numerals) {
    ClockSpec s;
    s.numerals = numerals;
    s.family = FAMILY;
    s.fstyle = STYLE;
    s.ticks = false;
    s.center_d = 0;
    return s;
}

// The face's cut-outs: the holes of its one polygon.
geos::Geometry cut_outs(const std::vector<geom::EntityPtr>& ents) {
    const geos::Geometry metal = region(outlines(ents));
    EXPECT_EQ(piece_count(metal), 1);
    return geos::difference(geos::polygon(geos::normalized(metal).part(0).exterior().coords()), metal);
}

// The centre of the box of the cut-outs in the 30 degree sector of hour i.
Pt numeral_centre(const geos::GeomRef& cuts, int i) {
    const double a = (90.0 - 30.0 * i) * std::numbers::pi / 180.0;
    const auto at = [&](double da, double r) { return Pt{r * std::cos(a + da), r * std::sin(a + da)}; };
    const double h = std::numbers::pi / 12;
    const Pt wedge[] = {{0, 0}, at(-h, 20), at(-h / 2, 20), at(0, 20), at(h / 2, 20), at(h, 20)};
    const base::Box b = geos::intersection(cuts, geos::polygon(wedge)).bounds();
    return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
}

TEST_F(Clock, NumeralsStandOnTheirCircleAtTheHours) {
    for (const char* numerals : {"1 - 12", "Roman I - XII"}) {
        const geos::Geometry cuts = cut_outs(make_clock(plain_face(numerals)));
        const Pt twelve = numeral_centre(cuts, 0);
        const double r_num = twelve.y;
        EXPECT_NEAR(twelve.x, 0.0, 0.01) << numerals;
        // Below the rim and the numeral's own half height, above the centre.
        EXPECT_LT(r_num, 9.0 - 0.6 - 0.85 * 0.5 * 18 * 0.12 + 0.5) << numerals;
        EXPECT_GT(r_num, 5.0) << numerals;
        for (int i = 1; i < 12; ++i) {
            const Pt c = numeral_centre(cuts, i);
            const double a = (90.0 - 30.0 * i) * std::numbers::pi / 180.0;
            EXPECT_NEAR(c.x, r_num * std::cos(a), 0.01) << numerals << " hour " << i;
            EXPECT_NEAR(c.y, r_num * std::sin(a), 0.01) << numerals << " hour " << i;
        }
    }
}

TEST_F(Clock, TicksAreCutAtEveryMinute) {
    ClockSpec s = plain_face("No numbers (ticks)");
    s.ticks = true;
    const geos::Geometry cuts = cut_outs(make_clock(s));
    geos::Geometry owned;
    EXPECT_EQ(geom::polygons_of(cuts, owned).num_parts(), 60);
    // The hour ticks of a face without numerals: 0.55 * 2.16 long, 0.216 wide, ending at the rim.
    const base::Box twelve = geos::intersection(cuts, geos::box(-0.3, 7, 0.3, 9)).bounds();
    EXPECT_NEAR(twelve.x1 - twelve.x0, 0.216, 1e-6);
    EXPECT_NEAR(twelve.y1, 8.4, 1e-6);
    EXPECT_NEAR(twelve.y1 - twelve.y0, 0.55 * 2.16, 1e-6);
    // A minute tick of this 18" face is 0.14 wide, not the 0.099 its share of
    // the diameter gives: a slot that narrow does not cut clean.
    const double a = (90.0 - 6.0) * std::numbers::pi / 180, mid = 8.4 - 0.18 * 2.16 / 2;
    const double cx = mid * std::cos(a), cy = mid * std::sin(a);
    const geos::Geometry minute = geos::intersection(cuts, geos::box(cx - 0.3, cy - 0.3, cx + 0.3, cy + 0.3));
    EXPECT_NEAR(minute.area() / (0.18 * 2.16), 0.14, 1e-6);

    // On the open ring ticks change nothing.
    ClockSpec open = plain_face("1 - 12");
    open.style = "Open ring (numbers in metal)";
    const double without = region(outlines(make_clock(open))).area();
    open.ticks = true;
    EXPECT_NEAR(region(outlines(make_clock(open))).area(), without, 1e-9);
}

TEST_F(Clock, BothStylesAreOnePieceWithShaftAndHangingHoles) {
    struct Case {
        std::string style, numerals;
        bool hang;
        double rim_w;
        double hang_d;  // 0: no hanging hole
    };
    const Case cases[] = {
        {"Solid face (numbers cut out)", "1 - 12", true, 0.6, 0.25},
        {"Solid face (numbers cut out)", "12 / 3 / 6 / 9 only", true, 0.6, 0.25},
        {"Solid face (numbers cut out)", "1 - 12", false, 0.6, 0},
        {"Solid face (numbers cut out)", "No numbers (ticks)", true, 0.6, 0.25},
        {"Open ring (numbers in metal)", "Roman I - XII", true, 0.6, 0.25},
        {"Open ring (numbers in metal)", "1 - 12", true, 0.3, 0.15},
        {"Open ring (numbers in metal)", "1 - 12", false, 0.6, 0},
    };
    for (const Case& c : cases) {
        ClockSpec s = plain_face(c.numerals);
        s.style = c.style;
        s.hang = c.hang;
        s.rim_w = c.rim_w;
        s.center_d = 0.3125;
        s.art = "Deer head";
        const auto ents = make_clock(s);
        const geos::Geometry metal = region(outlines(ents));
        EXPECT_EQ(piece_count(metal), 1) << c.style << " " << c.numerals;
        EXPECT_TRUE(covers(metal, {0.35, 0}));  // solid round the shaft
        const auto holes = circles(ents);
        ASSERT_EQ(holes.size(), c.hang_d > 0 ? 2u : 1u) << c.style << " " << c.numerals;
        EXPECT_EQ(holes[0]->c.x, 0.0);
        EXPECT_EQ(2 * holes[0]->r, 0.3125);
        EXPECT_EQ(holes[0]->cut, "inside");
        if (c.hang_d > 0) {
            EXPECT_NEAR(holes[1]->c.y, 9.0 - c.rim_w / 2, 1e-12);
            EXPECT_NEAR(2 * holes[1]->r, c.hang_d, 1e-12);
        }
    }
}

// The face as the dialog makes it: wide numerals such as "10" and "4" reach
// towards their hour ticks, and the hanging hole sits above the 12 o'clock
// tick. Every hour tick stays a tick of its own with a web of metal between
// it and anything else cut.
TEST_F(Clock, SolidFaceTicksKeepClearOfTheNumeralsAndTheHangingHole) {
    ClockSpec s = plain_face("1 - 12");
    s.ticks = true;
    s.num_frac = 0.11;
    s.center_d = 0.3125;
    const auto ents = make_clock(s);
    const auto holes = circles(ents);
    ASSERT_EQ(holes.size(), 2u) << "the shaft hole and the hanging hole";
    EXPECT_NEAR(holes[1]->c.y, 8.7, 1e-12);
    const geos::Geometry all_cuts = cut_outs(ents);
    geos::Geometry owned;
    const geos::GeomRef cuts = geom::polygons_of(all_cuts, owned);
    for (int hour = 0; hour < 12; ++hour) {
        const double a = (90.0 - 30.0 * hour) * std::numbers::pi / 180.0;
        const Pt rim_end{8.39 * std::cos(a), 8.39 * std::sin(a)};
        int tick = -1;
        for (int i = 0; i < cuts.num_parts(); ++i) tick = covers(cuts.part(i), rim_end) ? i : tick;
        ASSERT_GE(tick, 0) << "hour " << hour;
        const base::Box b = cuts.part(tick).bounds();
        EXPECT_LT(std::max(b.x1 - b.x0, b.y1 - b.y0), 1.0) << "hour " << hour << ": the tick alone";
        for (int i = 0; i < cuts.num_parts(); ++i) {
            if (i == tick) continue;
            EXPECT_GE(geos::distance(cuts.part(i), cuts.part(tick)), 0.15 - 1e-3) << "hour " << hour;
        }
        const Pt hang = holes[1]->c;
        EXPECT_GE(geos::distance(cuts.part(tick), geos::point(hang)) - 0.125, 0.15 - 1e-3) << "hour " << hour;
    }
}

TEST_F(Clock, RimsAndNumeralsThatLeaveNoRoomAreRefused) {
    struct Case {
        double D, rim_w;
        const char* message;
    };
    const Case cases[] = {
        {18, 9, "The rim must be narrower than the radius of the clock."},
        {18, 12, "The rim must be narrower than the radius of the clock."},
        {4, 1.9, "The numbers find no room inside the rim."},
        {0, 0.1, "The clock diameter must be above 0."},
    };
    for (const Case& c : cases) {
        ClockSpec s = plain_face("1 - 12");
        s.D = c.D;
        s.rim_w = c.rim_w;
        try {
            make_clock(s);
            ADD_FAILURE() << c.D << " / " << c.rim_w << " was accepted";
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Without numerals the same small face has room for its ticks.
    ClockSpec ticks_only = plain_face("No numbers (ticks)");
    ticks_only.D = 4;
    ticks_only.rim_w = 1.9;
    EXPECT_FALSE(make_clock(ticks_only).empty());
}

}  // namespace
}  // namespace zorncad::generators::decorative
