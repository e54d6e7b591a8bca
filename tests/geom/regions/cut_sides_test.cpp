// Cut-side classification of every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <random>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "region_shapes.h"
#include "geom/core/paths.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/loose_loops.h"

namespace zorncad::geom {
namespace {

using namespace testing;

EntityPtr with_cut(EntityPtr e, const std::string& cut) {
    auto copy = std::const_pointer_cast<Entity>(e);
    copy->cut = cut;
    return copy;
}

std::string side(const SideMap& sides, const EntityPtr& e, int path = 0) {
    auto it = sides.find({e->id, path});
    return it == sides.end() ? "<none>" : it->second;
}

TEST(ClassifyCuts, NestingDepthDecidesInsideAndOutside) {
    EntityPtr plate = rect_corners(0, 0, 10, 10), hole = circle_radius({5, 5}, 3), part = rect_corners(4, 4, 6, 6);
    EntityPtr inner_hole = circle_radius({5, 5}, 0.5);
    EntityPtr touching = rect_corners(0, 0, 1, 1);  // inside the plate, touching its outline
    SideMap sides = classify_cuts({plate, hole, part, inner_hole, touching});
    EXPECT_EQ(sides.size(), 5u);
    EXPECT_EQ(side(sides, plate), "outside");
    EXPECT_EQ(side(sides, hole), "inside");
    EXPECT_EQ(side(sides, part), "outside");
    EXPECT_EQ(side(sides, inner_hole), "inside");
    EXPECT_EQ(side(sides, touching), "inside");
}

TEST(ClassifyCuts, ManyLevelsOfNestingFollowTheContainmentRule) {
    // Circles and triangles placed at random inside each other, each kept
    // only where it stays clear of every other contour. A contour is "inside"
    // when an odd number of larger contours hold a point inside it.
    struct Shape {
        Pt c;
        double outer, inner;  // radii of circles around and inside the shape
    };
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<EntityPtr> ents;
    std::vector<Shape> kept;
    auto place = [&](Pt c, double r) {
        const bool round = kept.size() % 4 != 0;
        const Shape shape{c, round ? r : 0.99 * r, round ? r : 0.3 * r};
        auto clear = [&](const Shape& other) {
            const double d = dist(c, other.c), margin = 0.01;
            return d + shape.outer < other.inner - margin || d + other.outer < shape.inner - margin ||
                   d > shape.outer + other.outer + margin;
        };
        if (!std::all_of(kept.begin(), kept.end(), clear)) return;
        kept.push_back(shape);
        const double s = 0.7 * r;
        ents.push_back(round ? circle_radius(c, r)
                             : closed_poly({{c.x - s, c.y - s}, {c.x + s, c.y - s}, {c.x, c.y + s}}));
    };
    for (int k = 0; k < 20; ++k) place({10 * unit(gen), 10 * unit(gen)}, 1 + 2 * unit(gen));
    for (std::size_t parent = 0; parent < kept.size() && kept.size() < 150; ++parent) {
        for (int k = 0; k < 10; ++k) {
            const Shape p = kept[parent];
            const double r = p.inner * (0.25 + 0.3 * unit(gen));
            const double reach = std::max(0.0, p.inner - r) * unit(gen), turn = TAU * unit(gen);
            place({p.c.x + reach * std::cos(turn), p.c.y + reach * std::sin(turn)}, r);
        }
    }
    std::vector<geos::Geometry> areas;
    for (const EntityPtr& e : ents) areas.push_back(region_of({e}, 0.002)->part(0).clone());
    SideMap sides = classify_cuts(ents);
    int deepest = 0;
    for (std::size_t i = 0; i < ents.size(); ++i) {
        const geos::Geometry inner = geos::point(*geos::point_on_surface(areas[i]));
        int depth = 0;
        for (std::size_t j = 0; j < ents.size(); ++j)
            if (areas[j].area() > areas[i].area() && geos::contains(areas[j], inner)) ++depth;
        deepest = std::max(deepest, depth);
        EXPECT_EQ(side(sides, ents[i]), depth % 2 ? "inside" : "outside") << i;
    }
    EXPECT_GE(deepest, 4);  // what the fixture is for
}

// The side of each single-path entity by the rule, taken with GEOS alone:
// the polygon (the pieces cut of it when it crosses itself), its point on
// surface, and the larger polygons that contain that point; none for a speck.
std::vector<std::string> sides_by_rule(const std::vector<EntityPtr>& ents) {
    std::vector<std::optional<geos::Geometry>> areas;
    for (const EntityPtr& e : ents) {
        std::vector<Pt> pts = flatten_segs(e->paths()[0].segs, CUT_CHORD_TOL);
        std::optional<geos::Geometry> area;
        if (pts.size() >= 4) {
            geos::Geometry poly = geos::polygon(pts);
            // An outline crossing itself holds what the pieces cut of it hold.
            if (!poly.is_valid()) poly = geos::multipolygon(odd_pieces(pts, LOOSE_JOIN_TOL).value());
            if (poly.area() >= least_cut_area()) area = std::move(poly);
        }
        areas.push_back(std::move(area));
    }
    std::vector<std::string> sides;
    for (std::size_t i = 0; i < ents.size(); ++i) {
        const std::optional<Pt> inner = areas[i] ? geos::point_on_surface(*areas[i]) : std::nullopt;
        int depth = 0;
        for (std::size_t j = 0; inner && j < ents.size(); ++j)
            if (j != i && areas[j] && areas[j]->area() > areas[i]->area() &&
                geos::contains(*areas[j], geos::point(*inner)))
                ++depth;
        sides.push_back(!inner ? "<none>" : depth % 2 ? "inside" : "outside");
    }
    return sides;
}

TEST(ClassifyCuts, CrossingAndRepairedContoursFollowTheRule) {
    // Contours strewn over a small field cross each other everywhere: rounded
    // hexagons, circles, and polygons of random corners that often cross
    // themselves and are cut as several pieces.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> field(0, 12), size(0.3, 3);
    std::uniform_int_distribution<int> grid(0, 4);
    for (int drawing = 0; drawing < 4; ++drawing) {
        std::vector<EntityPtr> ents;
        for (int k = 0; k < 160; ++k) {
            const Pt c{field(gen), field(gen)};
            const double r = size(gen);
            if (k % 3 == 0) {
                ents.push_back(circle_radius(c, r));
            } else if (k % 3 == 1) {
                std::vector<Pt> pts;
                std::vector<double> bulges;
                for (int a = 0; a < 6; ++a) {
                    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
                    bulges.push_back(a % 4 == 0 ? 0.1 : 0.0);
                }
                ents.push_back(std::make_shared<Poly>(pts, bulges, true));
            } else {
                std::vector<Pt> pts;
                for (int a = 0; a < 4 + k % 5; ++a) pts.push_back({c.x + grid(gen) * r / 2, c.y + grid(gen) * r / 2});
                ents.push_back(closed_poly(pts));
            }
        }
        const SideMap sides = classify_cuts(ents);
        const std::vector<std::string> want = sides_by_rule(ents);
        int inside = 0;
        for (std::size_t i = 0; i < ents.size(); ++i) {
            EXPECT_EQ(side(sides, ents[i]), want[i]) << "drawing " << drawing << ", contour " << i;
            inside += want[i] == "inside";
        }
        EXPECT_GT(inside, 10);  // what the fixture is for
    }
}

TEST(ClassifyCuts, LayersAndExplicitSides) {
    EntityPtr plate = rect_corners(0, 0, 10, 10), sketch = rect_corners(1, 1, 2, 2, "SKETCH");
    struct Case {
        const char* name;
        EntityPtr e;
        std::string want;
    };
    std::vector<Case> cases = {
        {"mark layer, any case", rect_corners(1, 1, 2, 2, "mark"), "online"},
        {"a marking word and a number", rect_corners(1, 1, 2, 2, "MARK_2"), "online"},
        {"a word of its own", rect_corners(1, 1, 2, 2, "MARK2"), "inside"},
        {"definition points: never cut", circle_radius({3, 3}, 0.1, "Defpoints"), "<none>"},
        {"etch", std::make_shared<Poly>(std::vector<Pt>{{1, 1}, {2, 2}, {3, 1}}, std::nullopt, false, "Etch"),
         "online"},
        {"scribe", rect_corners(1, 1, 2, 2, "SCRIBE"), "online"},
        {"engrave", rect_corners(1, 1, 2, 2, "engrave"), "online"},
        {"centre lines", std::make_shared<Line>(Pt{1, 1}, Pt{2, 2}, "CENTER"), "online"},
        {"not a marking name", sketch, "inside"},
        {"drill prefix", circle_radius({3, 3}, 0.1, "Drill holes"), "online"},
        {"open polyline", std::make_shared<Poly>(std::vector<Pt>{{1, 1}, {2, 2}, {3, 1}}), "online"},
        {"open with explicit side", with_cut(std::make_shared<Line>(Pt{1, 1}, Pt{2, 2}), "outside"), "outside"},
        {"drill with explicit side", with_cut(circle_radius({3, 3}, 0.1, "DRILL"), "inside"), "inside"},
        {"explicit text copied", with_cut(rect_corners(1, 1, 2, 2), "pierce"), "pierce"},
        {"two-vertex closed polyline", closed_poly({{1, 1}, {2, 2}}), "<none>"},
        {"figure of eight repaired", closed_poly({{1, 1}, {3, 3}, {3, 1}, {1, 3}}), "inside"},
        {"notes: never cut", rect_corners(1, 1, 2, 2, "Notes"), "<none>"},
        {"a bridge drawn for the engine", rect_corners(1, 1, 2, 2, "TAB 1"), "<none>"},
        {"a side set on markup", with_cut(rect_corners(1, 1, 2, 2, "DIM"), "outside"), "<none>"},
    };
    std::vector<EntityPtr> ents{plate};
    for (const Case& c : cases) ents.push_back(c.e);
    SideMap sides = classify_cuts(ents);
    for (const Case& c : cases) EXPECT_EQ(side(sides, c.e), c.want) << c.name;

    // Other mark layers can be named.
    EXPECT_EQ(side(classify_cuts({plate, sketch}, {"SKETCH"}), sketch), "online");
}

// Loose lines from corner to corner, the last back to the first.
std::vector<EntityPtr> lines_around(const std::vector<Pt>& corners, const std::string& layer = "CUT") {
    std::vector<EntityPtr> lines;
    for (std::size_t i = 0; i < corners.size(); ++i)
        lines.push_back(std::make_shared<Line>(corners[i], corners[(i + 1) % corners.size()], layer));
    return lines;
}

TEST(ClassifyCuts, OpenPathsThatCloseALoopTogetherAreOneContour) {
    // A slot of two lines and two arcs, the top line drawn against the way
    // round; a polyline that ends 0.004 from where it began without being
    // closed; a part of four lines beside the plate.
    const std::vector<EntityPtr> slot = {
        std::make_shared<Line>(Pt{3, 3.5}, Pt{6, 3.5}), std::make_shared<Arc>(Pt{6, 4}, 0.5, -TAU / 4, TAU / 4),
        std::make_shared<Line>(Pt{3, 4.5}, Pt{6, 4.5}), std::make_shared<Arc>(Pt{3, 4}, 0.5, TAU / 4, 3 * TAU / 4)};
    const EntityPtr ring = std::make_shared<Poly>(std::vector<Pt>{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1.004, 1}});
    const std::vector<EntityPtr> part = lines_around({{12, 0}, {14, 0}, {14, 2}, {12, 2}});
    // Closed across a gap of 0.01, as the cutting engine closes it; a loop
    // whose one side is set takes that side. Open all the same: a gap of
    // 0.03, three ends at one corner, lines on a marking layer. A line there
    // and back closes nothing: it is a line, and the line back its copy.
    std::vector<EntityPtr> near = lines_around({{4, 8}, {5, 8}, {5, 9}, {4, 9}});
    near.back() = std::make_shared<Line>(Pt{4, 9}, Pt{4, 8.01});
    std::vector<EntityPtr> gap = lines_around({{1, 6}, {2, 6}, {2, 7}, {1, 7}});
    gap.back() = std::make_shared<Line>(Pt{1, 7}, Pt{1, 6.03});
    std::vector<EntityPtr> tee = lines_around({{4, 6}, {5, 6}, {5, 7}, {4, 7}});
    tee.push_back(std::make_shared<Line>(Pt{5, 7}, Pt{5.5, 7.5}));
    const std::vector<EntityPtr> marked = lines_around({{7, 6}, {8, 6}, {8, 7}, {7, 7}}, "MARK");
    std::vector<EntityPtr> set = lines_around({{7, 1}, {8, 1}, {8, 2}, {7, 2}});
    set[0] = with_cut(set[0], "inside");
    const std::vector<EntityPtr> there_and_back = {std::make_shared<Line>(Pt{1, 8}, Pt{2, 8}),
                                                   std::make_shared<Line>(Pt{2, 8}, Pt{1, 8})};
    // A line of no length at a corner, as block libraries leave them: a speck,
    // no end of a knot; the lines round it still close the loop.
    std::vector<EntityPtr> dotted = lines_around({{7, 3}, {8, 3}, {8, 4}, {7, 4}});
    dotted.push_back(std::make_shared<Line>(Pt{8, 4}, Pt{8, 4}));

    std::vector<EntityPtr> ents{rect_corners(0, 0, 10, 10), ring};
    for (const std::vector<EntityPtr>* group :
         std::initializer_list<const std::vector<EntityPtr>*>{&slot, &part, &near, &gap, &tee, &marked, &set,
                                                              &there_and_back, &dotted})
        ents.insert(ents.end(), group->begin(), group->end());
    const SideMap sides = classify_cuts(ents);
    const auto sides_of = [&](const std::vector<EntityPtr>& group) {
        std::vector<std::string> out;
        for (const EntityPtr& e : group) out.push_back(side(sides, e));
        return out;
    };
    using Sides = std::vector<std::string>;
    EXPECT_EQ(sides_of(slot), Sides(4, "inside"));
    EXPECT_EQ(side(sides, ring), "inside");
    EXPECT_EQ(sides_of(part), Sides(4, "outside"));
    EXPECT_EQ(sides_of(near), Sides(4, "inside"));
    EXPECT_EQ(sides_of(gap), Sides(4, "online"));
    EXPECT_EQ(sides_of(tee), Sides(5, "online"));
    EXPECT_EQ(sides_of(marked), Sides(4, "online"));
    EXPECT_EQ(sides_of(set), Sides(4, "inside"));
    EXPECT_EQ(sides_of(there_and_back), Sides(2, "online"));
    EXPECT_EQ(sides_of(dotted), (Sides{"inside", "inside", "inside", "inside", "<none>"}));
    // A loop counts in the depth of what it holds: a circle in the slot is a part.
    ents.push_back(circle_radius({4.5, 4}, 0.2));
    EXPECT_EQ(side(classify_cuts(ents), ents.back()), "outside");
}

// A closed contour holding less than least_cut_area is a speck the engine
// leaves out: it has no side, whatever side it is given.
TEST(ClassifyCuts, SpecksAreLeftOut) {
    const double least = std::sqrt(least_cut_area());  // side of the least square cut
    struct Case {
        const char* name;
        std::vector<EntityPtr> speck;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"a speck hole", {rect_corners(1, 1, 1 + 0.9 * least, 1 + 0.9 * least)}, "<none>"},
        {"a speck given a side", {with_cut(rect_corners(2, 1, 2 + 0.9 * least, 1 + 0.9 * least), "inside")}, "<none>"},
        {"a speck beside the plate", {circle_radius({12, 1}, 0.004)}, "<none>"},
        {"a speck of loose lines",
         lines_around({{3, 1}, {3 + 0.9 * least, 1}, {3 + 0.9 * least, 1 + 0.9 * least}, {3, 1 + 0.9 * least}}),
         "<none>"},
        {"a hole a little over the least square", {rect_corners(4, 1, 4 + 1.01 * least, 1 + 1.01 * least)}, "inside"},
        {"a speck on a marking layer is marked", {rect_corners(5, 1, 5 + 0.9 * least, 1 + 0.9 * least, "MARK")},
         "online"},
    };
    std::vector<EntityPtr> ents{rect_corners(0, 0, 10, 10)};
    for (const Case& c : cases) ents.insert(ents.end(), c.speck.begin(), c.speck.end());
    const SideMap sides = classify_cuts(ents);
    for (const Case& c : cases)
        for (const EntityPtr& e : c.speck) EXPECT_EQ(side(sides, e), c.want) << c.name;
    const PathClasses classes = classify_paths(ents);
    EXPECT_TRUE(classes.loops.empty()) << "a speck of loose pieces is no loop to cut";
}

// With a kerf, an opening cut inside that leaves the torch no line half a
// kerf in is not cut: no side, whatever shape it is drawn as, and its copies
// and loose pieces with it. One cut on its line or outside is cut, and so is
// every opening without a kerf.
TEST(ClassifyCuts, OpeningsNarrowerThanTheKerfAreLeftOut) {
    constexpr double kerf = 0.06;
    struct Case {
        const char* name;
        std::vector<EntityPtr> opening;
        std::string want;  // with the kerf; without it every one is cut
    };
    const std::vector<Case> cases = {
        {"a hole of 1 in", {test_support::circle_diameter({2, 2}, 1.0)}, "inside"},
        {"a hole of 0.04 in", {test_support::circle_diameter({4, 2}, 0.04)}, "<none>"},
        {"a hole a little narrower than the kerf", {test_support::circle_diameter({4, 4}, 0.9 * kerf)}, "<none>"},
        {"a hole a little wider than the kerf", {test_support::circle_diameter({4, 6}, 1.1 * kerf)}, "inside"},
        {"a slot 0.05 in wide", {test_support::rect_size(6, 1, 0.05, 2)}, "<none>"},
        {"a slot of loose lines", lines_around({{7, 1}, {7.05, 1}, {7.05, 3}, {7, 3}}), "<none>"},
        {"a copy of a narrow hole", {test_support::circle_diameter({4, 2}, 0.04)}, "<none>"},
        {"a narrow hole set inside", {with_cut(test_support::circle_diameter({5, 3}, 0.04), "inside")}, "<none>"},
        {"a narrow hole set on the line", {with_cut(test_support::circle_diameter({5, 5}, 0.04), "online")}, "online"},
        {"a narrow hole set outside", {with_cut(test_support::circle_diameter({5, 7}, 0.04), "outside")}, "outside"},
        {"a narrow hole on layer OUTSIDE", {test_support::circle_diameter({5, 8}, 0.04, "OUTSIDE")}, "outside"},
        {"a narrow part", {test_support::rect_size(12, 1, 0.05, 2)}, "outside"},
    };
    std::vector<EntityPtr> ents{rect_corners(0, 0, 10, 10)};
    for (const Case& c : cases) ents.insert(ents.end(), c.opening.begin(), c.opening.end());
    const SideMap with_kerf = classify_cuts(ents, {}, kerf);
    const SideMap without = classify_cuts(ents);
    for (const Case& c : cases)
        for (const EntityPtr& e : c.opening) {
            EXPECT_EQ(side(with_kerf, e), c.want) << c.name;
            EXPECT_NE(side(without, e), "<none>") << c.name;
        }
    EXPECT_EQ(side(with_kerf, ents.front()), "outside");
    const PathClasses classes = classify_paths(ents, {}, kerf);
    EXPECT_EQ(classes.classes[classes.offsets[2]], CutClass::TooNarrow);
    EXPECT_TRUE(is_left_out(CutClass::TooNarrow));
}

// With a kerf, an island or part it burns away whole is not cut where other
// steel stands closer than the kerf to it (its hole's wall, another island,
// the plate): the kerf round it would only gouge that steel. Further from
// steel it is cut, as is a wider island beside the wall and a part touching
// the plate (one piece of steel with it).
TEST(ClassifyCuts, PiecesTheKerfBurnsAwayBesideSteelAreLeftOut) {
    constexpr double kerf = 0.06;
    struct Case {
        const char* name;
        EntityPtr island;
        std::string want;  // with the kerf; without it every one is cut outside
    };
    const std::vector<Case> cases = {
        {"a sliver beside the window's wall", rect_corners(1.6, 1.01, 1.63, 1.03), "<none>"},
        {"a sliver in the middle", rect_corners(1.6, 1.49, 1.63, 1.51), "outside"},
        {"a sliver beside another", rect_corners(2.2, 1.49, 2.23, 1.51), "<none>"},
        {"the other", rect_corners(2.26, 1.49, 2.29, 1.51), "<none>"},
        {"a wide island beside the wall", rect_corners(2.6, 1.01, 2.9, 1.3), "outside"},
        {"a sliver part beside the plate", rect_corners(1.6, 3.02, 1.8, 3.034), "<none>"},
        {"a sliver part on its own", rect_corners(1.6, 3.5, 1.8, 3.514), "outside"},
        {"a sliver part touching the plate, one piece with it", rect_corners(3.6, 3, 3.8, 3.014), "outside"},
    };
    std::vector<EntityPtr> ents{rect_corners(0, 0, 4, 3), rect_corners(1, 1, 3, 2)};
    for (const Case& c : cases) ents.push_back(c.island);
    const SideMap with_kerf = classify_cuts(ents, {}, kerf);
    const SideMap without = classify_cuts(ents);
    for (const Case& c : cases) {
        EXPECT_EQ(side(with_kerf, c.island), c.want) << c.name;
        EXPECT_EQ(side(without, c.island), "outside") << c.name;
    }
    EXPECT_EQ(side(with_kerf, ents[1]), "inside");
    const PathClasses classes = classify_paths(ents, {}, kerf);
    EXPECT_EQ(classes.classes[classes.offsets[2]], CutClass::BurntAway);
    EXPECT_TRUE(is_left_out(CutClass::BurntAway));
}

// An outline crossing itself past TANGLED_CROSSINGS is left out: no side and
// no part in the depth count.
TEST(ClassifyCuts, OutlinesTooTangledToCutAreLeftOut) {
    const std::vector<Pt> tangle = test_support::tangled_ring(0, 0, 40, 320);
    ASSERT_GT(320u * 320u, TANGLED_CROSSINGS);
    const EntityPtr plate = rect_corners(-5, -5, 50, 50), hole = circle_radius({20.2, 20.2}, 0.05);
    const EntityPtr tangled = std::make_shared<Poly>(tangle, std::nullopt, true);
    const std::vector<EntityPtr> ents{plate, tangled, hole};
    const SideMap sides = classify_cuts(ents);
    EXPECT_EQ(side(sides, tangled), "<none>");
    EXPECT_EQ(side(sides, plate), "outside");
    EXPECT_EQ(side(sides, hole), "inside") << "the tangle frames nothing";
    const PathClasses classes = classify_paths(ents);
    EXPECT_EQ(classes.classes[classes.offsets[1]], CutClass::Tangled);
    // A little less tangled, it is cut into its cells.
    const EntityPtr cells = std::make_shared<Poly>(test_support::tangled_ring(0, 0, 40, 30), std::nullopt, true);
    EXPECT_EQ(side(classify_cuts({cells}), cells), "outside");
}

TEST(ClassifyCuts, ASideSetOnAPartLeavesItsHolesHoles) {
    // A plate set to outside, with a bolt hole, a slot and a ring cut out of
    // it (the ring's outline a hole, its middle a part) left to the rule.
    EntityPtr plate = with_cut(rect_corners(0, 0, 10, 10), "outside");
    EntityPtr bolt = circle_radius({2, 2}, 0.25), slot = rect_corners(4, 1, 8, 1.5);
    EntityPtr ring = circle_radius({5, 6}, 2), middle = circle_radius({5, 6}, 1);
    const std::vector<EntityPtr> ents{plate, bolt, slot, ring, middle};
    SideMap sides = classify_cuts(ents);
    EXPECT_EQ(side(sides, plate), "outside");
    EXPECT_EQ(side(sides, bolt), "inside");
    EXPECT_EQ(side(sides, slot), "inside");
    EXPECT_EQ(side(sides, ring), "inside");
    EXPECT_EQ(side(sides, middle), "outside");
    // The classes tell which sides follow from the one the user set.
    const PathClasses classes = classify_paths(ents);
    EXPECT_EQ(classes.classes,
              (std::vector<CutClass>{CutClass::Explicit, CutClass::FramedInside, CutClass::FramedInside,
                                     CutClass::FramedInside, CutClass::FramedOutside}));

    // What lies inside a contour set against the rule alternates from the side
    // set, not from its depth; a contour the user set itself keeps its side.
    EntityPtr outer = rect_corners(0, 0, 10, 10), forced_part = with_cut(rect_corners(1, 1, 9, 9), "outside");
    EntityPtr hole = rect_corners(2, 2, 4, 4), forced_hole = with_cut(rect_corners(5, 5, 8, 8), "outside");
    EntityPtr in_forced = rect_corners(6, 6, 7, 7);
    sides = classify_cuts({outer, forced_part, hole, forced_hole, in_forced});
    EXPECT_EQ(side(sides, outer), "outside");
    EXPECT_EQ(side(sides, forced_part), "outside");
    EXPECT_EQ(side(sides, hole), "inside");
    EXPECT_EQ(side(sides, forced_hole), "outside");
    EXPECT_EQ(side(sides, in_forced), "inside");

    // Identical contours do not contain each other; neighbours sharing an edge neither.
    EntityPtr a = rect_corners(0, 0, 1, 1), b = rect_corners(0, 0, 1, 1), c = rect_corners(1, 0, 2, 1);
    SideMap same = classify_cuts({a, b, c});
    EXPECT_EQ(side(same, a), "outside");
    EXPECT_EQ(side(same, b), "outside");
    EXPECT_EQ(side(same, c), "outside");

    EXPECT_TRUE(classify_cuts({}).empty());
}

// Each drawing's sides, path 0 of each entity in order.
struct Drawing {
    const char* name;
    std::vector<EntityPtr> ents;
    std::vector<std::string> want;
};

std::vector<std::string> sides_in_order(const std::vector<EntityPtr>& ents) {
    const SideMap sides = classify_cuts(ents);
    std::vector<std::string> out;
    for (const EntityPtr& e : ents) out.push_back(side(sides, e));
    return out;
}

TEST(ClassifyCuts, CopiesOfAnOutlineAreOneContour) {
    // A 4 x 3 plate with a 1-inch hole, its outline drawn a second time:
    // stacked exactly, nudged by half a thou, or made of loose lines over a
    // closed one; or drawn three times as a polyline not marked closed that
    // ends a hair from its start. The copy takes the plate's side, and the
    // hole stays a hole.
    const auto plate = [] { return rect_corners(0, 0, 4, 3); };
    const auto hole = [] { return circle_radius({2, 1.5}, 0.5); };
    const auto unclosed_plate = [] {
        return std::make_shared<Poly>(std::vector<Pt>{{0, 0.002}, {0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0.004}},
                                      std::nullopt, false, "CUT");
    };
    std::vector<EntityPtr> loose_copy{plate(), hole()};
    for (const EntityPtr& e : lines_around({{0, 0}, {4, 0}, {4, 3}, {0, 3}})) loose_copy.push_back(e);
    const std::vector<Drawing> drawings{
        {"stacked", {plate(), plate(), hole()}, {"outside", "outside", "inside"}},
        {"nudged", {plate(), rect_corners(0.0005, 0.0005, 4.0005, 3.0005), hole()}, {"outside", "outside", "inside"}},
        {"nudged copy drawn first",
         {rect_corners(0.0005, 0, 4.0005, 3), plate(), hole()},
         {"outside", "outside", "inside"}},
        {"loose lines over a closed outline",
         loose_copy,
         {"outside", "inside", "outside", "outside", "outside", "outside"}},
        {"a hole stacked twice", {plate(), hole(), hole()}, {"outside", "inside", "inside"}},
        {"an unclosed outline stacked three times",
         {unclosed_plate(), unclosed_plate(), unclosed_plate(), hole()},
         {"outside", "outside", "outside", "inside"}},
        {"a copy of a plate set on the line",
         {with_cut(plate(), "online"), plate(), hole()},
         {"online", "online", "inside"}},
        {"too far apart to be copies",
         {plate(), rect_corners(0.01, 0.01, 3.99, 2.99), hole()},
         {"outside", "inside", "outside"}},
    };
    for (const Drawing& d : drawings) EXPECT_EQ(sides_in_order(d.ents), d.want) << d.name;
    EXPECT_EQ(classify_paths(drawings[1].ents).copies, std::vector<std::uint32_t>{1});
}

// A crescent's fill and its stroke (from a clipart's scarecrow), which stops
// 0.0036 in short of the sharp tip it began at. The stroke's ends meet, so
// it is the crescent drawn again, and the fill, drawn first, is the one
// kept, as the engine keeps it. Closed from its last point, the stroke
// crossed its first edge near the tip; repaired, it lost the tip, was kept
// in the fill's place (or, in the scarecrow, taken for no copy at all and
// given a side the cut file did not cut).
TEST(ClassifyCuts, AStrokeStoppingShortOfItsSharpTipIsACopyOfItsFill) {
    const std::vector<Pt> fill = {
        {0.9321, 0.7841}, {0.8097, 0.744}, {0.689, 0.6988}, {0.5704, 0.6485}, {0.454, 0.5933}, {0.3865, 0.5557},
        {0.3219, 0.5131}, {0.2607, 0.4659}, {0.2032, 0.4142}, {0.1615, 0.3687}, {0.1256, 0.3184}, {0.0962, 0.264},
        {0.0737, 0.2065}, {0.0585, 0.1466}, {0.053, 0.0925}, {0.0539, 0.0382}, {0.0415, 0.087}, {0.0347, 0.137},
        {0.0337, 0.1874}, {0.0385, 0.2375}, {0.0489, 0.2868}, {0.0672, 0.335}, {0.0914, 0.3805}, {0.1212, 0.4225},
        {0.1562, 0.4604}, {0.2077, 0.5059}, {0.2633, 0.5462}, {0.3226, 0.581}, {0.4036, 0.6206}, {0.4866, 0.6559},
        {0.5715, 0.6865}, {0.6578, 0.7126}, {0.7572, 0.7401}
    };
    const std::vector<Pt> stroke = {
        {0.9321, 0.7841}, {0.8097, 0.744}, {0.6891, 0.6988}, {0.5705, 0.6486}, {0.4541, 0.5934}, {0.3866, 0.5558},
        {0.3221, 0.5132}, {0.2609, 0.466}, {0.2034, 0.4144}, {0.1616, 0.3689}, {0.1257, 0.3186}, {0.0963, 0.2642},
        {0.0738, 0.2067}, {0.0585, 0.1468}, {0.053, 0.0927}, {0.0539, 0.0382}, {0.0416, 0.087}, {0.035, 0.1369},
        {0.0341, 0.1872}, {0.039, 0.2373}, {0.0497, 0.2865}, {0.068, 0.3346}, {0.0922, 0.3801}, {0.1218, 0.4223},
        {0.1565, 0.4604}, {0.2076, 0.5063}, {0.2628, 0.5472}, {0.3217, 0.5825}, {0.4082, 0.6257}, {0.4971, 0.6634},
        {0.5883, 0.6956}, {0.6812, 0.722}, {0.8062, 0.7534}, {0.9321, 0.7805}
    };
    const std::vector<EntityPtr> ents{std::make_shared<Poly>(fill, std::nullopt, true),
                                      std::make_shared<Poly>(stroke, std::nullopt, false)};
    EXPECT_EQ(classify_paths(ents).copies, std::vector<std::uint32_t>{1});
    EXPECT_EQ(sides_in_order(ents), (std::vector<std::string>{"outside", "outside"}));
}

TEST(ClassifyCuts, AGivenSideStaysWithItsContourAndItsHolesStayHoles) {
    const auto plate = [] { return rect_corners(0, 0, 10, 6); };
    const auto hole = [] { return circle_radius({2, 2}, 0.5); };
    const auto window = [](const std::string& layer = "CUT") {
        return lines_around({{5, 1}, {8, 1}, {8, 4}, {5, 4}}, layer);
    };
    const auto with_all = [](std::vector<EntityPtr> ents, const std::vector<EntityPtr>& more) {
        ents.insert(ents.end(), more.begin(), more.end());
        return ents;
    };
    std::vector<EntityPtr> split = window();
    split[0] = with_cut(split[0], "online");
    split[1] = with_cut(split[1], "online");
    split[2] = with_cut(split[2], "inside");
    const std::vector<std::string> plate_and_window{"outside", "inside"};
    const std::vector<Drawing> drawings{
        {"a plate on the line", {with_cut(plate(), "online"), hole()}, {"online", "inside"}},
        {"a plate on an ONLINE layer", {rect_corners(0, 0, 10, 6, "online"), hole()}, {"online", "inside"}},
        {"a plate set inside", {with_cut(plate(), "inside"), hole()}, {"inside", "outside"}},
        {"a window of lines set on the line",
         with_all({plate()},
                  [&] {
                      std::vector<EntityPtr> w = window();
                      for (EntityPtr& e : w) e = with_cut(e, "online");
                      return w;
                  }()),
         {"outside", "online", "online", "online", "online"}},
        {"a window of lines on ONLINE",
         with_all({plate()}, window("ONLINE")),
         {"outside", "online", "online", "online", "online"}},
        {"a window of lines on OUTSIDE",
         with_all({plate()}, window("Outside")),
         {"outside", "outside", "outside", "outside", "outside"}},
        {"pieces that disagree: most of the length wins",
         with_all({plate()}, split),
         {"outside", "online", "online", "online", "online"}},
        {"a part in a window on the line is cut by its depth",
         with_all({plate(), circle_radius({6.5, 2.5}, 0.5)}, window("ONLINE")),
         {"outside", "outside", "online", "online", "online", "online"}},
    };
    for (const Drawing& d : drawings) EXPECT_EQ(sides_in_order(d.ents), d.want) << d.name;

    // The pieces that disagree are told about, once.
    const PathClasses split_classes = classify_paths(drawings[6].ents);
    ASSERT_EQ(split_classes.notes.size(), 1u);
    EXPECT_EQ(split_classes.notes[0],
              "WARNING: the outline of 4 loose pieces at (5.00, 1.00) is given the sides "
              "online and inside; it is cut online, the side of most of its length.");
    // The loop is told with its pieces, for readers that need its outline.
    ASSERT_EQ(split_classes.loops.size(), 1u);
    const JoinedLoop& loop = split_classes.loops[0];
    EXPECT_EQ(split_classes.classes[loop.members[0].slot], CutClass::CarriedOnline);
    EXPECT_EQ(loop_outline(drawings[6].ents, split_classes, loop, 0.001),
              (std::vector<Pt>{{5, 1}, {8, 1}, {8, 4}, {5, 4}, {5, 1}}));
}

// An entity whose geometry cannot be had.
struct Broken : Line {
    Broken() : Line(Pt{0, 0}, Pt{1, 1}) {}
    std::vector<Path> paths() const override { throw std::runtime_error("no geometry"); }
};

TEST(ClassifyCuts, BigDrawingsAreSplitAcrossThreadsWithTheSameAnswer) {
    // Enough plates for several stretches; each with a hole and a part in
    // it, and one plate spanning the seams between stretches.
    std::vector<EntityPtr> ents;
    for (int k = 0; k < 12000; ++k) {
        const double x = 5.0 * k;
        ents.push_back(rect_corners(x, 0, x + 4, 4));
        ents.push_back(circle_radius({x + 2, 2}, 1.5));
        ents.push_back(circle_radius({x + 2, 2}, 0.5));
    }
    ents.push_back(rect_corners(-1, -1, 5.0 * 12000, 5));
    const PathClasses classes = classify_paths(ents);
    ASSERT_EQ(classes.offsets.size(), ents.size() + 1);
    ASSERT_EQ(classes.classes.size(), ents.size());
    const CutClass want[] = {CutClass::Inside, CutClass::Outside, CutClass::Inside};
    for (std::size_t i = 0; i + 1 < ents.size(); ++i) ASSERT_EQ(classes.classes[classes.offsets[i]], want[i % 3]) << i;
    EXPECT_EQ(classes.classes.back(), CutClass::Outside);

    // Two crossing circles of one size send the depths to the rule itself,
    // counted on threads too: same answer, and neither circle holds the other.
    std::vector<EntityPtr> crossing = ents;
    crossing.push_back(circle_radius({-50, 50}, 2));
    crossing.push_back(circle_radius({-48, 50}, 2));
    const PathClasses by_rule = classify_paths(crossing);
    ASSERT_EQ(by_rule.classes.size(), crossing.size());
    for (std::size_t i = 0; i < ents.size(); ++i) ASSERT_EQ(by_rule.classes[i], classes.classes[i]) << i;
    EXPECT_EQ(by_rule.classes[ents.size()], CutClass::Outside);
    EXPECT_EQ(by_rule.classes[ents.size() + 1], CutClass::Outside);

    // A failure in any stretch reaches the caller.
    ents.insert(ents.begin() + 30000, std::make_shared<Broken>());
    EXPECT_THROW(classify_paths(ents), std::runtime_error);
}

TEST(ClassifyCuts, OutlinesColouredInAcrossThreadsLeaveOutTheirFillsAlone) {
    // Hundreds of plates, each coloured in as artwork colours its outlines,
    // or with a hole: by two halves that fill it edge to edge, by two fills
    // that overlap (the one's inner point in the other, its holder the plate
    // past it), by a fill that strays from it a little. The outlines are
    // looked at on several threads, and every plate must keep the answer it
    // has alone.
    const auto closed = [](std::vector<Pt> pts) { return closed_poly(std::move(pts)); };
    const auto plate = [&](double x, int kind) -> std::vector<EntityPtr> {
        switch (kind) {
        case 0: return {rect_corners(x, 0, x + 4, 4), rect_corners(x, 0, x + 2, 4), rect_corners(x + 2, 0, x + 4, 4)};
        case 1: return {rect_corners(x, 0, x + 4, 3), rect_corners(x, 0, x + 3, 3), rect_corners(x + 1.5, 0, x + 4, 3),
                        circle_radius({x + 2, 1.5}, 0.3)};
        case 2: return {rect_corners(x, 0, x + 4, 3),
                        closed({{x + 0.008, -0.003}, {x + 4.003, -0.003}, {x + 4.003, 3}, {x + 0.008, 3}}),
                        circle_radius({x + 2, 1.5}, 0.5)};
        default: return {rect_corners(x, 0, x + 4, 4), circle_radius({x + 2, 2}, 1)};
        }
    };
    std::vector<EntityPtr> ents;
    std::vector<std::uint32_t> copies;
    std::vector<CutClass> classes_alone;
    for (int k = 0; k < 600; ++k) {
        const std::vector<EntityPtr> alone = plate(5.0 * k, k % 4);
        const PathClasses answer = classify_paths(alone);
        ASSERT_EQ(answer.copies.empty(), k % 4 == 3) << "kind " << k % 4;  // only the plate with a hole keeps all
        for (const std::uint32_t copy : answer.copies) copies.push_back(static_cast<std::uint32_t>(ents.size()) + copy);
        classes_alone.insert(classes_alone.end(), answer.classes.begin(), answer.classes.end());
        ents.insert(ents.end(), alone.begin(), alone.end());
    }
    const PathClasses classes = classify_paths(ents);
    EXPECT_EQ(classes.copies, copies);
    EXPECT_EQ(classes.classes, classes_alone);
}

class ClassifyText : public ::testing::Test {
protected:
    void SetUp() override {
        set_text_builder([](const Record&) {
            return Rings{{{0, 0}, {2, 0}, {2, 3}, {0, 3}}, {{0.5, 1}, {1.5, 1}, {1.5, 2}, {0.5, 2}}};
        });
    }
    void TearDown() override { set_text_builder(nullptr); }
};

TEST_F(ClassifyText, OneEntryPerGlyphRing) {
    EntityPtr o = std::make_shared<Text>(Record{{"text", "O"}});
    SideMap alone = classify_cuts({o});
    EXPECT_EQ(side(alone, o, 0), "outside");
    EXPECT_EQ(side(alone, o, 1), "inside");

    // Inside a plate every ring is one level deeper.
    EntityPtr plate = rect_corners(-1, -1, 5, 5);
    SideMap cut_in = classify_cuts({plate, o});
    EXPECT_EQ(side(cut_in, o, 0), "inside");
    EXPECT_EQ(side(cut_in, o, 1), "outside");

    // A side set on the text is the side of its outlines; the counters stay
    // islands inside a hole and holes inside a part, in a plate set to a side too.
    for (const std::string set : {"inside", "outside"}) {
        SideMap with_side = classify_cuts({with_cut(rect_corners(-1, -1, 5, 5), "outside"), with_cut(o, set)});
        EXPECT_EQ(side(with_side, o, 0), set);
        EXPECT_EQ(side(with_side, o, 1), set == "inside" ? "outside" : "inside");
    }
}

}  // namespace
}  // namespace zorncad::geom
