// The fire-pit ring: a strip as long as the centreline circumference in equal
// sections, pictures between solid bands that never cross a seam, air holes
// along the bottom band, bolt holes in solid metal at every seam with their
// splice plates, and the sizes that are refused.
#include "zorncad/generators/fabrication/fire_ring.h"

#include <functional>
#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;
constexpr double PI = std::numbers::pi;

// One section (or plate) of a ring: its metal and its bolt holes.
struct Piece {
    geos::Geometry metal;
    std::vector<std::shared_ptr<const geom::Circle>> bolts;
};

// The ring's pieces in output order: the sections, then the plates. Each
// piece's outlines come before its four bolt holes.
std::vector<Piece> pieces(const std::vector<geom::EntityPtr>& ents) {
    std::vector<Piece> out;
    std::vector<geom::EntityPtr> polys;
    std::vector<std::shared_ptr<const geom::Circle>> holes;
    for (const auto& e : ents) {
        if (e->type() == geom::EntityType::Circle) {
            holes.push_back(std::static_pointer_cast<const geom::Circle>(e));
            if (holes.size() == 4) {
                out.push_back({region(polys), holes});
                polys.clear();
                holes.clear();
            }
        } else {
            polys.push_back(e);
        }
    }
    EXPECT_TRUE(polys.empty() && holes.empty()) << "entities after the last piece";
    return out;
}

FireRingSpec quick(double D, double max_len, int repeats) {
    return {.D = D, .mode = "Centerline (mean)", .repeats = repeats, .air_holes = false, .max_len = max_len};
}

TEST(FireRing, DefaultRingInClosedForm) {
    const auto [ents, info] = make_fire_ring();
    const double length = PI * 36.1875;
    EXPECT_EQ(info.mean_d, 36.1875);
    EXPECT_NEAR(info.length, length, 1e-12);
    EXPECT_EQ(info.sections, 2);
    EXPECT_NEAR(info.section_len, length / 2, 1e-12);
    EXPECT_EQ(info.repeats, 8);
    for (const auto& e : ents) EXPECT_EQ(e->layer, "CUT");

    const std::vector<Piece> parts = pieces(ents);
    ASSERT_EQ(parts.size(), 4u);
    // The two sections, stacked downward, together as long as the circumference.
    double rolled = 0;
    for (int s = 0; s < 2; ++s) {
        const Piece& section = parts[static_cast<std::size_t>(s)];
        EXPECT_EQ(piece_count(section.metal), 1) << s;
        const base::Box b = section.metal.bounds();
        const double top = -13.0 * s + 12;
        EXPECT_NEAR(b.x0, 0, 1e-9);
        EXPECT_NEAR(b.y0, top - 12, 1e-9);
        EXPECT_NEAR(b.y1, top, 1e-9);
        rolled += b.x1 - b.x0;
        const double xe = length / 2 - 0.5;
        EXPECT_TRUE(same_points({section.bolts[0]->c, section.bolts[1]->c, section.bolts[2]->c, section.bolts[3]->c},
                                {{0.5, top - 11.25}, {0.5, top - 0.75}, {xe, top - 11.25}, {xe, top - 0.75}}, 1e-9));
        for (const auto& bolt : section.bolts) {
            EXPECT_EQ(2 * bolt->r, 0.375);
            EXPECT_EQ(bolt->cut, "inside");
            // Solid metal all round each bolt hole, 0.12 past its edge.
            for (int k = 0; k < 16; ++k) {
                const double a = k * PI / 8;
                EXPECT_TRUE(covers(section.metal, {bolt->c.x + 0.305 * std::cos(a), bolt->c.y + 0.305 * std::sin(a)}));
            }
        }
        // Solid bands top and bottom, and solid ends: no picture crosses a seam.
        for (double x = 0.05; x < length / 2; x += 0.25) {
            EXPECT_TRUE(covers(section.metal, {x, top - 0.1}) && covers(section.metal, {x, top - 1.45})) << x;
            EXPECT_TRUE(covers(section.metal, {x, top - 12 + 0.2})) << x;
        }
        for (double y = top - 10.5; y < top - 1.5; y += 0.25) {
            EXPECT_TRUE(covers(section.metal, {0.01, y}) && covers(section.metal, {length / 2 - 0.01, y})) << y;
        }
        // The pictures are cut between the bands.
        EXPECT_LT(section.metal.area(), 12 * length / 2 - 28 / 2 * PI / 4 - 4 * 5.0);
    }
    EXPECT_NEAR(rolled, length, 1e-9);

    // 28 air holes 1.0 across, evenly spread with half a spacing at both ends.
    const double spacing = length / 28;
    EXPECT_NEAR(spacing, 4.0602, 1e-4);
    for (int i = 0; i < 28; ++i) {
        const double x = (i + 0.5) * spacing;
        const int s = x < length / 2 ? 0 : 1;
        const Pt centre{x - s * length / 2, 0.75 - 13.0 * s};
        const geos::GeomRef metal = parts[static_cast<std::size_t>(s)].metal;
        EXPECT_FALSE(covers(metal, {centre.x + 0.49, centre.y})) << i;
        EXPECT_FALSE(covers(metal, {centre.x, centre.y - 0.49})) << i;
        EXPECT_TRUE(covers(metal, {centre.x + 0.52, centre.y - 0.45})) << i;
    }

    // The splice plates: 2 by 12 with rounded corners, in a row right of the first section.
    for (int k = 0; k < 2; ++k) {
        const Piece& plate = parts[2 + static_cast<std::size_t>(k)];
        const double x0 = length / 2 + 1.0 + 3.0 * k;
        const base::Box b = plate.metal.bounds();
        EXPECT_NEAR(b.x0, x0, 1e-9);
        EXPECT_NEAR(b.x1, x0 + 2, 1e-9);
        EXPECT_NEAR(b.y0, 0, 1e-9);
        EXPECT_NEAR(b.y1, 12, 1e-9);
        EXPECT_NEAR(plate.metal.area(), 24 - (4 - PI) * 0.01, 1e-3);
        EXPECT_TRUE(same_points({plate.bolts[0]->c, plate.bolts[1]->c, plate.bolts[2]->c, plate.bolts[3]->c},
                                {{x0 + 0.5, 0.75}, {x0 + 0.5, 11.25}, {x0 + 1.5, 0.75}, {x0 + 1.5, 11.25}}, 1e-9));
    }
}

TEST(FireRing, SectionsAndPictureCounts) {
    struct Case {
        double D, max_len;
        int repeats;
        int sections, pictures;
    };
    const double length = PI * 30;
    const Case cases[] = {
        {30, length / 2, 8, 2, 8},  // exactly twice the table: two sections, not three
        {30, length, 8, 1, 8},     {30, length + 1, 1, 1, 1}, {30, length / 2, 3, 2, 4},
        {30, length / 2, 5, 2, 4},  // 2.5 per section rounds to 2
        {30, length / 2, 7, 2, 8},  // 3.5 rounds to 4
        {30, length / 3, 1, 3, 3}, {30, length / 3, 0, 3, 3}, {30, length / 3, -4, 3, 3},
    };
    for (const Case& c : cases) {
        const auto [ents, info] = make_fire_ring(quick(c.D, c.max_len, c.repeats));
        EXPECT_EQ(info.sections, c.sections) << c.max_len << " " << c.repeats;
        EXPECT_EQ(info.repeats, c.pictures) << c.max_len << " " << c.repeats;
        EXPECT_EQ(pieces(ents).size(), 2u * static_cast<std::size_t>(c.sections));
    }
}

TEST(FireRing, PictureNamesCycleAlongTheStrip) {
    // The metal of each picture's slot, section by section.
    const auto slot_areas = [](const std::vector<std::string>& arts) {
        FireRingSpec spec = quick(30, 50, 6);
        spec.arts = arts;
        const auto [ents, info] = make_fire_ring(spec);
        const std::vector<Piece> parts = pieces(ents);
        const double sp = info.section_len / 3;
        std::vector<double> areas;
        for (int s = 0; s < info.sections; ++s) {
            for (int k = 0; k < 3; ++k) {
                const double y = -13.0 * s;
                const geos::Geometry slot = geos::box(k * sp, y + 1.5, (k + 1) * sp, y + 10.5);
                areas.push_back(geos::intersection(parts[static_cast<std::size_t>(s)].metal, slot).area());
            }
        }
        return areas;
    };
    const std::vector<double> mixed = slot_areas({"Pine tree", "Not a motif", "Deer head", "Flame"});
    const std::vector<std::vector<double>> alone = {slot_areas({"Pine tree"}), slot_areas({"Deer head"}),
                                                    slot_areas({"Flame"})};
    ASSERT_EQ(mixed.size(), 6u);
    for (std::size_t k = 0; k < mixed.size(); ++k) EXPECT_NEAR(mixed[k], alone[k % 3][k], 1e-3) << k;
    EXPECT_GT(std::abs(alone[0][0] - alone[1][0]), 0.1);
    // Nothing usable: pine trees.
    EXPECT_EQ(slot_areas({}), alone[0]);
    EXPECT_EQ(slot_areas({"(none)", ""}), alone[0]);
}

TEST(FireRing, AirHolesOnlyWhereTheBandHoldsThem) {
    const auto hole_at = [](FireRingSpec spec, Pt p) {
        const auto [ents, info] = make_fire_ring(spec);
        return !covers(pieces(ents)[0].metal, p);
    };
    FireRingSpec spec{.D = 30, .mode = "Centerline (mean)", .band = 1.5, .max_len = 200};
    const double length = PI * 30;
    EXPECT_TRUE(hole_at(spec, {length / 23 / 2, 0.75}));  // 23 holes 4.0977 apart
    spec.band = 1.4;
    EXPECT_FALSE(hole_at(spec, {length / 23 / 2, 0.7}));
    spec.band = 1.5;
    spec.air_holes = false;
    EXPECT_FALSE(hole_at(spec, {length / 23 / 2, 0.75}));
    // A spacing longer than the strip: one hole at mid-length.
    spec.air_holes = true;
    spec.hole_pitch = 200;
    EXPECT_TRUE(hole_at(spec, {length / 2, 0.75}));
    EXPECT_FALSE(hole_at(spec, {length / 4, 0.75}));
}

TEST(FireRing, LowBandsPutTheBoltsInThePictureArea) {
    const auto [ents, info] = make_fire_ring({.band = 0.75, .air_holes = false});
    const Piece section = std::move(pieces(ents)[0]);
    EXPECT_NEAR(section.bolts[0]->c.y, 1.8, 1e-12);
    EXPECT_NEAR(section.bolts[1]->c.y, 10.2, 1e-12);
    for (const auto& bolt : section.bolts) {
        for (int k = 0; k < 16; ++k) {
            const double a = k * PI / 8;
            EXPECT_TRUE(covers(section.metal, {bolt->c.x + 0.305 * std::cos(a), bolt->c.y + 0.305 * std::sin(a)}));
        }
    }
}

TEST(FireRing, CustomerArtFromADrawingFile) {
    FireRingSpec spec = quick(30, 200, 4);
    spec.arts = {"file:" + std::string(MENDREL_FIXTURES) + "/dxf/customer_logo.dxf"};
    const auto [ents, info] = make_fire_ring(spec);
    // The logo is cut alike in every slot, and the disc left inside its
    // round cut-out is tied to the strip.
    const Piece section = std::move(pieces(ents)[0]);
    EXPECT_EQ(piece_count(section.metal), 1);
    const double sp = info.length / 4;
    const double slot_metal = geos::intersection(section.metal, geos::box(0, 1.5, sp, 10.5)).area();
    EXPECT_LT(slot_metal, sp * 9 - 1.0);
    for (int k = 1; k < 4; ++k) {
        EXPECT_NEAR(geos::intersection(section.metal, geos::box(k * sp, 1.5, (k + 1) * sp, 10.5)).area(), slot_metal,
                    1e-3);
    }
    spec.arts = {"file:/nonexistent/customer.dxf"};
    EXPECT_ANY_THROW(make_fire_ring(spec));
}

TEST(FireRing, SizesThatLeaveNothingAreRefused) {
    struct Case {
        const char* what;
        FireRingSpec spec;
    };
    const Case cases[] = {
        {"bands as high as the ring", {.H = 12, .band = 6}},
        {"bands higher than the ring", {.H = 3, .band = 2}},
        {"no ring height", {.H = 0, .band = 0}},
        {"measured outside thinner than its metal", {.D = 0.1, .t = 0.25, .mode = "Outside"}},
        {"no diameter", {.D = 0, .mode = "Centerline (mean)"}},
        {"no picture size", {.art_frac = 0}},
        {"a table of no length", {.max_len = 0}},
        {"air holes at no spacing", {.hole_pitch = 0}},
        {"runaway sections", {.max_len = 0.01}},
        {"runaway air holes", {.D = 3000, .hole_pitch = 0.01, .max_len = 1e6}},
        {"NaN height", {.H = std::nan("")}},
    };
    for (const Case& c : cases) EXPECT_THROW(make_fire_ring(c.spec), base::ValueError) << c.what;
    try {
        make_fire_ring({.H = 12, .band = 6});
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Bands of 6 top and bottom leave no height for pictures in a ring 12 high.");
    }
    // Without air holes their spacing is never used.
    EXPECT_NO_THROW(make_fire_ring({.air_holes = false, .hole_pitch = 0}));
}

}  // namespace
}  // namespace zorncad::generators::fabrication
