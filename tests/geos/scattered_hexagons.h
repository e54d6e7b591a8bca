#pragma once
// Hexagons scattered to overlap: some cross, some lie apart, some in others.
#include <cmath>
#include <random>
#include <vector>

#include "geos/build.h"

namespace geos::test {

inline std::vector<Geometry> scattered_hexagons(int count, double side, double radius, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(0.0, side);
    std::vector<Geometry> hexagons;
    for (int i = 0; i < count; ++i) {
        const double x = place(random), y = place(random);
        std::vector<base::Pt> ring;
        for (int a = 0; a < 6; ++a) ring.push_back({x + radius * std::cos(a), y + radius * std::sin(a)});
        hexagons.push_back(polygon(ring));
    }
    return hexagons;
}

}  // namespace geos::test
