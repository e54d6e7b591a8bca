// Drawings of loose pieces with what they cut, asked of the drawing (the cut
// sides of its paths) and of the cutting engine (the contours and open paths
// of its intake): both must give the same answer, case by case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "geom/core/paths.h"
#include "geom/entities/entity_kinds.h"
#include "geom/regions/cut_sides.h"
#include "torvex/intake/contours.h"
#include "torvex/intake/hierarchy.h"

namespace torvex::intake {
namespace {

using zorncad::geom::EntityPtr;

constexpr double FLATTEN = 0.001;
constexpr double PI = std::numbers::pi;

EntityPtr line(Pt a, Pt b, const std::string& layer = "CUT") {
    return std::make_shared<zorncad::geom::Line>(a, b, layer);
}

EntityPtr arc(Pt c, double r, double a0, double a1) { return std::make_shared<zorncad::geom::Arc>(c, r, a0, a1); }

// The sides of the square from (x, y), one line each, in turn.
std::vector<EntityPtr> square(double x, double y, double side, const std::vector<std::string>& layers = {"CUT"}) {
    const Pt c[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    std::vector<EntityPtr> sides;
    for (std::size_t i = 0; i < 4; ++i) sides.push_back(line(c[i], c[(i + 1) % 4], layers[i % layers.size()]));
    return sides;
}

// A unit square from the origin whose last side stops `gap` short of it.
std::vector<EntityPtr> gapped_square(double gap) {
    return {line({0, 0}, {1, 0}), line({1, 0}, {1, 1}), line({1, 1}, {0, 1}), line({0, 1}, {0, gap})};
}

std::vector<EntityPtr> joined(std::vector<std::vector<EntityPtr>> parts) {
    std::vector<EntityPtr> all;
    for (std::vector<EntityPtr>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

double ring_area(const Points& pts) {
    double twice = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

double polyline_length(const Points& pts) {
    double length = 0.0;
    for (std::size_t i = 1; i < pts.size(); ++i) length += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    return length;
}

struct Found {
    std::string side;  // "outside" or "inside"
    double area;
};

struct Answer {
    std::vector<Found> contours;  // largest first
    double on_line = 0.0;         // length cut or marked on the line
};

void sort_contours(Answer& a) {
    std::sort(a.contours.begin(), a.contours.end(), [](const Found& x, const Found& y) { return x.area > y.area; });
}

// What the drawing cuts: the contours among its paths, loose loops included,
// with their sides, and the length of the paths cut on their line.
Answer drawing_answer(const std::vector<EntityPtr>& ents) {
    using zorncad::geom::CutClass;
    const zorncad::geom::PathClasses classes = zorncad::geom::classify_paths(ents);
    const auto side_of = [](CutClass c) {
        return c == CutClass::Inside || c == CutClass::FramedInside || c == CutClass::CarriedInside ? "inside"
                                                                                                    : "outside";
    };
    const auto is_contour = [](CutClass c) {
        return c != CutClass::Online && c != CutClass::CarriedOnline && c != CutClass::Explicit &&
               c != CutClass::TooSmall && c != CutClass::Uncut;
    };
    Answer a;
    std::vector<char> in_loop(classes.classes.size(), 0);
    for (const zorncad::geom::JoinedLoop& loop : classes.loops) {
        for (const zorncad::geom::JoinedLoop::Member& m : loop.members) in_loop[m.slot] = 1;
        const CutClass c = classes.classes[loop.members.front().slot];
        if (is_contour(c))
            a.contours.push_back({side_of(c), ring_area(zorncad::geom::loop_outline(ents, classes, loop, FLATTEN))});
    }
    for (std::size_t i = 0; i < ents.size(); ++i) {
        const std::vector<zorncad::geom::Path> paths = ents[i]->paths();
        for (std::size_t k = 0; k < paths.size(); ++k) {
            const std::uint32_t slot = classes.offsets[i] + static_cast<std::uint32_t>(k);
            const CutClass c = classes.classes[slot];
            if (in_loop[slot] || c == CutClass::Uncut) continue;
            if (is_contour(c))
                a.contours.push_back({side_of(c), ring_area(zorncad::geom::flatten_segs(paths[k].segs))});
            else a.on_line += zorncad::geom::segs_len(paths[k].segs);
        }
    }
    sort_contours(a);
    return a;
}

// The intake of the same entities, each path flattened as the cut file gives it.
BuiltContours engine_intake(const std::vector<EntityPtr>& ents) {
    LoadResult load;
    for (const EntityPtr& e : ents)
        for (const zorncad::geom::Path& path : e->paths()) {
            Points pts = zorncad::geom::flatten_segs(path.segs, FLATTEN);
            if (path.closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
            load.polylines.push_back({std::move(pts), path.closed, e->layer});
        }
    BuiltContours built = build_contours(load, rules::CutRules{});
    build_hierarchy(built.contours);
    return built;
}

Answer engine_answer(const BuiltContours& built) {
    Answer a;
    for (const Contour& c : built.contours)
        a.contours.push_back({c.is_material_boundary() ? "outside" : "inside", c.area});
    for (const OpenPath& path : built.open_paths) a.on_line += polyline_length(path.pts);
    sort_contours(a);
    return a;
}

struct Expected {
    std::string role;  // of the engine's contour; the drawing's side follows from it
    double area;
};

void expect_answer(const Answer& got, const std::vector<Expected>& contours, double on_line, const char* who) {
    SCOPED_TRACE(who);
    ASSERT_EQ(got.contours.size(), contours.size());
    for (std::size_t k = 0; k < contours.size(); ++k) {
        EXPECT_EQ(got.contours[k].side, contours[k].role == "HOLE" ? "inside" : "outside") << "contour " << k;
        EXPECT_NEAR(got.contours[k].area, contours[k].area, 0.005) << "contour " << k;  // arcs flattened
    }
    EXPECT_NEAR(got.on_line, on_line, 1e-6 * std::max(1.0, on_line));
}

std::size_t notes_with(const std::vector<std::string>& notes, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        notes.begin(), notes.end(), [&text](const std::string& n) { return n.find(text) != std::string::npos; }));
}

TEST(JoinedOutlines, TheDrawingAndTheEngineAgreeOnWhatLoosePiecesCut) {
    const double rounded_plate = 12.0 - (1.0 - PI / 4);  // a 4 x 3 plate, one corner rounded to radius 1
    const std::vector<EntityPtr> plate = {line({0, 0}, {4, 0}), line({4, 0}, {4, 2}), arc({3, 2}, 1, 0, PI / 2),
                                          line({3, 3}, {0, 3}), line({0, 3}, {0, 0})};
    const std::vector<EntityPtr> hole = {arc({1.5, 1.5}, 0.5, PI, 2 * PI), arc({1.5, 1.5}, 0.5, 0, PI)};
    const std::vector<EntityPtr> tee = joined({square(0, 0, 1), {line({1, 1}, {2, 2})}});
    const std::vector<EntityPtr> two_squares = {line({0, 0}, {1, 0}), line({1, 0}, {2, 0}), line({2, 0}, {2, 1}),
                                                line({2, 1}, {1, 1}), line({1, 1}, {0, 1}), line({0, 1}, {0, 0}),
                                                line({1, 0}, {1, 1})};
    const std::vector<EntityPtr> figure_eight = {line({1, 1}, {0, 0}), line({0, 0}, {0, 2}), line({0, 2}, {1, 1}),
                                                 line({1, 1}, {2, 0}), line({2, 0}, {2, 2}), line({2, 2}, {1, 1})};
    const std::vector<EntityPtr> mark_at_corner = joined({square(5, 0, 1), {line({5, 0}, {4, -1}, "MARK")}});
    const std::vector<EntityPtr> two_layers =
        joined({square(0, 0, 4, {"CUT", "PLATE_B"}), square(1.5, 1.5, 1, {"PLATE_B", "CUT", "CUT", "PLATE_B"})});
    struct Case {
        const char* what;
        std::vector<EntityPtr> ents;
        std::vector<Expected> contours;
        double on_line;
        std::size_t knots;  // notes naming where three or more loose ends meet
        bool gap_closed;    // a contour noted as closed across a gap
    };
    const std::vector<Case> cases = {
        {"a plate of lines and an arc with a hole of two arcs", joined({plate, hole}),
         {{"OUTER", rounded_plate}, {"HOLE", PI / 4}}, 0.0, 0, false},
        {"a square with a line from a corner: a T knot", tee, {}, 4 + std::sqrt(2.0), 1, false},
        {"two squares sharing an edge", two_squares, {}, 7.0, 2, false},
        {"a figure eight", figure_eight, {}, 4 + 4 * std::sqrt(2.0), 1, false},
        {"a chain with a small gap", gapped_square(0.01), {{"OUTER", 1.0}}, 0.0, 0, true},
        {"a gap too big", gapped_square(0.03), {}, 3.97, 0, false},
        {"a speck of a line whose ends meet", {line({5, 5}, {5, 5.003})}, {}, 0.003, 0, false},
        {"a square on a marking layer", square(0, 0, 1, {"MARK"}), {}, 4.0, 0, false},
        {"a marking line from a cut square's corner", mark_at_corner, {{"OUTER", 1.0}}, std::sqrt(2.0), 0, false},
        {"an outline and its hole, their pieces on two layers", two_layers, {{"OUTER", 16.0}, {"HOLE", 1.0}}, 0.0, 0,
         false},
        // The small square lies in both crossing outlines; the one it is
        // nearest in has its point outside the other.
        {"a square inside two crossing outlines", joined({square(0, 0, 10), square(8, 2, 6), square(8.5, 4.5, 1)}),
         {{"OUTER", 100.0}, {"OUTER", 36.0}, {"ISLAND", 1.0}}, 0.0, 0, false},
        {"a hundred thousand lines on top of one another",
         std::vector<EntityPtr>(100'000, line({1, 1}, {3, 2})), {}, 100'000 * std::sqrt(5.0), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_answer(drawing_answer(c.ents), c.contours, c.on_line, "drawing");
        const BuiltContours built = engine_intake(c.ents);
        expect_answer(engine_answer(built), c.contours, c.on_line, "engine");
        std::vector<std::string> roles, expected_roles;
        for (const Contour& contour : built.contours) roles.push_back(contour.role);
        for (const Expected& e : c.contours) expected_roles.push_back(e.role);
        std::sort(roles.begin(), roles.end());
        std::sort(expected_roles.begin(), expected_roles.end());
        EXPECT_EQ(roles, expected_roles);
        EXPECT_EQ(notes_with(built.warnings, "loose ends meet at"), c.knots);
        const bool gap_noted = std::any_of(built.contours.begin(), built.contours.end(), [](const Contour& k) {
            return notes_with(k.notes, "closed across a gap") > 0;
        });
        EXPECT_EQ(gap_noted, c.gap_closed);
    }
}

TEST(JoinedOutlines, AKnotIsNamedWhereItLies) {
    const BuiltContours built = engine_intake(joined({square(0, 0, 1), {line({1, 1}, {2, 2})}}));
    EXPECT_EQ(built.warnings, std::vector<std::string>{
                                  "3 loose ends meet at (1.00, 1.00): the pieces there are cut on their lines, "
                                  "not as a part."});
    EXPECT_EQ((*built.stats)["joined_segments"], 0);
}

TEST(JoinedOutlines, KnotsPastTheNamedOnesAreCountedInOneNote) {
    // A row of squares, each with a line from its corner: one knot each.
    const std::size_t count = KNOTS_NAMED + 5;
    std::vector<EntityPtr> row;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = 3.0 * static_cast<double>(i);
        row = joined({row, square(x, 0, 1), {line({x + 1, 1}, {x + 2, 2})}});
    }
    const BuiltContours built = engine_intake(row);
    ASSERT_EQ(built.warnings.size(), KNOTS_NAMED + 1);
    EXPECT_EQ(notes_with(built.warnings, "loose ends meet at"), KNOTS_NAMED);
    EXPECT_EQ(built.warnings.back(),
              "... and 5 more knot(s) of three or more loose ends: the pieces there are cut on their lines too.");
}

TEST(JoinedOutlines, WhatAnOutlineCrossingItselfHoldsIsCutAlikeByTheDrawingAndTheEngine) {
    // A bow tie and a five-pointed star, each drawn as one closed polyline
    // crossing itself, are cut as the pieces they bound by the even-odd
    // rule: a circle in either lobe of the bow tie or in a point of the star
    // is a hole, one in the star's middle (wound round twice) lies in no
    // piece and is a part of its own. The drawing's sides follow the pieces
    // the engine cuts, not a repair that keeps one lobe, and a copy of such
    // an outline is left out as the engine leaves out the copies of its
    // pieces, instead of making every hole in it a part.
    using zorncad::geom::Circle;
    using zorncad::geom::Poly;
    const auto closed_poly = [](Points pts) { return std::make_shared<Poly>(std::move(pts), std::nullopt, true); };
    Points star;
    for (int k = 0; k < 5; ++k)
        star.push_back({20 + 5 * std::cos(PI / 2 + k * 4 * PI / 5), 5 * std::sin(PI / 2 + k * 4 * PI / 5)});
    struct Circled {
        Pt centre;
        double r;
        const char* role;
    };
    const std::vector<Circled> circles = {
        {{0.8, 2}, 0.3, "HOLE"},   // left lobe of the bow tie
        {{3.2, 2}, 0.35, "HOLE"},  // right lobe
        {{20, 3.6}, 0.4, "HOLE"},  // the star's top point
        {{20, 0}, 0.45, "OUTER"},  // the star's middle
    };
    // Drawn once, and drawn twice (a repeated paste): a copy counts once.
    for (const std::size_t copies : {1, 2}) {
        std::vector<EntityPtr> ents;
        for (const Circled& c : circles) ents.push_back(std::make_shared<Circle>(c.centre, c.r));
        for (std::size_t k = 0; k < copies; ++k) {
            ents.push_back(closed_poly({{0, 0}, {4, 4}, {4, 0}, {0, 4}}));
            ents.push_back(closed_poly(star));
        }
        const zorncad::geom::SideMap sides = zorncad::geom::classify_cuts(ents);
        const BuiltContours built = engine_intake(ents);
        for (std::size_t k = 0; k < circles.size(); ++k) {
            SCOPED_TRACE(circles[k].role + std::string(" circle ") + std::to_string(k) + ", outlines drawn " +
                         std::to_string(copies) + " time(s)");
            const double area = PI * circles[k].r * circles[k].r;
            const auto contour = std::find_if(built.contours.begin(), built.contours.end(),
                                              [area](const Contour& c) { return std::fabs(c.area - area) < 0.005; });
            ASSERT_NE(contour, built.contours.end());
            EXPECT_EQ(contour->role, circles[k].role);
            const std::string side = circles[k].role == std::string("HOLE") ? "inside" : "outside";
            EXPECT_EQ(sides.at({ents[k]->id, 0}), side);
        }
    }
}

}  // namespace
}  // namespace torvex::intake
