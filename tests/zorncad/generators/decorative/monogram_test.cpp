// The family monogram: its frames, the letter inside them, the name cut
// through the band, and the settings that are refused.
#include "zorncad/generators/decorative/monogram.h"

#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "decorative_test_support.h"
#include "zorncad/generators/common/metal.h"

namespace zorncad::generators::decorative {
namespace {

using namespace testing;

class Monogram : public SignTest {};

MonogramSpec spec_of(const std::string& frame, const std::string& name = "", const std::string& est = "") {
    MonogramSpec s;
    s.initial = "R";
    s.name = name;
    s.est = est;
    s.family = FAMILY;
    s.style = STYLE;
    s.frame = frame;
    return s;
}

geos::Geometry metal_of(const MonogramSpec& s) { return region(entities(make_monogram(s))); }

TEST_F(Monogram, EveryFrameIsOnePieceOfMetalOfItsSize) {
    struct Case {
        std::string frame;
        base::Box want;
    };
    const Case cases[] = {
        {"Circle", {-9, -9, 9, 9}},
        {"Rounded square", {-9, -9, 9, 9}},
        {"Shield", {-9, -10.35, 9, 10.35}},
        {"Anything else", {-9, -9, 9, 9}},
    };
    for (const Case& c : cases) {
        const auto ents = make_monogram(spec_of(c.frame, "SMITH", "EST. 1998"));
        for (const auto& e : ents) {
            ASSERT_TRUE(e->is_closed());
            EXPECT_EQ(e->cut, "auto");
            EXPECT_EQ(e->layer, "CUT");
        }
        const geos::Geometry metal = region(entities(ents));
        EXPECT_EQ(piece_count(metal), 1) << c.frame;
        const base::Box b = metal.bounds();
        EXPECT_NEAR(b.x0, c.want.x0, 0.01) << c.frame;
        EXPECT_NEAR(b.y0, c.want.y0, 0.01) << c.frame;
        EXPECT_NEAR(b.x1, c.want.x1, 0.01) << c.frame;
        EXPECT_NEAR(b.y1, c.want.y1, 0.01) << c.frame;
    }
    // The rounded square's corners are rounded to 0.08 of its size.
    const geos::Geometry square = metal_of(spec_of("Rounded square"));
    EXPECT_FALSE(covers(square, {8.9, 8.9}));
    EXPECT_TRUE(covers(square, {8.9, 7.5}));
}

TEST_F(Monogram, TheLetterFillsTheOpeningAndTheSplitLetterIsItsSize) {
    // The circle's opening is the disc of radius 8.25; the letter fits 13.2 by 14.19 in it.
    const geos::Geometry circle = metal_of(spec_of("Circle"));
    const geos::Geometry opening = geos::difference(geos::box(-8.2, -8.2, 8.2, 8.2), circle);
    EXPECT_FALSE(covers(circle, {0, 8.1}));  // the opening above the letter
    EXPECT_TRUE(covers(circle, {0, 8.3}));   // the frame
    EXPECT_GT(opening.area(), 40.0);

    const geos::Geometry split = metal_of(spec_of("Split letter (no frame)"));
    EXPECT_EQ(piece_count(split), 1);
    EXPECT_NEAR(split.bounds().y0, -9.0, 0.01);
    EXPECT_NEAR(split.bounds().y1, 9.0, 0.01);
    // The band is at least 3 band heights (11.88) long, with rounded ends.
    EXPECT_GE(split.bounds().x1 - split.bounds().x0, 11.88 - 0.01);
    MonogramSpec wide_ring = spec_of("Split letter (no frame)");
    wide_ring.ring_w = 8.0;  // the split letter has no frame
    EXPECT_NEAR(metal_of(wide_ring).area(), split.area(), 1e-9);
}

// A letter fitted to the opening's box would reach past a round or shield
// frame at its corners (the default serif "B" to 9.6 in a 9 in frame): it
// stands inside the opening, clear of the frame by half the frame width.
TEST_F(Monogram, TheLetterStaysInsideItsFrame) {
    struct Case {
        const char* frame;
        double half_w, half_h;
    };
    for (const Case& c : {Case{"Circle", 9, 9}, Case{"Rounded square", 9, 9}, Case{"Shield", 9, 10.35}}) {
        MonogramSpec s = spec_of(c.frame, "ARVIX", "EST. 2026");
        s.initial = "B";
        s.family = "Liberation Serif";
        const geos::Geometry metal = metal_of(s);
        const base::Box b = metal.bounds();
        EXPECT_NEAR(b.x0, -c.half_w, 1e-3) << c.frame;
        EXPECT_NEAR(b.x1, c.half_w, 1e-3) << c.frame;
        EXPECT_NEAR(b.y0, -c.half_h, 1e-3) << c.frame;
        EXPECT_NEAR(b.y1, c.half_h, 1e-3) << c.frame;
    }
    // Inside the round frame's opening (radius 8.25) a ring 0.375 wide is
    // clear all round, but where the name band crosses it.
    const geos::Geometry round = metal_of([] {
        MonogramSpec s = spec_of("Circle");
        s.initial = "B";
        s.family = "Liberation Serif";
        return s;
    }());
    for (int k = 0; k < 72; ++k) {
        const double a = k * std::numbers::pi / 36;
        const Pt p{8.06 * std::cos(a), 8.06 * std::sin(a)};
        if (std::abs(p.y) < 2.1) continue;  // the name band
        EXPECT_FALSE(covers(round, p)) << k * 5 << " degrees";
    }
}

TEST_F(Monogram, InitialsAreTrimmedToTwoCharactersWithBForNone) {
    const auto same = [](const std::string& a, const std::string& b) {
        MonogramSpec sa = spec_of("Circle");
        MonogramSpec sb = spec_of("Circle");
        sa.initial = a;
        sb.initial = b;
        return std::abs(metal_of(sa).area() - metal_of(sb).area()) < 1e-9;
    };
    EXPECT_TRUE(same("  ABC  ", "AB"));
    EXPECT_TRUE(same("", "B"));
    EXPECT_TRUE(same("   ", "B"));
    EXPECT_FALSE(same("A", "B"));
}

TEST_F(Monogram, NameAndEstLineAreCutInsideTheTextArea) {
    const geos::Geometry plain = metal_of(spec_of("Circle"));
    // The text area: the band (|y| <= 1.98) 0.5544 in, within the disc of radius 7.8.
    for (const auto& [name, est] : std::vector<std::pair<std::string, std::string>>{
             {"SMITH", ""},
             {"", "EST. 1998"},
             {"SMITH", "EST. 1998"},
             {"THE VERY LONG FAMILY NAME OF WORTHINGTON-FITZGERALD", "ESTABLISHED IN THE YEAR 1998"}}) {
        // Eroded a little, so the slivers where two fitted outlines differ do not count.
        const geos::Geometry cut =
            common::grown(geos::difference(plain, metal_of(spec_of("Circle", name, est))), -0.003);
        ASSERT_GT(cut.area(), 0.2) << name << est;
        const base::Box b = cut.bounds();
        EXPECT_GE(b.y0, -1.98 + 0.5544 - 1e-3) << name << est;
        EXPECT_LE(b.y1, 1.98 - 0.5544 + 1e-3) << name << est;
        EXPECT_LE(std::max(std::abs(b.x0), std::abs(b.x1)), 7.8 - 0.5544 + 1e-3) << name << est;
    }
    // White space only cuts nothing.
    EXPECT_NEAR(metal_of(spec_of("Circle", "   ", " ")).area(), plain.area(), 1e-9);
}

TEST_F(Monogram, ArtTakesThePlaceOfTheInitial) {
    MonogramSpec s = spec_of("Circle", "SMITH");
    s.art = "Pine tree";
    const geos::Geometry tree = metal_of(s);
    EXPECT_EQ(piece_count(tree), 1);
    const geos::Geometry letter = metal_of(spec_of("Circle", "SMITH"));
    EXPECT_GT(geos::difference(tree, letter).area() + geos::difference(letter, tree).area(), 1.0);

    s.art = "file:" + std::string(MENDREL_FIXTURES) + "/dxf/customer_open_lines.dxf";
    try {
        make_monogram(s);
        ADD_FAILURE() << "art without closed shapes was used";
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "The customer file has no closed shapes (check it in Cut Check).");
    }
}

TEST_F(Monogram, FramesThatLeaveNoOpeningAreRefused) {
    for (const auto& [frame, ring_w] :
         std::vector<std::pair<std::string, double>>{{"Circle", 9.0}, {"Rounded square", 12.0}, {"Shield", 9.5}, {"Circle", 8.5}}) {
        // 8.5: an opening too small to hold the letter clear of the frame
        MonogramSpec s = spec_of(frame);
        s.ring_w = ring_w;
        try {
            make_monogram(s);
            ADD_FAILURE() << frame << " " << ring_w << " was made";
        } catch (const base::ValueError& e) {
            EXPECT_STREQ(e.what(), "The frame is too wide: it leaves no room inside it.") << frame;
        }
    }
    MonogramSpec none = spec_of("Circle");
    none.size = 0;
    EXPECT_THROW(make_monogram(none), base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::decorative
