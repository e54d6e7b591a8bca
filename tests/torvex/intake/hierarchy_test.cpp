// The containment tree: parents, depths, children, roles and report rows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/intake/hierarchy.h"
#include "support/shapes.h"

namespace torvex::intake {
namespace {

Contour contour(std::size_t id, Points pts, std::string layer = "CUT") {
    Contour c;
    c.id = id;
    const geos::Geometry outline = geos::polygon(pts);
    c.set_polygon(outline);
    c.area = outline.area();
    c.layer = std::move(layer);
    return c;
}

using zorncad::test_support::circle_ring;
using zorncad::test_support::rect_corners_ring;

std::vector<Contour> numbered(std::vector<Points> rings) {
    std::vector<Contour> out;
    for (Points& ring : rings) out.push_back(contour(out.size(), std::move(ring)));
    return out;
}

std::vector<std::size_t> row_ids(const nlohmann::ordered_json& rows) {
    std::vector<std::size_t> ids;
    for (const auto& row : rows) ids.push_back(row["id"].get<std::size_t>());
    return ids;
}

TEST(BuildHierarchy, SixNestedSquaresNameEveryLevel) {
    // Listed smallest first, so list order and nesting disagree.
    std::vector<Points> rings;
    for (int k = 1; k <= 6; ++k) rings.push_back(rect_corners_ring(-k, -k, k, k));
    std::vector<Contour> cs = numbered(rings);
    build_hierarchy(cs);
    const std::vector<std::string> roles = {"HOLE(L5)", "ISLAND(L4)", "HOLE_IN_ISLAND", "ISLAND", "HOLE", "OUTER"};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(cs[k].depth, 5 - static_cast<int>(k));
        EXPECT_EQ(cs[k].role, roles[k]);
        EXPECT_EQ(cs[k].is_material_boundary(), k % 2 == 1);
        if (k < 5) {
            EXPECT_EQ(cs[k].parent, k + 1);  // the next larger square, not the outermost
        }
    }
    EXPECT_FALSE(cs[5].parent);
    const nlohmann::ordered_json rows = hierarchy_rows(cs);
    EXPECT_EQ(row_ids(rows), (std::vector<std::size_t>{5, 4, 3, 2, 1, 0}));
    for (const auto& row : rows) EXPECT_EQ(row["indent"], row["depth"]);
}

TEST(BuildHierarchy, ChildrenAndRowsGoByDecreasingArea) {
    // Two plates, the smaller listed first; the larger has two holes, the
    // smaller of them listed first, and an island in the larger hole.
    std::vector<Contour> cs = numbered({
        rect_corners_ring(25, -5, 35, 5),     // 0: small plate
        circle_ring({-5, 0}, 1, 64),          // 1: small hole
        rect_corners_ring(-10, -10, 10, 10),  // 2: large plate
        circle_ring({5, 0}, 3, 64),           // 3: large hole
        rect_corners_ring(4, -1, 6, 1),       // 4: island
    });
    build_hierarchy(cs);
    EXPECT_EQ(cs[2].children, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(cs[3].children, (std::vector<std::size_t>{4}));
    EXPECT_EQ(cs[4].role, "ISLAND");
    EXPECT_EQ(cs[0].role, "OUTER");
    const nlohmann::ordered_json rows = hierarchy_rows(cs);
    EXPECT_EQ(row_ids(rows), (std::vector<std::size_t>{2, 3, 4, 1, 0}));
    EXPECT_EQ(rows[2]["indent"], 2);
    EXPECT_EQ(rows[0].dump(), R"({"id":2,"role":"OUTER","depth":0,"layer":"CUT","area":400.0,"indent":0,)"
                              R"("bbox":[-10.0,-10.0,10.0,10.0],"notes":[]})");
}

TEST(BuildHierarchy, NestingFollowsTheRepresentativePointAlone) {
    // A small square in the overlap of two crossing larger ones takes the
    // smaller of them; one only partly over a larger contour, with its inner
    // point outside it, stays on top; two equal squares on one another never
    // hold each other.
    std::vector<Contour> cs = numbered({
        rect_corners_ring(-4, -4, 4, 4),           // 0
        rect_corners_ring(-1, -3, 5, 3),           // 1: crosses 0
        rect_corners_ring(0, -0.5, 1, 0.5),        // 2: inside both
        rect_corners_ring(18, -2, 22, 2),          // 3
        rect_corners_ring(21.5, -1.5, 24.5, 1.5),  // 4: mostly outside 3
        rect_corners_ring(39, -1, 41, 1),          // 5
        rect_corners_ring(39, -1, 41, 1),          // 6: on top of 5
    });
    build_hierarchy(cs);
    EXPECT_EQ(cs[2].parent, 1u);
    EXPECT_EQ(cs[1].parent, 0u);  // its inner point lies inside 0
    EXPECT_FALSE(cs[4].parent);
    EXPECT_EQ(cs[4].role, "OUTER");
    EXPECT_FALSE(cs[5].parent);
    EXPECT_FALSE(cs[6].parent);
}

TEST(BuildHierarchy, TouchingOutlinesNestByTheSameRule) {
    // A hole touching the plate's edge and a slot whose corner touches an
    // island: outlines meet, yet every contour nests as when they do not.
    std::vector<Contour> cs = numbered({
        rect_corners_ring(-10, -10, 10, 10),
        {{-10, -2}, {-6, -2}, {-6, 2}, {-10, 2}},  // on the plate's edge
        rect_corners_ring(0, 0, 6, 6),
        rect_corners_ring(2, 2, 4, 4),
        rect_corners_ring(4, 4, 5, 5),  // touches the island's corner from inside the hole
    });
    build_hierarchy(cs);
    EXPECT_EQ(cs[1].parent, 0u);
    EXPECT_EQ(cs[2].parent, 0u);
    EXPECT_EQ(cs[3].parent, 2u);
    EXPECT_EQ(cs[4].parent, 2u);
    EXPECT_EQ(cs[3].role, "ISLAND");
}

TEST(BuildHierarchy, ManyNestedCirclesAgreeWithThePlainRule) {
    // Circles placed at random, each kept only where it stays clear of the
    // others, so that the nesting sweep decides; compared with the rule
    // itself, every contour against every larger one.
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Disc {
        double x, y, r;
    };
    std::vector<Disc> discs;
    while (discs.size() < 150) {
        const Disc d{unit(gen) * 40, unit(gen) * 40, 0.2 + unit(gen) * 8};
        const bool clear = std::all_of(discs.begin(), discs.end(), [&](const Disc& o) {
            const double between = std::hypot(d.x - o.x, d.y - o.y);
            return between > d.r + o.r + 0.05 || between + d.r < o.r - 0.05 || between + o.r < d.r - 0.05;
        });
        if (clear) discs.push_back(d);
    }
    std::vector<Points> rings;
    for (const Disc& d : discs) rings.push_back(circle_ring({d.x, d.y}, d.r, 48));
    std::vector<Contour> cs = numbered(rings);
    build_hierarchy(cs);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        std::optional<std::size_t> parent;
        const geos::Geometry inside = geos::point(*geos::point_on_surface(cs[i].polygon()));
        for (std::size_t j = 0; j < cs.size(); ++j) {
            if (cs[j].area <= cs[i].area || !geos::contains(cs[j].polygon(), inside)) continue;
            if (!parent || cs[j].area < cs[*parent].area) parent = j;
        }
        EXPECT_EQ(cs[i].parent, parent) << i;
    }
}

TEST(BuildHierarchy, EmptyListsAndMisnumberedLists) {
    std::vector<Contour> none;
    EXPECT_TRUE(build_hierarchy(none).empty());
    EXPECT_TRUE(hierarchy_rows(none).empty());

    std::vector<Contour> single = numbered({rect_corners_ring(-1, -1, 1, 1)});
    build_hierarchy(single);
    EXPECT_EQ(single[0].role, "OUTER");
    EXPECT_EQ(hierarchy_rows(single)[0]["indent"], 0);

    std::vector<Contour> shuffled = numbered({rect_corners_ring(-1, -1, 1, 1), rect_corners_ring(-2, -2, 2, 2)});
    std::swap(shuffled[0], shuffled[1]);
    EXPECT_THROW(build_hierarchy(shuffled), base::ValueError);
}

TEST(BuildHierarchy, RunningTwiceGivesTheSameTree) {
    std::vector<Contour> cs =
        numbered({rect_corners_ring(-5, -5, 5, 5), rect_corners_ring(-2, -2, 2, 2), rect_corners_ring(-1, -1, 1, 1)});
    build_hierarchy(cs);
    build_hierarchy(cs);
    EXPECT_EQ(cs[0].children, (std::vector<std::size_t>{1}));
    EXPECT_EQ(cs[1].children, (std::vector<std::size_t>{2}));
    EXPECT_EQ(hierarchy_rows(cs).size(), 3u);
}

TEST(HierarchyRows, RoundAreaAndBounds) {
    std::vector<Contour> cs =
        numbered({{{0, 0}, {1.23456, 0}, {1.23456, 1}, {0, 1}}, {{0.0625, 0.3}, {0.9, 0.3}, {0.5, 0.8}}});
    cs[1].notes = {"self-intersecting contour (repaired)"};
    build_hierarchy(cs);
    const nlohmann::ordered_json rows = hierarchy_rows(cs);
    EXPECT_EQ(rows[0]["area"], 1.2346);
    EXPECT_EQ(rows[0]["bbox"], nlohmann::ordered_json::parse("[0.0, 0.0, 1.235, 1.0]"));
    EXPECT_EQ(rows[1]["bbox"][0], 0.062);  // half-way goes to the even digit
    EXPECT_EQ(rows[1]["notes"][0], "self-intersecting contour (repaired)");
    EXPECT_EQ(rows[1]["role"], "HOLE");
}

}  // namespace
}  // namespace torvex::intake
