#pragma once
// The cut sides and their colours as the drawing's outputs write them (DXF
// export, print, the hand-off to the sibling program).
#include "geom/regions/cut_sides.h"
#include "zorncad/files/print_painter.h"

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::document {
class Document;
}

namespace zorncad::commands {

// Cut side of every path of the drawing's exported entities, computed afresh.
geom::SideMap export_sides(const document::Document& doc);

// The canvas's cut colours as "#rrggbb" by side.
files::SideColors side_colors(const canvas::Canvas& canvas);

}  // namespace zorncad::commands
