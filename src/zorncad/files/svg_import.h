#pragma once
// SVG import: every shape of an SVG file as polylines in inches, Y up, with arcs
// fitted back where the samples lie on circles.
#include <memory>
#include <vector>

#include <QString>

#include "base/progress.h"
#include "zorncad/geom/entity_poly.h"

namespace zorncad::files {

// The shapes of the file at `path`, one closed or open Poly per subpath on layer "CUT",
// in file order; user units count 1/`ppi` inch unless the file's size says otherwise.
// The result is moved up or down so its lowest point lies on y = 0; x is kept.
// A shape that fails part way keeps the contours it gave before the failure.
// Throws svg::SvgError when the file cannot be read or parsed, base::ValueError for a
// `ppi` not above 0. `progress`, when given, counts the elements converted and stops
// the import with base::Cancelled once cancelled.
std::vector<std::shared_ptr<geom::Poly>> import_svg(const QString& path, double ppi = 96.0,
                                                    base::Progress* progress = nullptr);

}  // namespace zorncad::files
