// Finger-jointed boxes: finger counts, slots of one edge, joints whose
// fingers fill each other's slots, the flat layout, the screw-on lid with its
// locator and blocks, and the sizes refused.
#include "zorncad/generators/parts/finger_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/parts/finger_joints.h"
#include "../shapes/shape_test_support.h"

namespace zorncad::generators::parts {
namespace {

using geom::Box;
using geom::Pt;

// Default box of the part generator: 8 x 6 x 4 of 10 gauge, 0.75 fingers.
constexpr double W = 8, D = 6, H = 4, T = 0.1345, FINGER = 0.75;

using Intervals = std::vector<std::pair<double, double>>;

// Where the region has material inside the band, as intervals along the band.
Intervals material_along(const geos::GeomRef& region, const Box& band, bool along_x) {
    const geos::Geometry in = geos::intersection(region, geos::box(band.x0, band.y0, band.x1, band.y1));
    Intervals out;
    for (int k = 0; k < in.num_parts(); ++k) {
        const Box b = in.part(k).bounds();
        if (in.part(k).area() < 1e-12) continue;
        out.push_back(along_x ? std::pair{b.x0, b.x1} : std::pair{b.y0, b.y1});
    }
    std::sort(out.begin(), out.end());
    return out;
}

double overlap(const Intervals& a, const Intervals& b) {
    double total = 0;
    for (const auto& [a0, a1] : a) {
        for (const auto& [b0, b1] : b) total += std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    }
    return total;
}

double covered(const Intervals& a, const Intervals& b, double from, double to) {
    Intervals all = a;
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    double total = 0, reach = from;
    for (const auto& [lo, hi] : all) {
        const double start = std::max(lo, reach), end = std::min(hi, to);
        if (end > start) total += end - start;
        reach = std::max(reach, std::min(hi, to));
    }
    return total;
}

// Two edges mate when, in the band t deep along them, neither has material
// where the other has, and together they fill the edge (up to the corners,
// where a third panel comes in).
// A band of a panel: the box t deep along one edge, read along X or Y.
struct Band {
    Box box;
    bool along_x;
};

void expect_mate(const char* joint, const geos::GeomRef& a, const Band& band_a, const geos::GeomRef& b,
                 const Band& band_b, double length) {
    const Intervals ma = material_along(a, band_a.box, band_a.along_x);
    const Intervals mb = material_along(b, band_b.box, band_b.along_x);
    EXPECT_GE(ma.size(), 2u) << joint;
    EXPECT_GE(mb.size(), 1u) << joint;
    EXPECT_NEAR(overlap(ma, mb), 0, 1e-9) << joint << ": fingers collide";
    EXPECT_NEAR(covered(ma, mb, T, length - T), length - 2 * T, 1e-9) << joint << ": a gap in the joint";
}

TEST(FingerJoints, FingerCounts) {
    const std::vector<std::pair<double, long long>> cases = {{2.5, 3}, {3.5, 5},    {4.5, 5},    {5.33, 5},
                                                             {6.5, 7}, {8.0, 9},    {10.67, 11}, {0, 3},
                                                             {-4, 3},  {-1e300, 3}, {1000, 1001}};
    for (const auto& [n, want] : cases) EXPECT_EQ(detail::_odd(n), want) << n;
    EXPECT_THROW(detail::_odd(1000.5), base::ValueError);
    EXPECT_THROW(detail::_odd(NAN), base::ValueError);
}

TEST(FingerJoints, SlotsOfOneEdge) {
    const double fw = 8.0 / 11;
    const auto odd = detail::_finger_cuts(0, 0, 8, true, T, 11, "odd", +1);
    ASSERT_EQ(odd.size(), 5u);
    for (std::size_t k = 0; k < odd.size(); ++k) {
        const Box b = odd[k].bounds();
        EXPECT_NEAR(b.x0, (2 * k + 1) * fw, 1e-12);
        EXPECT_NEAR(b.x1, (2 * k + 2) * fw, 1e-12);
        EXPECT_DOUBLE_EQ(b.y0, -0.01);
        EXPECT_DOUBLE_EQ(b.y1, T);
    }
    const auto even = detail::_finger_cuts(0, 0, 8, true, T, 11, "even", +1);
    ASSERT_EQ(even.size(), 6u);
    EXPECT_DOUBLE_EQ(even.front().bounds().x0, -0.01);
    EXPECT_NEAR(even.back().bounds().x1, 8.01, 1e-12);
    const Box top = detail::_finger_cuts(0, 6, 8, true, T, 11, "even", -1)[0].bounds();
    EXPECT_DOUBLE_EQ(top.y0, 6 - T);
    EXPECT_DOUBLE_EQ(top.y1, 6.01);
    const Box right = detail::_finger_cuts(8, 0, 4, false, T, 5, "even", -1)[1].bounds();
    EXPECT_DOUBLE_EQ(right.x0, 8 - T);
    EXPECT_DOUBLE_EQ(right.x1, 8.01);
    EXPECT_NEAR(right.y0, 1.6, 1e-12);
    EXPECT_NEAR(right.y1, 2.4, 1e-12);
    // Codes other than b, t, l and r change nothing.
    EXPECT_NEAR(panel(2, 1, {{"x", 3, "odd"}}, T).area(), 2, 1e-12);
}

TEST(FingerBox, JointsMate) {
    for (const bool finger_lid : {false, true}) {
        const long long nW = 11, nD = 9, nH = 5;
        const std::string_view top = finger_lid ? "t" : "-";
        const geos::Geometry front =
            panel(W, H, {{"b", nW, "odd"}, {top, nW, "odd"}, {"l", nH, "odd"}, {"r", nH, "odd"}}, T);
        const geos::Geometry side =
            panel(D, H, {{"b", nD, "odd"}, {top, nD, "odd"}, {"l", nH, "even"}, {"r", nH, "even"}}, T);
        const geos::Geometry bottom =
            panel(W, D, {{"b", nW, "even"}, {"t", nW, "even"}, {"l", nD, "even"}, {"r", nD, "even"}}, T);
        expect_mate("front on bottom", front, {{0, 0, W, T}, true}, bottom, {{0, 0, W, T}, true}, W);
        expect_mate("side on bottom", side, {{0, 0, D, T}, true}, bottom, {{0, 0, T, D}, false}, D);
        expect_mate("front to side", front, {{0, 0, T, H}, false}, side, {{0, 0, T, H}, false}, H);
        expect_mate("back to side", front, {{W - T, 0, W, H}, false}, side, {{D - T, 0, D, H}, false}, H);
        if (finger_lid) {
            expect_mate("lid on front", front, {{0, H - T, W, H}, true}, bottom, {{0, D - T, W, D}, true}, W);
            expect_mate("lid on side", side, {{0, H - T, D, H}, true}, bottom, {{W - T, 0, W, D}, false}, D);
        } else {
            EXPECT_EQ(material_along(front, {0, H - T, W, H}, true).size(), 1u) << "straight wall top";
        }
    }
}

// The pieces' boxes in layout order.
std::vector<Box> piece_boxes(const std::vector<std::shared_ptr<geom::Poly>>& ents) {
    std::vector<Box> out;
    for (const auto& e : ents) out.push_back(e->bbox());
    return out;
}

// Both corners of the box within 1e-9.
void expect_box(const Box& got, const Box& want, const char* what) {
    EXPECT_TRUE(
        shapes::testing::same_points({{got.x0, got.y0}, {got.x1, got.y1}}, {{want.x0, want.y0}, {want.x1, want.y1}}))
        << what;
}

TEST(FingerBox, FlatLayout) {
    const auto open = make_box(W, D, H, T, FINGER, false, 0.5, "BOX");
    ASSERT_EQ(open.size(), 5u);
    const auto boxes = piece_boxes(open);
    expect_box(boxes[0], {0, 0, 8, 4}, "front");
    expect_box(boxes[1], {8.5, 0, 16.5, 4}, "back");
    expect_box(boxes[2], {0, 4.5, 6, 8.5}, "left");
    expect_box(boxes[3], {6.5, 4.5, 12.5, 8.5}, "right");
    expect_box(boxes[4], {0, 9, 8, 15}, "bottom");
    for (const auto& e : open) {
        EXPECT_TRUE(e->closed);
        EXPECT_EQ(e->layer, "BOX");
        EXPECT_EQ(e->cut, "auto");
    }

    for (const BoxLid& lid : {BoxLid{true}, BoxLid{"finger"}}) {
        const auto lidded = make_box(W, D, H, T, FINGER, lid);
        ASSERT_EQ(lidded.size(), 6u);
        expect_box(lidded[5]->bbox(), {8.5, 9, 16.5, 15}, "finger lid");
        // The lid is the bottom moved across.
        const auto moved = lidded[5]->transformed(geom::Affine::translate(-8.5, 0));
        EXPECT_NEAR(geos::sym_difference(*geom::region_of({moved}), *geom::region_of({lidded[4]})).area(), 0, 1e-9);
    }
    for (const BoxLid& lid : {BoxLid{false}, BoxLid{"none"}, BoxLid{"Screw"}, BoxLid{""}}) {
        EXPECT_EQ(make_box(W, D, H, T, FINGER, lid).size(), 5u);
    }
    // Sides shorter than 2.5 fingers still get three fingers an edge.
    const auto small = make_box(1, 1, 1, 0.1, 2);
    ASSERT_EQ(small.size(), 5u);
    EXPECT_NEAR(geom::region_of({small[0]})->area(), 1 - 3 * (0.1 / 3), 1e-9);  // a slot in each of three edges
}

TEST(FingerBox, ScrewLidWithLocator) {
    ScrewLidFigures info{-1, -1, -1};
    const auto ents = make_box(W, D, H, T, FINGER, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, 2, true, 0.03, &info);
    ASSERT_EQ(ents.size(), 31u);
    EXPECT_EQ(info.screws, 4);
    EXPECT_EQ(info.blocks, 8);
    EXPECT_DOUBLE_EQ(info.wall_h, 3.8655);

    expect_box(ents[2]->bbox(), {0, 4.3655, 6, 8.2310}, "left wall");
    expect_box(ents[4]->bbox(), {0, 8.731, 8, 14.731}, "bottom");
    // The lid: rounded corners of 0.125, four screw holes 0.5095 in from both
    // edges at the corners, two rivet holes.
    expect_box(ents[5]->bbox(), {8.5, 8.731, 16.5, 14.731}, "lid");
    EXPECT_NEAR(ents[5]->length(), 2 * (8 + 6) - 8 * 0.125 + 2 * std::numbers::pi * 0.125, 1e-4);
    std::vector<Pt> lid_holes;
    for (int k = 6; k < 12; ++k) {
        const Box b = ents[k]->bbox();
        lid_holes.push_back({(b.x0 + b.x1) / 2 - 8.5, (b.y0 + b.y1) / 2 - 8.731});
    }
    std::sort(lid_holes.begin(), lid_holes.end(),
              [](Pt a, Pt b) { return std::abs(a.x - b.x) > 1e-6 ? a.x < b.x : a.y < b.y; });
    const std::vector<Pt> want = {{0.5095, 0.5095}, {0.5095, 5.4905}, {2.4, 3.0},
                                  {5.6, 3.0},       {7.4905, 0.5095}, {7.4905, 5.4905}};
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(lid_holes[k].x, want[k].x, 1e-6) << k;
        EXPECT_NEAR(lid_holes[k].y, want[k].y, 1e-6) << k;
    }
    // The locator plate: inside the walls with the play all round, a notch at
    // every block, and the two rivet holes.
    expect_box(ents[12]->bbox(), {0, 15.231, 7.671, 20.902}, "locator");
    // Each notch (0.81 square about a block centre 0.5095 in) takes 0.75 x 0.75 of the plate's corner.
    const double notches = 4 * 0.75 * 0.75;
    const double rivets = 2 * std::numbers::pi * 0.0935 * 0.0935;
    EXPECT_NEAR(geom::region_of({ents.begin() + 12, ents.begin() + 15}, 1e-6)->area(), 7.671 * 5.671 - notches - rivets,
                1e-4);
    // Eight blocks in a row, each with its tap drill hole.
    for (int k = 0; k < 8; ++k) {
        const Box b = ents[15 + 2 * k]->bbox();
        EXPECT_NEAR(b.x0, 1.05 * k, 1e-9) << "block " << k;
        EXPECT_NEAR(b.y0, 21.402, 1e-9) << "block " << k;
        EXPECT_NEAR(ents[16 + 2 * k]->bbox().x1 - ents[16 + 2 * k]->bbox().x0, 0.159, 1e-4);
    }
}

TEST(FingerBox, ScrewLidVariants) {
    ScrewLidFigures info;
    const auto bare = make_box(W, D, H, T, FINGER, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, 2, false, 0.03, &info);
    ASSERT_EQ(bare.size(), 5u + 5 + 16);  // no rivet holes, no locator plate
    EXPECT_NEAR(bare[10]->bbox().y0, 2 * 3.8655 + 1.5 + 6, 1e-9);

    struct Case {
        double w, d, layers;
        long long screws, blocks;
    };
    for (const Case c : {Case{12, 6, 2, 4, 8}, Case{14, 6, 2, 6, 12}, Case{14, 13, 2, 8, 16}, Case{8, 6, 0, 4, 4},
                         Case{8, 6, -3, 4, 4}, Case{8, 6, 2.7, 4, 8}}) {
        make_box(c.w, c.d, H, T, FINGER, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, c.layers, true, 0.03, &info);
        EXPECT_EQ(info.screws, c.screws) << c.w << " x " << c.d;
        EXPECT_EQ(info.blocks, c.blocks) << c.w << " x " << c.d << ", layers " << c.layers;
    }
    // Other lid modes leave the figures alone.
    ScrewLidFigures untouched{7, 7, 7};
    make_box(W, D, H, T, FINGER, "finger", 0.5, "CUT", 0.201, 0.159, 0.75, 2, true, 0.03, &untouched);
    make_box(W, D, H, T, FINGER, "none", 0.5, "CUT", 0.201, 0.159, 0.75, 2, true, 0.03, &untouched);
    EXPECT_EQ(untouched.screws, 7);
    EXPECT_EQ(untouched.wall_h, 7);
}

TEST(FingerBox, RefusesRunawaySizesBeforeBuilding) {
    ScrewLidFigures info{7, 7, 7};
    EXPECT_THROW(make_box(W, D, H, T, 0, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, 2, true, 0.03, &info),
                 base::ValueError);
    EXPECT_EQ(info.screws, 7);
    EXPECT_THROW(make_box(W, D, H, T, 0.001), base::ValueError);  // 8000 fingers on the front
    EXPECT_THROW(make_box(1e6, D, H, T, 1), base::ValueError);
    EXPECT_THROW(make_box(NAN, D, H, T, FINGER), base::ValueError);
    EXPECT_THROW(make_box(W, D, H, INFINITY, FINGER), base::ValueError);
    EXPECT_THROW(make_box(W, D, H, T, FINGER, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, 1e9), base::ValueError);
    EXPECT_THROW(make_box(W, D, H, T, FINGER, "screw", 0.5, "CUT", 0.201, 0.159, 0.75, NAN), base::ValueError);
    try {
        make_box(W, D, H, T, 0);
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Finger width must not be 0.");
    }
}

}  // namespace
}  // namespace zorncad::generators::parts
