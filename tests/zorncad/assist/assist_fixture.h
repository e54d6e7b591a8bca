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

namespace zorncad::assist::test {

using geom::EntityPtr;
using geom::Pt;

inline std::shared_ptr<geom::Poly> rect(double x0, double y0, double x1, double y1, std::string layer = "CUT") {
    return std::make_shared<geom::Poly>(std::vector<Pt>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, std::nullopt, true,
                                        std::move(layer));
}
inline std::shared_ptr<geom::Circle> circle(double x, double y, double dia, std::string layer = "CUT") {
    return std::make_shared<geom::Circle>(Pt{x, y}, dia / 2.0, std::move(layer));
}
inline std::shared_ptr<geom::Line> line(Pt a, Pt b, std::string layer = "CUT") {
    return std::make_shared<geom::Line>(a, b, std::move(layer));
}
// A closed polyline of two half-circle arcs around (x, y).
inline std::shared_ptr<geom::Poly> round_poly(double x, double y, double r) {
    return std::make_shared<geom::Poly>(std::vector<Pt>{{x + r, y}, {x - r, y}}, std::vector<double>{1.0, 1.0}, true);
}

inline document::Document drawing(const std::vector<EntityPtr>& ents) {
    document::Document doc;
    doc.add(ents, false);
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
