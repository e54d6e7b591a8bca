/*
 * Turns the cut side named by a contour's layer into an override, leaving contours alone where the
 * layer names no side or agrees with their depth.
 */
#include "torvex/intake/layer_sides.h"

#include <optional>
#include <string_view>

#include "geom/entities/side_layers.h"

namespace torvex::intake {

void take_layer_sides(std::vector<Contour>& contours) {
    for (Contour& c : contours) {
        std::optional<std::string_view> side = zorncad::geom::side_of_layer(c.layer);
        if (!side) continue;
        if (c.hole_of_outline && *side != "online") side = *side == "outside" ? "inside" : "outside";
        const std::string_view by_depth = c.depth % 2 == 0 ? "outside" : "inside";
        // "online" equals neither depth side, so it is recorded.
        if (*side == by_depth) continue;
        c.kerf_override = *side == "online" ? "on-line" : std::string(*side);
    }
}

}  // namespace torvex::intake
