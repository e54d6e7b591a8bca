#pragma once
// SVG import: every shape of an SVG file as polylines in inches, Y up, with arcs
// fitted back where the samples lie on circles.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "base/progress.h"
#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// The contours of an SVG file and what of the file did not come in whole.
struct SvgImport {
    std::vector<std::shared_ptr<geom::Poly>> contours;
    // Elements that gave nothing, by tag: text, images and the like, references that
    // could not be followed, and shapes whose data failed before any contour.
    std::map<std::string, std::size_t> skipped;
    // Shapes that gave some contours before their data or conversion failed, by tag.
    std::map<std::string, std::size_t> cut_short;
    // clip-path references that could not be applied, with their reason ("#c9
    // (missing)"), by the number of elements that named them; those came in unclipped.
    std::map<std::string, std::size_t> unclipped;
    // Contours left out because they lie beyond the working range, by their shape's tag.
    std::map<std::string, std::size_t> beyond_range;
};

// The shapes of the file at `path`, one closed or open Poly per subpath on layer "CUT",
// in file order, each cut to what its clip paths leave visible (a closed subpath to
// the outlines of its visible area, an open one to its visible runs); user units count 1/`ppi` inch unless the file's
// size says otherwise. The result is moved up or down so its lowest point lies on y = 0; x is kept. A shape whose data
// has an error keeps what it drew before the error, and a shape that fails part way keeps the contours it gave before
// the failure; both are counted, as are contours beyond the working range (geom::WORKING_RANGE_IN), which are left out.
// The work the file asks for (elements, segments, points) is counted against limits
// before it is done. Throws svg::SvgError when the file cannot be read or parsed or
// is beyond the limits, base::ValueError for a `ppi` not above 0, and base::Cancelled
// once `progress` is cancelled.
SvgImport import_svg_counted(const QString& path, double ppi = 96.0, base::Progress* progress = nullptr);

// The contours of import_svg_counted alone.
std::vector<std::shared_ptr<geom::Poly>> import_svg(const QString& path, double ppi = 96.0,
                                                    base::Progress* progress = nullptr);

// The command history's line for an import: "Imported 3 contours from SVG", followed
// by what was skipped, cut short, left unclipped or beyond the working range when
// anything was ("(skipped: 2 text; cut short: 1 path; clip-path not applied:
// 1 #c9 (missing); beyond the working range: 1 rect)").
QString svg_import_history_line(const SvgImport& import);

}  // namespace zorncad::files
