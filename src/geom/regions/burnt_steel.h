#pragma once
// The parts and islands the kerf burns away whole beside other steel, which
// are left uncut (burnt_beside_steel): one choice of the outlines tested and
// of the steel they are tested against, so that the drawing's cut sides and
// the cutting engine's plan leave out the same ones.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// Outlines nested as nest_outlines nests them, by position.
struct NestedOutlines {
    std::vector<std::optional<std::size_t>> parent{};  // the smallest outline around each
    std::vector<std::optional<int>> depth{};            // nothing: no part of the steel
    std::vector<char> cut_outside{};                    // cut on its outer side
    std::vector<char> cut_inside{};                     // cut on its inner side
    std::vector<base::Box> boxes{};
    std::function<geos::Geometry(std::size_t)> polygon{};  // the area outline i bounds
};

// Per outline, whether it is a part or island (cut outside at an even depth)
// left uncut by burnt_beside_steel at `kerf` inches, the other steel being
// every outline at an even depth less the holes right inside it that are
// cut: not one cut inside that is narrower than the kerf (narrower_than_kerf),
// whose steel stays. One the geometry library cannot measure is cut.
std::vector<char> burnt_beside_steel_pieces(const NestedOutlines& outlines, double kerf);

}  // namespace zorncad::geom
