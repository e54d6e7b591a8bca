/*
 * Turns the results of curve edits into something a test can check in one line. The two comparers
 * return an assertion result, so EXPECT_TRUE prints their message; they compare sizes first and
 * stop at the first mismatch. The accessors return a reference of the expected kind and throw
 * otherwise, since the fatal gtest assertions work just in functions returning void.
 */
#pragma once
// Shared checks for the curve editing tests: vertex and bulge lists compared
// to floating-point rounding, and the kind of a result entity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geom/entities/entity_kinds.h"
#include "support/shapes.h"

namespace zorncad::geom::testing {

// Compares x and y separately, limit included, and in order: the same ring begun at another vertex
// does not match.
inline ::testing::AssertionResult pts_near(const std::vector<Pt>& got, const std::vector<Pt>& want,
                                           double tol = 1e-12) {
    // std::to_string prints six decimals, so a difference near the default tolerance does not show
    // in the message.
    auto show = [](const std::vector<Pt>& pts) {
        std::string text;
        for (const Pt& p : pts) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
        return text;
    };
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure()
               << "got " << got.size() << " points " << show(got) << "want " << want.size() << " " << show(want);
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        // Written as a negated <= so that a NaN coordinate counts as a mismatch; with a plain > it
        // would pass.
        if (!(std::abs(got[i].x - want[i].x) <= tol && std::abs(got[i].y - want[i].y) <= tol)) {
            return ::testing::AssertionFailure()
                   << "point " << i << " differs: got " << show(got) << "want " << show(want);
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult values_near(const std::vector<double>& got, const std::vector<double>& want,
                                              double tol = 1e-12) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << "got " << got.size() << " values, want " << want.size();
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        // NaN fails here too. With a tolerance of 0.0 the values must be equal, though 0.0 and
        // -0.0 still match.
        if (!(std::abs(got[i] - want[i]) <= tol)) {
            return ::testing::AssertionFailure() << "value " << i << " is " << got[i] << ", want " << want[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// The polyline of an edit result entry, or a failure when it is another kind.
inline const Poly& as_poly(const EntityPtr& e) {
    // A null pointer ends in the same throw as an entity of another kind.
    const Poly* poly = e ? e->as<Poly>() : nullptr;
    if (poly == nullptr) throw std::runtime_error("expected a polyline");
    return *poly;
}

// The reference does not keep the entity alive, so the caller must hold on to the edit result
// while using it.
inline const Line& as_line(const EntityPtr& e) {
    const Line* line = e ? e->as<Line>() : nullptr;
    if (line == nullptr) throw std::runtime_error("expected a line");
    return *line;
}

inline const Arc& as_arc(const EntityPtr& e) {
    const Arc* arc = e ? e->as<Arc>() : nullptr;
    if (arc == nullptr) throw std::runtime_error("expected an arc");
    return *arc;
}

// The entity is const. Tests that set cut or lead build their own with make_shared<Poly> instead.
inline std::shared_ptr<const Poly> poly(std::vector<Pt> pts, std::vector<double> bulges = {}, bool closed = false,
                                        std::string layer = "CUT") {
    return std::make_shared<const Poly>(std::move(pts), std::move(bulges), closed, std::move(layer));
}

using test_support::line;

}  // namespace zorncad::geom::testing
