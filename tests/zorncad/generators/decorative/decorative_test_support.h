#pragma once
// What the decorative generator tests share beyond the sign tests' helpers:
// plain shapes as entities and regions, and the entities of a result by kind.
#include <memory>
#include <string>
#include <vector>

#include "../signs/sign_test_support.h"
#include "geos/build.h"
#include "support/shapes.h"

namespace zorncad::generators::decorative::testing {

using namespace signs::testing;
using geom::Pt;

using test_support::rect_corners;

inline std::vector<std::shared_ptr<const geom::Circle>> circles(const std::vector<geom::EntityPtr>& ents) {
    std::vector<std::shared_ptr<const geom::Circle>> out;
    for (const auto& e : ents) {
        if (e->type() == geom::EntityType::Circle) out.push_back(std::static_pointer_cast<const geom::Circle>(e));
    }
    return out;
}

inline std::vector<geom::EntityPtr> outlines(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> out;
    for (const auto& e : ents) {
        if (e->type() == geom::EntityType::Poly) out.push_back(e);
    }
    return out;
}

inline double dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace zorncad::generators::decorative::testing
