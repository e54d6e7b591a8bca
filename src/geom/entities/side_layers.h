#pragma once
// Layers whose name says on which side of its lines the torch cuts, as
// outside programs and libraries name them: "INSIDE", "OUTSIDE", "ONLINE",
// "ON_LINE" and "ON-LINE", whole, in any letter case.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "geom/entities/marking_layers.h"

namespace zorncad::geom {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> SIDE_LAYERS{{
    {"INSIDE", "inside"},
    {"OUTSIDE", "outside"},
    {"ONLINE", "online"},
    {"ON_LINE", "online"},
    {"ON-LINE", "online"},
}};

// The side ("inside", "outside" or "online") a layer of that name carries;
// nothing for any other layer.
constexpr std::optional<std::string_view> side_of_layer(std::string_view layer) {
    for (const auto& [name, side] : SIDE_LAYERS)
        if (layer_equals_any(layer, std::array{name})) return side;
    return std::nullopt;
}

}  // namespace zorncad::geom
