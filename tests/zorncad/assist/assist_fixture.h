/*
 * Builds the shapes and documents that the assist tests run on, and reduces entity lists to ids
 * for comparison.
 */
#pragma once
// Small drawings for the check and fix tests.
#include <memory>
#include <string>
#include <vector>

#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/document/document.h"
#include "support/shapes.h"

namespace zorncad::assist::test {

using geom::EntityPtr;
using geom::Pt;

using test_support::circle_diameter;
using test_support::line;
using test_support::rect_corners;
// A closed polyline of two half-circle arcs around (x, y).
inline std::shared_ptr<geom::Poly> round_poly(double x, double y, double r) {
    // A bulge of 1 is a half circle; the closed flag makes the second one run back to the first
    // point.
    return std::make_shared<geom::Poly>(std::vector<Pt>{{x + r, y}, {x - r, y}}, std::vector<double>{1.0, 1.0}, true);
}

inline document::Document drawing(const std::vector<EntityPtr>& ents) {
    document::Document doc;
    doc.add(ents, false);
    // Clears what adding may have left, so an undo step or modified mark seen later comes from the
    // code under test.
    doc.undo_stack.clear();
    doc.modified = false;
    return doc;
}

template <class T>
std::vector<std::string> ids(const std::vector<T>& ents) {
    std::vector<std::string> out;
    for (const auto& e : ents) out.push_back(e->id);
    return out;
}

}  // namespace zorncad::assist::test
