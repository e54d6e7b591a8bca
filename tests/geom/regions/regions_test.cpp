// Regions from entities: even-odd regions, the weld, single contours, texts
// and the reduction of any geometry to its polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "../../dxf/python_oracle.h"
#include "base/numbers.h"
#include "region_shapes.h"
#include "geom/core/paths.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {
namespace {

using namespace testing;

// The plain definition of the even-odd region, for comparison: one symmetric
// difference per further part, left to right.
geos::Geometry chained_sym_difference(const std::vector<EntityPtr>& ents) {
    std::optional<geos::Geometry> acc;
    for (const EntityPtr& e : ents)
        for (const Path& path : e->paths()) {
            std::vector<Pt> pts = flatten_segs(path.segs, 0.0005);
            pts.pop_back();
            geos::Geometry part = geos::polygon(pts);
            acc = acc ? geos::sym_difference(*acc, part) : std::move(part);
        }
    return polys_only(*acc);
}

TEST(RegionOf, NoClosedContourGivesNoRegion) {
    std::vector<std::vector<EntityPtr>> cases = {
        {},
        {std::make_shared<Line>(Pt{0, 0}, Pt{1, 1}), std::make_shared<Arc>(Pt{0, 0}, 1.0, 0.0, 1.0),
         std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, false)},
        {rect_corners(0, 0, 1, 1, "DRILL"), circle_radius({0, 0}, 1, "drill holes"),
         rect_corners(0, 0, 1, 1, "Drill_2")},
        {closed_poly({{0, 0}, {1, 1}, {2, 2}})},           // collinear
        {closed_poly({{0, 0}, {1e-6, 0}, {1e-6, 1e-5}})},  // 5e-12 square inches
        {closed_poly({{0, 0}, {1, 0}})},                   // two vertices
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_FALSE(region_of(cases[k]).has_value()) << "case " << k;
        EXPECT_FALSE(union_region(cases[k]).has_value()) << "case " << k;
    }
}

TEST(RegionOf, DegenerateContoursNeverCostTheOthers) {
    // A two-vertex closed polyline, a collinear one, one with a NaN vertex and
    // a spike whose repair is a collection (polygon plus line) next to a good square.
    std::vector<EntityPtr> ents = {
        closed_poly({{5, 5}, {6, 5}}),
        closed_poly({{20, 0}, {21, 0}, {std::nan(""), 1}}),
        closed_poly({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 3}, {1, 2}, {0, 2}}),
        closed_poly({{7, 0}, {8, 0}, {9, 0}}),
        rect_corners(10, 0, 11, 1),
    };
    std::optional<Region> r = region_of(ents);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->num_parts(), 2);
    EXPECT_DOUBLE_EQ(r->area(), 4.0 + 1.0);
}

TEST(RegionOf, EvenOddAgainstTheWeld) {
    const double ngon = flattened_circle_area(1.0, 0.0005);
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        double even_odd_area;
        int even_odd_rings;
        double weld_area;
        int weld_rings;
    };
    std::vector<Case> cases = {
        {"circle in a rectangle",
         {rect_corners(0, 0, 4, 2), circle_radius({2, 1}, 0.5)},
         8 - flattened_circle_area(0.5, 0.0005),
         2,
         8,
         1},
        {"overlapping rectangles", {rect_corners(0, 0, 2, 2), rect_corners(1, 1, 3, 3)}, 6, 2, 7, 1},
        {"identical rectangles", {rect_corners(0, 0, 2, 2), rect_corners(0, 0, 2, 2)}, 0, 0, 4, 1},
        {"figure of eight", {closed_poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})}, 2, 2, 2, 2},
        {"full circle", {circle_radius({0, 0}, 1)}, ngon, 1, ngon, 1},
    };
    for (const Case& c : cases) {
        std::optional<Region> r = region_of(c.ents);
        ASSERT_TRUE(r.has_value()) << c.name;
        EXPECT_EQ(r->type(), geos::GeomType::MultiPolygon) << c.name;
        EXPECT_NEAR(r->area(), c.even_odd_area, 1e-9) << c.name;
        EXPECT_EQ(ring_count(*r), c.even_odd_rings) << c.name;
        std::optional<Region> w = union_region(c.ents);
        ASSERT_TRUE(w.has_value()) << c.name;
        EXPECT_NEAR(w->area(), c.weld_area, 1e-9) << c.name;
        EXPECT_EQ(ring_count(*w), c.weld_rings) << c.name;
    }
}

TEST(RegionOf, FullCircleDropsItsRepeatedClosingPoint) {
    std::optional<Region> r = region_of({circle_radius({0, 0}, 1)});
    ASSERT_TRUE(r.has_value());
    std::vector<Pt> shell = r->part(0).exterior().coords();
    std::vector<Pt> flat = flatten_segs(circle_radius({0, 0}, 1)->paths()[0].segs, 0.0005);
    EXPECT_EQ(shell.size(), flat.size());  // n distinct points plus GEOS's own closing copy
}

TEST(RegionOf, DepthParityOfNestedContoursMatchesTheChain) {
    // Five nested squares with a ring of small circles between two of them:
    // no contour touches another, so the result is read from nesting depth.
    std::vector<EntityPtr> nested;
    for (int k = 0; k < 5; ++k) nested.push_back(rect_corners(k, k, 20 - k, 20 - k));
    for (int k = 0; k < 8; ++k) nested.push_back(circle_radius({1.5 + 2 * k, 1.5}, 0.25));
    std::optional<Region> r = region_of(nested);
    ASSERT_TRUE(r.has_value());
    geos::Geometry chain = chained_sym_difference(nested);
    EXPECT_TRUE(same_geometry(*r, chain));
    EXPECT_EQ(r->num_parts(), 3 + 8);  // depths 0, 2, 4 and the circles at depth 2
    EXPECT_NEAR(r->area(), chain.area(), 1e-9);

    // Crossing and touching contours take the overlay path: same answer.
    std::vector<EntityPtr> crossing = nested;
    crossing.push_back(rect_corners(18.5, 9, 21, 11));  // crosses three squares
    crossing.push_back(rect_corners(0, 0, 1, 1));       // shares a corner and edges with the outer square
    std::optional<Region> rc = region_of(crossing);
    ASSERT_TRUE(rc.has_value());
    EXPECT_NEAR(rc->area(), chained_sym_difference(crossing).area(), 1e-9);
    EXPECT_TRUE(geos::equals(*rc, chained_sym_difference(crossing)));
}

TEST(RegionOf, RandomNestedAndCrossingContoursMatchTheChain) {
    // Seeded rectangles and circles of many sizes: some nest, some cross,
    // some touch the grid lines of others.
    std::mt19937 gen(20261217);
    auto coord = [&](int steps) { return static_cast<int>(gen() % static_cast<unsigned>(steps)) * 0.25; };
    for (int round = 0; round < 5; ++round) {
        std::vector<EntityPtr> ents;
        for (int k = 0; k < 30; ++k) {
            double x = coord(40), y = coord(40), size = 0.25 + coord(16);
            if (gen() % 3 == 0) ents.push_back(circle_radius({x, y}, size / 2));
            else ents.push_back(rect_corners(x, y, x + size, y + size * (1 + coord(4))));
        }
        std::optional<Region> r = region_of(ents);
        ASSERT_TRUE(r.has_value());
        geos::Geometry chain = chained_sym_difference(ents);
        EXPECT_TRUE(r->is_valid()) << round;
        EXPECT_NEAR(r->area(), chain.area(), 1e-9) << round;
        EXPECT_LT(geos::sym_difference(*r, chain).area(), 1e-9) << round;
    }
}

TEST(RegionOf, CrossingContoursInsideAnotherKeepTheirIslands) {
    // Two round cut-outs that overlap inside a plate: the plate gets one hole,
    // their lens-shaped overlap is material again. The overlay of the two
    // circles alone is two crescents touching at two points; as holes of the
    // plate they would cut the lens off inside an invalid polygon.
    const std::vector<EntityPtr> plate_and_lens = {rect_corners(0, 0, 10, 10), circle_radius({4, 5}, 2),
                                                   circle_radius({6, 5}, 2)};
    struct Case {
        const char* name;
        std::vector<EntityPtr> ents;
        int polygons;
    };
    auto with = [&](std::vector<EntityPtr> more) {
        std::vector<EntityPtr> all = plate_and_lens;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    std::vector<Case> cases = {
        {"plate and two crossing circles", plate_and_lens, 2},
        {"a dot inside the lens", with({circle_radius({5, 5}, 0.3)}), 2},
        {"three circles crossing in a ring", with({circle_radius({5, 6.8}, 2)}), 4},
        {"the plate inside a frame", with({rect_corners(-2, -2, 12, 12)}), 3},
        {"the plate inside two frames", with({rect_corners(-2, -2, 12, 12), rect_corners(-1, -1, 11, 11)}), 3},
    };
    for (const Case& c : cases) {
        std::optional<Region> r = region_of(c.ents);
        ASSERT_TRUE(r.has_value()) << c.name;
        geos::Geometry chain = chained_sym_difference(c.ents);
        EXPECT_TRUE(r->is_valid()) << c.name << ": " << r->validity_reason();
        EXPECT_EQ(r->num_parts(), c.polygons) << c.name;
        EXPECT_NEAR(r->area(), chain.area(), 1e-9) << c.name;
        EXPECT_LT(geos::sym_difference(*r, chain).area(), 1e-9) << c.name;
    }
}

TEST(RegionOf, ContoursCrossingPastTheLastStartAreCombined) {
    // Left to right, the last contour starts at (3, 0); the first two cross
    // only further right, once the small triangle between them has ended.
    std::vector<EntityPtr> ents = {closed_poly({{6, 6}, {4, 1}, {3, 0}}), closed_poly({{2, 4}, {6, 1}, {1, 2}, {3, 2}}),
                                   closed_poly({{0, 2}, {3, 1}, {0, 1}})};
    std::optional<Region> r = region_of(ents);
    ASSERT_TRUE(r.has_value());
    geos::Geometry chain = chained_sym_difference(ents);
    EXPECT_TRUE(r->is_valid()) << r->validity_reason();
    EXPECT_LT(geos::sym_difference(*r, chain).area(), 1e-9);
}

// The closed contours of ents flattened as region_of flattens them, as a
// Python list of point lists.
std::string python_rings(const std::vector<EntityPtr>& ents) {
    std::string out = "[";
    for (const EntityPtr& e : ents)
        for (const Path& path : e->paths()) {
            out += "[";
            for (Pt p : flatten_segs(path.segs, 0.0005))
                out += "(" + base::py_repr(p.x) + ", " + base::py_repr(p.y) + "), ";
            out += "], ";
        }
    return out + "]";
}

TEST(RegionOf, RandomNestedCrossingContoursMatchShapely) {
    // Plates nested in frames, with circles, squares, diamonds and triangles
    // on a coarse grid: they nest, cross, coincide and leave lens-shaped
    // islands inside other contours. Shapely, on the same GEOS, chains one
    // symmetric difference per contour.
    std::mt19937 gen(20261218);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const double radii[] = {0.5, 1.0, 1.5, 2.0, 3.0};
    std::vector<std::vector<EntityPtr>> rounds;
    for (int round = 0; round < 24; ++round) {
        std::vector<EntityPtr> ents;
        for (int k = pick(3); k >= 0; --k) ents.push_back(rect_corners(-k, -k, 20 + k, 20 + k));
        for (int k = 0; k < 14; ++k) {
            const Pt c{1.0 + 2 * pick(9), 1.0 + 2 * pick(9)};
            const double r = radii[pick(5)];
            const Pt w{c.x - r, c.y}, e{c.x + r, c.y}, s{c.x, c.y - r}, n{c.x, c.y + r};
            switch (pick(5)) {
            case 0: ents.push_back(rect_corners(c.x - r, c.y - r, c.x + r, c.y + r)); break;
            case 1: ents.push_back(closed_poly({w, s, e, n})); break;
            case 2: ents.push_back(closed_poly({w, {c.x + 2 * r, c.y + r}, {c.x, c.y - 2 * r}})); break;
            default: ents.push_back(circle_radius(c, r)); break;
            }
        }
        rounds.push_back(std::move(ents));
    }
    std::ostringstream script;
    script << "from shapely.geometry import Polygon\nfrom shapely import wkt\ncases = [\n";
    std::vector<std::optional<Region>> ours;
    for (const auto& ents : rounds) {
        ours.push_back(region_of(ents));
        ASSERT_TRUE(ours.back().has_value());
        script << "(" << python_rings(ents) << ", '" << ours.back()->wkt() << "'),\n";
    }
    script << "]\n"
              "for rings, mine in cases:\n"
              "    chain = Polygon(rings[0])\n"
              "    for ring in rings[1:]:\n"
              "        chain = chain.symmetric_difference(Polygon(ring))\n"
              "    mine = wkt.loads(mine)\n"
              "    try:\n"
              "        apart = chain.symmetric_difference(mine).area\n"
              "    except Exception:\n"
              "        apart = 1e300\n"
              "    print(repr(chain.area), int(chain.is_valid), repr(apart))\n";
    std::istringstream answers(dxf_test::run_python(script.str()));
    for (std::size_t k = 0; k < rounds.size(); ++k) {
        double chain_area = -1, apart = -1;
        int chain_valid = 0;
        answers >> chain_area >> chain_valid >> apart;
        ASSERT_TRUE(answers) << "no answer for round " << k;
        EXPECT_TRUE(chain_valid) << k;
        EXPECT_TRUE(ours[k]->is_valid()) << k << ": " << ours[k]->validity_reason();
        EXPECT_NEAR(ours[k]->area(), chain_area, 1e-8) << k;
        EXPECT_LT(apart, 1e-8) << k;
    }
}

TEST(RegionOf, OverlayOrientationInBothPaths) {
    // Shells clockwise, holes counter-clockwise, whichever way they were drawn.
    auto ccw = [](const geos::GeomRef& ring) {
        std::vector<Pt> pts = ring.coords();
        double sum = 0;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) sum += pts[k].x * pts[k + 1].y - pts[k + 1].x * pts[k].y;
        return sum > 0;
    };
    for (auto ents : {std::vector<EntityPtr>{rect_corners(0, 0, 4, 4), rect_corners(1, 1, 2, 2)},
                      std::vector<EntityPtr>{rect_corners(0, 0, 4, 4), rect_corners(0, 1, 2, 2)}}) {
        std::optional<Region> r = region_of(ents);
        ASSERT_TRUE(r.has_value());
        geos::GeomRef poly = r->part(0);
        EXPECT_FALSE(ccw(poly.exterior()));
        for (int h = 0; h < poly.num_holes(); ++h) EXPECT_TRUE(ccw(poly.hole(h)));
    }
}

class TextRegion : public ::testing::Test {
protected:
    // "O": a 2 x 3 outline with a 1 x 1 counter; any other letter a square.
    void SetUp() override {
        set_text_builder([](const Record& params) {
            Rings rings;
            double x = 0;
            for (char ch : params["text"].get<std::string>()) {
                rings.push_back({{x, 0}, {x + 2, 0}, {x + 2, 3}, {x, 3}});
                if (ch == 'O') rings.push_back({{x + 0.5, 1}, {x + 1.5, 1}, {x + 1.5, 2}, {x + 0.5, 2}});
                x += 3;
            }
            return rings;
        });
    }
    void TearDown() override { set_text_builder(nullptr); }

    static std::shared_ptr<Text> text(const std::string& words, const std::string& layer = "CUT") {
        return std::make_shared<Text>(Record{{"text", words}}, std::nullopt, layer);
    }
};

TEST_F(TextRegion, CountersAreHolesAndDrillTextsAreLeftOut) {
    std::optional<geos::Geometry> o = text_region(*text("O"));
    ASSERT_TRUE(o.has_value());
    EXPECT_DOUBLE_EQ(o->area(), 5.0);
    std::optional<Region> r = region_of({text("O")});
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->num_parts(), 1);
    EXPECT_EQ(r->part(0).num_holes(), 1);

    EXPECT_FALSE(region_of({text("O", "DRILL")}).has_value());

    // Text cut into a plate: the counter becomes material again.
    std::optional<Region> plate = region_of({rect_corners(-1, -1, 10, 5), text("OL")});
    ASSERT_TRUE(plate.has_value());
    EXPECT_EQ(plate->num_parts(), 2);
    EXPECT_DOUBLE_EQ(plate->area(), 66.0 - 5.0 - 6.0);

    // Welded alone, a text keeps its counters.
    std::optional<Region> welded = union_region({text("O")});
    ASSERT_TRUE(welded.has_value());
    EXPECT_EQ(ring_count(*welded), 2);
}

TEST(PolysOnly, KeepsPolygonsInOrderAndDropsTheRest) {
    std::vector<geos::Geometry> pair;
    pair.push_back(geos::box(10, 0, 11, 1));
    pair.push_back(geos::box(20, 0, 21, 1));
    std::vector<geos::Geometry> members;
    members.push_back(geos::box(0, 0, 1, 1));
    std::vector<Pt> seg{{0, 0}, {5, 5}};
    members.push_back(geos::line_string(seg));
    members.push_back(geos::multipolygon(std::move(pair)));
    geos::Geometry mixed = geos::collection(std::move(members));

    geos::Geometry kept = polys_only(mixed);
    ASSERT_EQ(kept.num_parts(), 3);
    EXPECT_EQ(kept.part(0).bounds().x0, 0);
    EXPECT_EQ(kept.part(1).bounds().x0, 10);
    EXPECT_EQ(kept.part(2).bounds().x0, 20);

    EXPECT_TRUE(polys_only(geos::line_string(seg)).is_empty());
    EXPECT_TRUE(polys_only(geos::GeomRef()).is_empty());
    EXPECT_EQ(polys_only(geos::GeomRef()).type(), geos::GeomType::MultiPolygon);
    EXPECT_EQ(polys_only(geos::box(0, 0, 1, 1)).num_parts(), 1);
}

TEST(RingPolygon, ValidRepairedAndRejected) {
    std::optional<geos::Geometry> tri = ring_polygon({{0, 0}, {1, 0}, {0, 1}});
    ASSERT_TRUE(tri.has_value());
    EXPECT_EQ(tri->type(), geos::GeomType::Polygon);
    EXPECT_DOUBLE_EQ(tri->area(), 0.5);

    EXPECT_FALSE(ring_polygon({{0, 0}, {1, 0}}).has_value());
    EXPECT_FALSE(ring_polygon({{0, 0}, {1, 0}, {0, 0}}).has_value());

    std::optional<geos::Geometry> eight = ring_polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    ASSERT_TRUE(eight.has_value());
    EXPECT_EQ(eight->type(), geos::GeomType::MultiPolygon);
    EXPECT_DOUBLE_EQ(eight->area(), 2.0);
    // Crossing itself past TANGLED_CROSSINGS, an outline is no part at all.
    EXPECT_FALSE(ring_polygon(test_support::tangled_ring(0, 0, 40, 320)).has_value());
    EXPECT_TRUE(ring_polygon(test_support::tangled_ring(0, 0, 40, 30)).has_value());

    // The smallest part kept is 1e-10 square inches.
    EXPECT_TRUE(ring_polygon({{0, 0}, {1.1e-5, 0}, {1.1e-5, 1e-5}, {0, 1e-5}}).has_value());
    EXPECT_FALSE(ring_polygon({{0, 0}, {0.9e-5, 0}, {0.9e-5, 1e-5}, {0, 1e-5}}).has_value());
}

}  // namespace
}  // namespace zorncad::geom
