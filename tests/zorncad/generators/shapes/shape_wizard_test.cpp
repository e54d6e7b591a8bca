// The shape wizard: every stock shape fills its W x H box from the origin,
// with the exact vertices where the shape is made of straight edges.
#include "zorncad/generators/shapes/shape_wizard.h"

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "shape_test_support.h"
#include "geom/entities/entity_circle.h"

namespace zorncad::generators::shapes {
namespace {

using geom::Circle;
using geom::EntityPtr;
using geom::Poly;
using geom::Pt;
using geom::Record;
using testing::chord_area;
using testing::filled_area;
using testing::same_points;

// The single polyline a shape is made of (shared, so it outlives the list).
std::shared_ptr<const Poly> only_poly(const std::vector<EntityPtr>& ents) {
    // A helper that returns a value cannot use the ASSERT macros, so a wrong count is only
    // recorded here and the function goes on. An empty list then throws from at(0), and an entity
    // of another type throws just below, so a caller never receives a null pointer to dereference.
    EXPECT_EQ(ents.size(), 1u);
    auto poly = std::dynamic_pointer_cast<const Poly>(ents.at(0));
    if (poly == nullptr) throw std::runtime_error("not a polyline");
    return poly;
}

// W and H differ so that a shape with its axes swapped cannot pass. The box compared is the union
// over all the entities, so a hole or inner ring that stuck out past the outline would fail the
// test too.
TEST(MakeShape, EveryShapeFillsItsBoxExactly) {
    const double W = 5, H = 3;
    for (std::string_view kind : SHAPES) {
        SCOPED_TRACE(std::string(kind));
        const auto ents = make_shape(kind, W, H, nullptr, "ART");
        ASSERT_FALSE(ents.empty());
        geom::Box box;
        for (const EntityPtr& e : ents) {
            EXPECT_EQ(e->layer, "ART");
            EXPECT_TRUE(e->is_closed());
            const geom::Box b = e->bbox();
            box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
        }
        // Fitted arcs may pass a hair inside or outside the samples at the box's edge.
        const double tol = kind == "Heart"                                         ? 0.0004 * W
                           : kind == "Circle / Ellipse" || kind == "Ring / Washer" ? 0.0003
                                                                                   : 1e-9;
        // With W = 5 the heart may miss by 0.0004 * 5 = 0.002. The kinds given 1e-9 must meet the
        // box to within rounding.
        EXPECT_NEAR(box.x0, 0, tol);
        EXPECT_NEAR(box.y0, 0, tol);
        EXPECT_NEAR(box.x1, W, tol);
        EXPECT_NEAR(box.y1, H, tol);
    }
}

// Names are matched exactly, letter case included. An unknown name gives an empty list and not an
// exception, unlike an unusable parameter value, which throws ValueError (see
// BadValuesAreRefused).
TEST(MakeShape, UnknownKindsGiveNothing) {
    EXPECT_TRUE(make_shape("rectangle", 2, 1).empty());
    EXPECT_TRUE(make_shape("", 2, 1).empty());
    EXPECT_TRUE(make_shape("Hexagon", 2, 1).empty());
}

// One expected outline. A null p stands for the defaults, and pts is compared index by index, so
// the table fixes the starting vertex and the direction as well as the positions.
struct VertexCase {
    const char* kind;
    double W, H;
    Record p;
    std::vector<Pt> pts;
};

TEST(MakeShape, StraightEdgedVertices) {
    // Several rows pin a limit. A chamfer of 5 on a 2 x 2 box is held to 1, where neighbouring
    // cuts meet and eight vertices become four. 4.9 sides count as 4. The default arrow in 10 x 4
    // has a shaft 0.4 * 4 = 1.6 high, from 1.2 to 2.8, and a head 0.35 * 10 = 3.5 long, starting
    // at 6.5. A gusset cut of 100 is held to 0.9, which is 0.45 of the shorter side.
    const std::vector<VertexCase> cases = {
        {"Rectangle", 4, 2, nullptr, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
        {"Rounded rectangle", 4, 2, {{"radius", 0}}, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
        {"Chamfered rectangle",
         4,
         2,
         {{"radius", 0.5}},
         {{0.5, 0}, {3.5, 0}, {4, 0.5}, {4, 1.5}, {3.5, 2}, {0.5, 2}, {0, 1.5}, {0, 0.5}}},
        {"Chamfered rectangle", 4, 2, {{"radius", 0}}, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
        {"Chamfered rectangle", 2, 2, {{"radius", 5}}, {{1, 0}, {2, 1}, {1, 2}, {0, 1}}},
        {"Triangle", 4, 3, nullptr, {{0, 0}, {4, 0}, {2, 3}}},
        {"Right triangle", 4, 3, nullptr, {{0, 0}, {4, 0}, {0, 3}}},
        {"Diamond", 4, 3, nullptr, {{2, 0}, {4, 1.5}, {2, 3}, {0, 1.5}}},
        {"Polygon", 4, 3, {{"sides", 3}}, {{2, 3}, {0, 0}, {4, 0}}},
        {"Polygon", 4, 2, {{"sides", 4.9}}, {{2, 2}, {0, 1}, {2, 0}, {4, 1}}},
        {"Polygon", 4, 2, {{"sides", "4"}}, {{2, 2}, {0, 1}, {2, 0}, {4, 1}}},
        {"Arrow", 10, 4, nullptr, {{0, 1.2}, {6.5, 1.2}, {6.5, 0}, {10, 2}, {6.5, 4}, {6.5, 2.8}, {0, 2.8}}},
        {"Arrow", 10, 4, {{"shaft", 1.0}, {"head", 1.0}}, {{0, 0}, {10, 2}, {0, 4}}},
        {"Gusset", 4, 2, {{"radius", 0.5}}, {{0, 0}, {4, 0}, {4, 0.5}, {0.5, 2}, {0, 2}}},
        {"Gusset", 4, 2, {{"radius", 0}}, {{0, 0}, {4, 0}, {0, 2}}},
        {"Gusset", 4, 2, {{"radius", 100}}, {{0, 0}, {4, 0}, {4, 0.9}, {0.9, 2}, {0, 2}}},
    };
    for (const VertexCase& c : cases) {
        // Kinds repeat in the table, so the trace adds the parameters to tell which row failed.
        SCOPED_TRACE(std::string(c.kind) + " " + c.p.dump());
        const auto poly = only_poly(make_shape(c.kind, c.W, c.H, c.p));
        EXPECT_TRUE(poly->closed);
        EXPECT_TRUE(same_points(poly->pts, c.pts, 1e-12));
        // A bulge of 0 is a straight edge. The comparison is exact because a tiny bulge would
        // still turn the edge into an arc.
        for (double b : poly->bulges) EXPECT_EQ(b, 0.0);
    }
}

TEST(MakeShape, ParameterDictionaryDefaults) {
    // None, empty and unrelated keys all mean the defaults.
    for (std::string_view kind : {"Star", "Plate with corner holes", "Ring / Washer", "Arrow"}) {
        SCOPED_TRACE(std::string(kind));
        const auto a = make_shape(kind, 6, 4, nullptr);
        const auto b = make_shape(kind, 6, 4, Record::object());
        const auto c = make_shape(kind, 6, 4, {{"colour", "red"}});
        // These sizes are asserted, not just expected, because the loop below indexes b and c by
        // the positions in a.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), c.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->to_dict(), b[i]->to_dict());
            EXPECT_EQ(a[i]->to_dict(), c[i]->to_dict());
        }
    }
}

// With no parameters the star has ten vertices, outer and inner ones in turn for five points, and
// the polygon has six. Both begin at the middle of the top edge, which is (3, 4) in a 6 x 4 box.
// The positive chord area shows that the star runs counter-clockwise.
TEST(MakeShape, StarAndPolygonStartAtTheTop) {
    const auto star = only_poly(make_shape("Star", 6, 4));
    ASSERT_EQ(star->pts.size(), 10u);
    EXPECT_TRUE(same_points({star->pts[0]}, {{3, 4}}, 1e-12));
    EXPECT_GT(chord_area(star->pts), 0);
    const auto hex = only_poly(make_shape("Polygon", 6, 4));
    EXPECT_EQ(hex->pts.size(), 6u);
    EXPECT_TRUE(same_points({hex->pts[0]}, {{3, 4}}, 1e-12));
}

TEST(MakeShape, CirclesEllipsesAndSlots) {
    // Equal sides must give a true Circle entity, while unequal sides give a polyline of fitted
    // arcs. That is why the circle is compared exactly and the ellipse within tolerances.
    const auto circle = make_shape("Circle / Ellipse", 3, 3);
    ASSERT_EQ(circle.size(), 1u);
    ASSERT_TRUE(circle[0]->is<Circle>());
    EXPECT_EQ(circle[0]->as<Circle>()->c, (Pt{1.5, 1.5}));
    EXPECT_EQ(circle[0]->as<Circle>()->r, 1.5);

    const auto ellipse = only_poly(make_shape("Circle / Ellipse", 6, 4));
    EXPECT_TRUE(same_points({ellipse->pts[0]}, {{6, 2}}, 1e-12));
    // The half axes are 3 and 2, so the exact area is pi * 3 * 2, about 18.85. The 0.02 allows for
    // the arcs that stand in for the ellipse.
    EXPECT_NEAR(filled_area({make_shape("Circle / Ellipse", 6, 4)}), 3.141592653589793 * 6, 0.02);

    // A slot as wide as it is high has no straight part left, so it too must become a Circle.
    const auto round_slot = make_shape("Slot / Obround", 2, 2);
    ASSERT_TRUE(round_slot.at(0)->is<Circle>());
    EXPECT_EQ(round_slot[0]->as<Circle>()->c, (Pt{1, 1}));

    // The four vertices are the points where the straight edges meet the round ends. In a 6 x 2
    // box the end radius is 1, so the straights run from x = 1 to x = 5; the upright slot does the
    // same along y. Only the vertices are compared here, not the bulges of the ends.
    const auto slot = only_poly(make_shape("Slot / Obround", 6, 2));
    EXPECT_TRUE(same_points(slot->pts, {{1, 0}, {5, 0}, {5, 2}, {1, 2}}, 1e-12));
    const auto upright = only_poly(make_shape("Slot / Obround", 2, 6));
    EXPECT_TRUE(same_points(upright->pts, {{2, 1}, {2, 5}, {0, 5}, {0, 1}}, 1e-12));
}

TEST(MakeShape, RingInnerShape) {
    struct Case {
        const char* name;
        double W, H;
        Record p;
        std::size_t count;
    };
    // A count of 2 is the outer shape plus the inner one, and 1 means the inner one was left out.
    // An explicit inner size of zero drops it, yet a ring of zero width with no inner size given
    // still returns both.
    const std::vector<Case> cases = {
        {"default inner is half", 4, 4, nullptr, 2},  {"inner as wide as the ring", 4, 4, {{"inner", 4}}, 1},
        {"inner wider", 4, 4, {{"inner", 9}}, 1},     {"inner zero", 4, 4, {{"inner", 0}}, 1},
        {"inner negative", 4, 4, {{"inner", -1}}, 1}, {"zero width falls back to half", 0, 2, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make_shape("Ring / Washer", c.W, c.H, c.p).size(), c.count);
    }
    // "inner" is a width, not a radius: 1 gives r = 0.5. The outer shape comes first in the list
    // and the inner one second.
    const auto washer = make_shape("Ring / Washer", 4, 4, {{"inner", 1}});
    ASSERT_TRUE(washer[1]->is<Circle>());
    EXPECT_EQ(washer[1]->as<Circle>()->c, (Pt{2, 2}));
    EXPECT_EQ(washer[1]->as<Circle>()->r, 0.5);
    EXPECT_NE(washer[0]->id, washer[1]->id);

    // An oval ring keeps the outer proportions: inner 3 wide and 1.5 high, centred
    // (within the arc fitting's tolerance).
    const auto oval = make_shape("Ring / Washer", 6, 3, {{"inner", 3}});
    ASSERT_EQ(oval.size(), 2u);
    const geom::Box b = oval[1]->bbox();
    // The inner width is half of 6, so the height is half of 3. Centring leaves (6 - 3) / 2 = 1.5
    // on the left and (3 - 1.5) / 2 = 0.75 below.
    EXPECT_NEAR(b.x0, 1.5, 0.0003);
    EXPECT_NEAR(b.x1, 4.5, 0.0003);
    EXPECT_NEAR(b.y0, 0.75, 0.0003);
    EXPECT_NEAR(b.y1, 2.25, 0.0003);
}

TEST(MakeShape, PlateWithCornerHoles) {
    // The outline comes first with two vertices per rounded corner, eight in all, and the holes
    // follow. "hole" is a diameter, so 0.5 gives r = 0.25, and "inset" is measured from both
    // edges, which puts the far centres at 10 - 1 = 9 and 6 - 1 = 5. The holes are listed left
    // side first, bottom before top.
    const auto ents = make_shape("Plate with corner holes", 10, 6, {{"hole", 0.5}, {"inset", 1}, {"radius", 0.5}});
    ASSERT_EQ(ents.size(), 5u);
    EXPECT_TRUE(ents[0]->is<Poly>());
    EXPECT_EQ(ents[0]->as<Poly>()->pts.size(), 8u);
    const std::vector<Pt> centres = {{1, 1}, {1, 5}, {9, 1}, {9, 5}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Circle* hole = ents[i + 1]->as<Circle>();
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->c, centres[i]);
        EXPECT_EQ(hole->r, 0.25);
    }
}

TEST(MakeShape, HeartRunsClockwiseFromTheNotch) {
    const double W = 4, H = 5;
    const auto heart = only_poly(make_shape("Heart", W, H));
    EXPECT_TRUE(heart->closed);
    EXPECT_NEAR(heart->pts[0].x, W / 2, 1e-9);
    // Dividing by H makes the notch height a fraction of the box; here it lies near 0.7606 * 5 =
    // 3.803.
    EXPECT_NEAR(heart->pts[0].y / H, 0.7606, 1e-4);
    // A negative signed area means clockwise, the opposite of the star above.
    EXPECT_LT(chord_area(heart->pts), 0);
    EXPECT_TRUE(std::any_of(heart->bulges.begin(), heart->bulges.end(), [](double b) { return b != 0; }));
    // The tip is a vertex at the bottom middle.
    EXPECT_TRUE(std::any_of(heart->pts.begin(), heart->pts.end(),
                            [&](Pt p) { return std::abs(p.x - W / 2) < 1e-9 && std::abs(p.y) < 1e-12; }));
    // Left-right symmetry: mirrored across x = W/2 it covers the same area.
    const auto ents = make_shape("Heart", W, H);
    // Filling is even-odd, so where the heart and its mirror image overlap they cancel. Only the
    // parts that differ keep any area, and these must stay within 1 % of the heart.
    const auto mirrored = ents[0]->transformed(geom::Affine::mirror({W / 2, 0}, {W / 2, 1}));
    EXPECT_NEAR(filled_area({ents[0], mirrored}), 0.0, 0.01 * filled_area(ents));
}

TEST(MakeShape, BadValuesAreRefused) {
    struct Case {
        const char* kind;
        Record p;
    };
    // A null under a key is refused although a null record means the defaults. Text for "sides"
    // must be a whole number, so "6.5" fails where the number 4.9 is accepted and cut to 4. "inf"
    // is refused as well, and the parameters as a whole may not be an array, even an empty one.
    const std::vector<Case> cases = {
        {"Rectangle", {{"radius", "wide"}}},  // "radius" is read for every kind
        {"Rectangle", {{"radius", nullptr}}},
        {"Rounded rectangle", {{"radius", "inf"}}},
        {"Polygon", {{"sides", 0}}},
        {"Star", {{"sides", 0.5}}},
        {"Star", {{"sides", -5}}},
        {"Polygon", {{"sides", "6.5"}}},
        {"Polygon", {{"sides", 1e12}}},
        {"Star", {{"ratio", "x"}}},
        {"Arrow", {{"head", {1, 2}}}},
        {"Circle / Ellipse", Record::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.p.dump());
        EXPECT_THROW(make_shape(c.kind, 4, 2, c.p), base::ValueError);
    }
    // Numeric text is read as a number.
    EXPECT_EQ(only_poly(make_shape("Rounded rectangle", 4, 2, {{"radius", "0.5"}}))->pts.size(), 8u);
}

// fit moves the lowest x and y to 0 and scales each axis to the requested size. An axis without
// extent is only moved, which avoids a division by zero. In the first case every x is 3 and
// becomes 0, while y spans 1 to 5 and is scaled by 8 / 4, so 2 becomes (2 - 1) * 2 = 2. An empty
// list has no lowest point and throws.
TEST(Fit, DegenerateAxesAreNotScaled) {
    EXPECT_TRUE(same_points(detail::fit({{3, 1}, {3, 5}, {3, 2}}, 7, 8, "L")->pts, {{0, 0}, {0, 8}, {0, 2}}));
    EXPECT_TRUE(same_points(detail::fit({{1, 4}, {5, 4}}, 2, 8, "L")->pts, {{0, 0}, {2, 0}}));
    EXPECT_TRUE(same_points(detail::fit({{9, 9}}, 2, 8, "L")->pts, {{0, 0}}));
    EXPECT_THROW(detail::fit({}, 2, 8, "L"), base::ValueError);
}

// No particular geometry is promised for such sizes, only that each shape returns something and
// that every segment starts and ends at finite coordinates. A division by a zero width or height
// would show up here as an infinity or NaN.
TEST(MakeShape, ZeroAndNegativeSizesGiveBoundedResults) {
    for (const auto& [W, H] :
         std::vector<std::pair<double, double>>{{0, 0}, {0, 2}, {2, 0}, {-2, 3}, {3, -2}, {-1, -1}}) {
        for (std::string_view kind : SHAPES) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(W) + " x " + std::to_string(H));
            std::vector<geom::EntityPtr> ents;
            ASSERT_NO_THROW(ents = make_shape(kind, W, H));
            EXPECT_FALSE(ents.empty());
            for (const auto& e : ents) {
                for (const geom::Seg& s : e->all_segs()) {
                    const geom::Pt a = geom::start(s), b = geom::end(s);
                    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y));
                }
            }
        }
    }
}

}  // namespace
}  // namespace zorncad::generators::shapes
