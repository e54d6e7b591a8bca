#pragma once
// Small checks shared by the generator tests: vertex lists within a
// tolerance, and the filled area of entities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom/entities/entity_poly.h"
#include "geom/regions/regions.h"

namespace zorncad::generators::shapes::testing {

inline ::testing::AssertionResult same_points(const std::vector<geom::Pt>& got, const std::vector<geom::Pt>& want,
                                              double tol = 1e-9) {
    if (got.size() != want.size()) {
        return ::testing::AssertionFailure() << got.size() << " points, expected " << want.size();
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::abs(got[i].x - want[i].x) > tol || std::abs(got[i].y - want[i].y) > tol) {
            return ::testing::AssertionFailure() << "point " << i << " is (" << got[i].x << ", " << got[i].y
                                                 << "), expected (" << want[i].x << ", " << want[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Even-odd filled area of the entities (0 when they enclose none).
inline double filled_area(const std::vector<geom::EntityPtr>& ents) {
    const auto region = geom::region_of(ents, 0.0001);
    return region ? region->area() : 0.0;
}

// Signed area of a polyline's straight-chord outline (positive counter-clockwise).
inline double chord_area(const std::vector<geom::Pt>& pts) {
    double twice = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const geom::Pt a = pts[i];
        const geom::Pt b = pts[(i + 1) % pts.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

}  // namespace zorncad::generators::shapes::testing
