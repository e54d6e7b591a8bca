/*
 * Runs a table of entities with expected verdicts through within_working_range, then checks bare
 * boxes. Coordinates up to and including 1e9 in size pass; larger, infinite or NaN ones fail. For
 * a text, height and placement count together, so an ordinary height still fails once its matrix
 * moves or scales it too far.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/working_range.h"

namespace zorncad::geom {
namespace {

TEST(WorkingRange, EntitiesAndBoxesAreJudgedByAllTheirGeometry) {
    // Height goes into the parameters and placement into the matrix, so each can break the limit
    // separately.
    const auto text = [](double height, Affine placement) {
        return std::make_shared<Text>(Record{{"text", "A"}, {"height", height}}, placement);
    };
    struct Case {
        const char* name;
        EntityPtr entity;
        bool within;
    };
    const std::vector<Case> cases = {
        {"a line on a plate", std::make_shared<Line>(Pt{0, 0}, Pt{96, 48}), true},
        {"a survey line", std::make_shared<Line>(Pt{1.2e8, 1.65e8}, Pt{1.3e8, 1.65e8}), true},
        {"a line reaching the edge", std::make_shared<Line>(Pt{-1e9, 0}, Pt{1e9, 0}), true},
        {"a line one inch past it", std::make_shared<Line>(Pt{0, 0}, Pt{0, 1e9 + 1000}), false},
        {"a circle of radius 1e300", std::make_shared<Circle>(Pt{0, 0}, 1e300), false},
        {"a polyline with a NaN", std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {NAN, 1}}), false},
        {"a text an inch high", text(1.0, Affine::translate(5, 5)), true},
        {"a text 1e308 high", text(1e308, Affine()), false},
        {"a text placed 2e9 away", text(1.0, Affine::translate(2e9, 0)), false},
        {"a text scaled by 1e10", text(1.0, Affine::scale(1e10)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(within_working_range(*c.entity), c.within) << c.name;
    // An empty box has no coordinate that could lie outside, so it passes.
    EXPECT_TRUE(within_working_range(Box{}));  // nothing at all
    EXPECT_FALSE(within_working_range(Box{0, 0, INFINITY, 1}));
}

}  // namespace
}  // namespace zorncad::geom
