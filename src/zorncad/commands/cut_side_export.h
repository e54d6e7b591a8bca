#pragma once
// The cut sides and their colours as the drawing's outputs write them (DXF
// export, print, the hand-off to the sibling program).
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geom/regions/cut_sides.h"
#include "zorncad/files/print_painter.h"

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::commands {

// Cut side of every path of `whole` (a drawing's exported entities, all of
// them whatever part is written), as the cut file cuts them with a kerf of
// `kerf` inches: an opening too narrow for it has no entry, as no shape the
// cut leaves out has. Reads only the entities: safe on a worker.
geom::SideMap export_sides(const std::vector<geom::EntityPtr>& whole, double kerf);

// The canvas's cut colours as "#rrggbb" by side.
files::SideColors side_colors(const canvas::Canvas& canvas);

}  // namespace zorncad::commands
