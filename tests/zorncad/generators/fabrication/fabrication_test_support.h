#pragma once
// What the fabrication generator tests share: results looked at as regions
// and paths, and the closed-form numbers they are checked against.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geom/core/paths.h"
#include "geom/entities/entity_kinds.h"
#include "geos/geos.h"
#include "../decorative/decorative_test_support.h"
#include "../shapes/shape_test_support.h"

namespace zorncad::generators::fabrication::testing {

using namespace decorative::testing;
using shapes::testing::same_points;

// How far p lies from the nearest point of the entity's outline.
inline double off_outline(const geom::Entity& e, Pt p) { return geom::path_projection(e.all_segs(), p).distance; }

// The entities on one layer, in their order.
inline std::vector<geom::EntityPtr> on_layer(const std::vector<geom::EntityPtr>& ents, const std::string& layer) {
    std::vector<geom::EntityPtr> out;
    for (const auto& e : ents) {
        if (e->layer == layer) out.push_back(e);
    }
    return out;
}

// The signed area a closed polyline encloses, its arcs exactly (positive
// counter-clockwise): the chords' area plus each arc's circular segment.
inline double signed_area(const geom::Poly& p) {
    double twice = 0.0;
    for (std::size_t i = 0; i < p.pts.size(); ++i) {
        const Pt a = p.pts[i];
        const Pt b = p.pts[(i + 1) % p.pts.size()];
        twice += a.x * b.y - b.x * a.y;
        if (p.bulges[i] != 0) {
            const double sweep = 4 * std::atan(p.bulges[i]);
            const double r = dist(a, b) / (2 * std::sin(std::abs(sweep) / 2));
            twice += r * r * (sweep - std::sin(sweep));
        }
    }
    return twice / 2;
}

}  // namespace zorncad::generators::fabrication::testing
