// Part information: worked examples of area, cut length, pierces, extents,
// pieces and holes, drill marks and annotations, and weights from the tables.
#include "zorncad/generators/parts/part_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "support/shapes.h"

namespace zorncad::generators::parts {
namespace {

using geom::EntityPtr;
using geom::Pt;

// Compares part_info and part_weight with figures worked out by hand. Small drawings are built
// from entities, passed to part_info, and the resulting area, cut length, pierces, extents and
// counts are checked together by expect_info or one at a time. The layer decides how an entity
// counts: as cut steel, a drill mark, marking or markup. Text needs the outline builder that the
// fixture installs for the length of each test. The weight test stands apart and needs only an
// area and two table keys.
constexpr double PI = std::numbers::pi;

using test_support::circle_radius;
using test_support::rect_corners;

// Texts are outlined by a stand-in builder, so no font is needed: "O" is a
// 1 x 1 square ring around a 0.5 square counter; a space has no outline.
class PartInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder is set through a free function and outlives the fixture object, so TearDown
        // has to clear it or later tests in the same program would inherit it.
        geom::set_text_builder([](const geom::Record& params) {
            geom::Rings rings;
            for (char ch : params.value("text", std::string())) {
                if (ch != 'O') continue;
                // No advance is added between letters, so the rings of "OO" lie on top of each
                // other and its extents stay 1 x 1. One O gives area 1 - 0.25 = 0.75 and cut
                // length 4 + 2 = 6.
                rings.push_back({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
                rings.push_back({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
            }
            return rings;
        });
    }
    void TearDown() override { geom::set_text_builder({}); }
    static EntityPtr text(const std::string& t, const std::string& layer = "CUT") {
        return std::make_shared<geom::Text>(geom::Record{{"text", t}}, std::nullopt, layer);
    }
};

struct Want {
    double area, cut_length;
    long long pierces;
    std::optional<geom::Box> extents;
    long long parts, holes, drill_marks;
};

// Extents are compared exactly, while area and length get a tolerance. Whether extents exist is
// checked first, and the boxes are compared only if both are there, because reading an empty
// optional is undefined.
void expect_info(const PartInfo& got, const Want& want, const std::string& name, double area_tol = 1e-12) {
    EXPECT_NEAR(got.area, want.area, area_tol) << name;
    EXPECT_NEAR(got.cut_length, want.cut_length, 1e-9) << name;
    EXPECT_EQ(got.pierces, want.pierces) << name;
    EXPECT_EQ(got.extents.has_value(), want.extents.has_value()) << name;
    if (got.extents && want.extents) {
        EXPECT_EQ(*got.extents, *want.extents) << name;
    }
    EXPECT_EQ(got.parts, want.parts) << name;
    EXPECT_EQ(got.holes, want.holes) << name;
    EXPECT_EQ(got.drill_marks, want.drill_marks) << name;
}

TEST_F(PartInfoTest, WorkedExamples) {
    // The dimension and the picture both reach well past the 10 x 5 plate, so the extents expected
    // below would change if either were counted.
    const auto dim = std::make_shared<annotate::Dim>("aligned", Pt{0, 0}, Pt{40, 0}, Pt{20, 3});
    const auto picture = std::make_shared<annotate::Underlay>("shop.png", -50, -50, 200, 200);
    const EntityPtr plate = rect_corners(0, 0, 10, 5);
    const EntityPtr hole = rect_corners(4, 2, 6, 3);
    struct Case {
        std::string name;
        std::vector<EntityPtr> ents;
        Want want;
    };
    // Nested contours alternate between steel and void: plate 50, less hole 2, plus island 0.5
    // gives 48.5. Overlapping squares follow the same rule, 4 + 4 - 2 x 1 = 6, yet both outlines
    // are cut in full, 16. A nearly identical copy drops out of area, length and pierces but still
    // widens the extents to 10.0005. A drill mark costs one pierce and no cut length, and its
    // layer name is matched at the start, ignoring case. The outline round the empty triangle has
    // area 24 - 4.5 = 19.5.
    const std::vector<Case> cases = {
        {"nothing", {}, {0, 0, 0, std::nullopt, 0, 0, 0}},
        {"annotations only", {dim, picture}, {0, 0, 0, std::nullopt, 0, 0, 0}},
        {"plate with a hole, beside a dimension",
         {dim, plate, hole, picture},
         {48, 36, 2, geom::Box{0, 0, 10, 5}, 1, 1, 0}},
        {"open paths",
         {std::make_shared<geom::Line>(Pt{0, 0}, Pt{3, 4}), std::make_shared<geom::Arc>(Pt{0, 0}, 1.0, 0.0, PI / 2),
          std::make_shared<geom::Poly>(std::vector<Pt>{{5, 0}, {6, 0}, {6, 2}})},
         {0, 5 + PI / 2 + 3, 3, geom::Box{0, 0, 6, 4}, 0, 0, 0}},
        {"drill marks only",
         {circle_radius({1, 1}, 0.125, "DRILL"), circle_radius({3, 2}, 0.125, "drill 1/4"),
          circle_radius({5, 0}, 0.125, "Drill")},
         {0, 0, 3, geom::Box{0.875, -0.125, 5.125, 2.125}, 0, 0, 3}},
        {"plate, square hole and island in it",
         {plate, hole, rect_corners(4.5, 2.25, 5.5, 2.75)},
         {48.5, 30 + 6 + 3, 3, geom::Box{0, 0, 10, 5}, 2, 1, 0}},
        {"overlapping contours count their overlap as void",
         {rect_corners(0, 0, 2, 2), rect_corners(1, 1, 3, 3)},
         {6, 16, 2, geom::Box{0, 0, 3, 3}, 2, 0, 0}},
        {"a contour drawn twice is cut once",
         {plate, rect_corners(0, 0, 10, 5)},
         {50, 30, 1, geom::Box{0, 0, 10, 5}, 1, 0, 0}},
        {"a copy nudged by half a thou is cut once",
         {plate, rect_corners(0.0005, 0, 10.0005, 5), hole},
         {48, 36, 2, geom::Box{0, 0, 10.0005, 5}, 1, 1, 0}},
        {"drill mark inside the plate is no hole",
         {plate, circle_radius({2, 2}, 0.25, "DRILL")},
         {50, 30, 2, geom::Box{0, 0, 10, 5}, 1, 0, 1}},
        {"drill mark outside widens the extents",
         {plate, circle_radius({12, 6}, 0.5, "DRILL")},
         {50, 30, 2, geom::Box{0, 0, 12.5, 6.5}, 1, 0, 1}},
        {"any kind on a drill layer is a drill mark",
         {rect_corners(0, 0, 1, 1, "Drill 1/4"), text("OO", "DRILL")},
         {0, 0, 2, geom::Box{0, 0, 1, 1}, 0, 0, 2}},
        {"a layer that only contains DRILL is cut",
         {rect_corners(0, 0, 1, 1, "PREDRILL")},
         {1, 4, 1, geom::Box{0, 0, 1, 1}, 1, 0, 0}},
        {"a letter O is a part with a hole", {text("O")}, {0.75, 6, 2, geom::Box{0, 0, 1, 1}, 1, 1, 0}},
        // An outline crossing itself is cut round each piece and each hole it fills.
        {"a bow tie is cut as its two lobes",
         {std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, std::nullopt, true)},
         {2, 4 + 4 * std::sqrt(2.0), 2, geom::Box{0, 0, 2, 2}, 2, 0, 0}},
        {"an outline running round a triangle it leaves empty",
         {std::make_shared<geom::Poly>(
             std::vector<Pt>{{3, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}, {3, 0}, {1.5, 3}, {4.5, 3}}, std::nullopt, true)},
         {19.5, 23 + 2 * std::sqrt(11.25), 2, geom::Box{0, 0, 6, 4}, 1, 1, 0}},
        {"MARK layer entities are marked: no steel",
         {rect_corners(0, 0, 1, 1, "MARK")},
         {0, 4, 1, geom::Box{0, 0, 1, 1}, 0, 0, 0}},
        {"markup is not cut", {plate, rect_corners(1, 1, 2, 2, "NOTES")}, {50, 30, 1, geom::Box{0, 0, 10, 5}, 1, 0, 0}},
    };
    for (const Case& c : cases) expect_info(part_info(c.ents), c.want, c.name);
}

TEST_F(PartInfoTest, AnOutlineOfLooseLinesAndArcsIsOnePart) {
    // An 8 x 5 plate with rounded corners drawn as lines and arcs, with four
    // bolt holes and a slot of lines and arcs: one part with five holes, each
    // loop cut in one run.
    const double r = 0.5;
    // The first eight entities close the outer outline and the last four close the slot.
    // Neighbours share end points, which is what lets them be joined into loops.
    std::vector<EntityPtr> ents{
        std::make_shared<geom::Line>(Pt{0.5, 0}, Pt{7.5, 0}),
        std::make_shared<geom::Arc>(Pt{7.5, 0.5}, r, -PI / 2, 0.0),
        std::make_shared<geom::Line>(Pt{8, 0.5}, Pt{8, 4.5}),
        std::make_shared<geom::Arc>(Pt{7.5, 4.5}, r, 0.0, PI / 2),
        std::make_shared<geom::Line>(Pt{7.5, 5}, Pt{0.5, 5}),
        std::make_shared<geom::Arc>(Pt{0.5, 4.5}, r, PI / 2, PI),
        std::make_shared<geom::Line>(Pt{0, 4.5}, Pt{0, 0.5}),
        std::make_shared<geom::Arc>(Pt{0.5, 0.5}, r, PI, 1.5 * PI),
        std::make_shared<geom::Line>(Pt{3, 2.25}, Pt{5, 2.25}),
        std::make_shared<geom::Arc>(Pt{5, 2.5}, 0.25, -PI / 2, PI / 2),
        std::make_shared<geom::Line>(Pt{5, 2.75}, Pt{3, 2.75}),
        std::make_shared<geom::Arc>(Pt{3, 2.5}, 0.25, PI / 2, 1.5 * PI),
    };
    for (const Pt c : {Pt{1, 1}, Pt{7, 1}, Pt{1, 4}, Pt{7, 4}}) ents.push_back(circle_radius({c.x, c.y}, 0.25));
    const PartInfo info = part_info(ents);
    EXPECT_EQ(info.parts, 1);
    EXPECT_EQ(info.holes, 5);
    // One pierce for each closed loop: the outline, the slot and four bolt holes, not one for each
    // of the sixteen entities.
    EXPECT_EQ(info.pierces, 6);
    // Straight runs are 22 round the plate and 4 along the slot. The arcs add pi for the corners,
    // pi/2 for the slot ends and 2 pi for the four circles.
    EXPECT_NEAR(info.cut_length, 26 + 3.5 * PI, 1e-9);
    const double plate = 40 - (4 - PI) * r * r, holes = 1 + 5 * PI / 16;
    // The slot is a 2 x 0.5 rectangle plus a full circle of radius 0.25, hence 1 + 5 pi/16 with
    // the bolt holes. The tolerance is wide because areas come from flattened arcs, while the
    // length above is held to 1e-9.
    EXPECT_NEAR(info.area, plate - holes, 0.002);
}

TEST_F(PartInfoTest, CircleHoleAreaIsTheFlattenedCircle) {
    const PartInfo info = part_info({rect_corners(0, 0, 2, 1), circle_radius({1, 0.5}, 0.25)});
    EXPECT_EQ(info.parts, 1);
    EXPECT_EQ(info.holes, 1);
    EXPECT_EQ(info.pierces, 2);
    // The tight tolerance shows that length is taken from the true circle, 2 pi x 0.25, and not
    // from the chords used for the area.
    EXPECT_NEAR(info.cut_length, 6 + 0.5 * PI, 1e-12);
    // Flattened at 0.0005 inch the hole is a little smaller than the circle.
    const double true_area = 2 - PI * 0.0625;
    EXPECT_GT(info.area, true_area);
    // Chords stray inward by 0.0005 at most, so the lost area is less than a band that wide along
    // the circumference of 0.5 pi, about 0.0008.
    EXPECT_LT(info.area, true_area + 0.0005 * 0.5 * PI);
}

TEST_F(PartInfoTest, EntitiesWithoutSegments) {
    // A path with no segments adds no length and no pierce, and the extents are
    // the empty box rather than nothing.
    const PartInfo info = part_info({text("   ")});
    EXPECT_EQ(info.pierces, 0);
    EXPECT_EQ(info.cut_length, 0.0);
    ASSERT_TRUE(info.extents);
    EXPECT_TRUE(info.extents->empty());
    // Joining the empty box with a real one must leave the real one unchanged; treating it as a
    // point at the origin would stretch the extents to (0, 0).
    EXPECT_EQ(part_info({text("   "), rect_corners(1, 1, 2, 2)}).extents, (geom::Box{1, 1, 2, 2}));
}

TEST_F(PartInfoTest, RecordKeysInOrder) {
    const geom::Record d = part_info({rect_corners(0, 0, 2, 1)}).to_dict();
    std::vector<std::string> keys;
    for (const auto& [k, v] : d.items()) keys.push_back(k);
    // Comparing a vector makes the order of the keys part of the contract, not just their
    // presence.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"area", "cut_length", "pierces", "extents", "parts", "holes", "drill_marks"}));
    EXPECT_EQ(d["extents"], (geom::Record::array({0.0, 0.0, 2.0, 1.0})));
    // With no entities the extents key stays in the record and holds null, so readers can rely on
    // finding it.
    EXPECT_TRUE(part_info({}).to_dict()["extents"].is_null());
}

TEST(PartWeight, AreaTimesThicknessTimesDensity) {
    struct Case {
        const char* material;
        const char* gauge;
        double pounds;
    };
    // The 10 x 5 plate with a 2 x 1 hole: 48 square inches.
    const std::vector<Case> cases = {
        {"Mild steel", "10GA", 1.8309}, {"Mild steel", "1/4\"", 3.4032}, {"Stainless steel", "16GA", 0.82955},
        {"Aluminum", "1/4\"", 1.17},    {"Brass", "3/16\"", 2.763},      {"Copper", "1\"", 15.504},
    };
    // For 1/4" mild steel, 48 x 0.25 is 12 cubic inches, and 3.4032 / 12 gives a density of 0.2836
    // pounds per cubic inch.
    for (const Case& c : cases)
        EXPECT_NEAR(part_weight(48, c.material, c.gauge), c.pounds, 5e-5) << c.material << " " << c.gauge;
    // The factor turns pounds into kilograms: 1.8309 x 0.4536 is about 0.8305.
    EXPECT_NEAR(part_weight(48, "Mild steel", "10GA") * 0.4536, 0.83, 5e-3);
    // An unknown material or gauge raises KeyError, so a mistyped key cannot pass as a weight of
    // zero.
    EXPECT_THROW(part_weight(48, "Titanium", "10GA"), base::KeyError);
    EXPECT_THROW(part_weight(48, "Mild steel", "3/16"), base::KeyError);  // plate keys end in the inch mark
}

}  // namespace
}  // namespace zorncad::generators::parts
