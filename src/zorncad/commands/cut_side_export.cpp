/*
 * Gathers what an output needs to draw cut sides: the side of each path and the colour of each
 * side as text.
 */
#include "zorncad/commands/cut_side_export.h"

#include "zorncad/canvas/canvas.h"

namespace zorncad::commands {

geom::SideMap export_sides(const std::vector<geom::EntityPtr>& whole, double kerf) {
    return geom::classify_cuts(whole, {}, kerf);
}

files::SideColors side_colors(const canvas::Canvas& canvas) {
    files::SideColors colors;
    for (const auto& [side, colour] : canvas.cut_colors) colors[side] = colour.name().toStdString();
    return colors;
}

}  // namespace zorncad::commands
