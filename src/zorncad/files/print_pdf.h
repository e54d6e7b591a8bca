#pragma once
// PDF output of drawing entities: "fit", one page with the drawing scaled above
// a title block (shop drawing), or "tile", the drawing at 1:1 over a grid of
// overlapping sheets with labels, alignment marks and a calibration square.
#include <functional>
#include <string>
#include <vector>

#include <QSizeF>
#include <QString>

#include "zorncad/files/print_painter.h"
#include "geom/regions/cut_sides.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// A tiled PDF of more sheets than this is only written when the caller agrees.
inline constexpr int MAX_SHEETS_UNASKED = 200;

// The sheet grid of the tile layout for a drawing bw x bh inches on a printable
// area pw_in x ph_in inches: columns and rows, and the drawing distance between
// neighbouring columns and rows (the sheets overlap by 0.5 in; each sheet keeps
// a 0.3 in label strip on top).
struct TileGrid {
    int nx = 1;
    int ny = 1;
    double step_x = 0.0;
    double step_y = 0.0;
    int sheets() const { return nx * ny; }
};
TileGrid tile_grid(double bw, double bh, double pw_in, double ph_in);

// The printable area (inches, the page inside 0.4 in margins) of a paper name of
// the print dialog ("Letter", "Legal", "Tabloid", "A4", "A3"; any other: Letter).
QSizeF printable_area_in(const std::string& page, bool landscape);

// Writes `ents` to `path` and returns the number of pages written. `mode` "tile"
// gives the tiled layout, anything else the fit layout. `title` names the
// drawing in the PDF's metadata, the title block and the sheet labels; `fmt`,
// `colors` and `sides` go to the drawing painter; `units` ("mm" or inches) is
// the unit of the size in the title block. A tiled PDF of more than
// MAX_SHEETS_UNASKED sheets is written only when `allow_sheets` (given the
// count) agrees; otherwise nothing is written and the result is 0.
// Throws base::ValueError "Nothing to print" for no entity with geometry, before
// any file is touched; std::runtime_error when the file cannot be written (an
// existing file is then left as it was). Errors of the entities pass through.
// `progress`, when given, counts the entities or sheets drawn and stops the
// output with base::Cancelled, the file untouched, until the file is put in place.
int export_pdf(const QString& path, const std::vector<geom::EntityPtr>& ents, const std::string& mode = "fit",
               const std::string& page = "Letter", bool landscape = true, const std::string& title = "",
               const LengthFormat& fmt = {}, const SideColors* colors = nullptr, const geom::SideMap* sides = nullptr,
               const std::string& units = "in", const std::function<bool(int sheets)>& allow_sheets = {},
               base::Progress* progress = nullptr);

}  // namespace zorncad::files
