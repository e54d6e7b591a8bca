#pragma once
// The drawing painter: turns drawing entities into printed or pictured lines on
// any paint device (PDF page, image) through a world-to-device transform.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QTransform>

#include "base/progress.h"

#include "geom/regions/cut_sides.h"
#include "geom/entities/entity_fwd.h"

class QPainter;

namespace zorncad::files {

// A length in inches to its display text (the canvas's fmt).
using LengthFormat = std::function<std::string(double)>;
// Cut side ("inside", "outside", "online") -> "#rrggbb".
using SideColors = std::map<std::string, std::string>;

// Strokes every path of `ents` (underlays skipped) with a cosmetic pen
// `line_w_dev` device units wide: black, or the colour of the path's cut side
// when both `colors` (non-empty) and `sides` are given; dimensions always
// "#555555". With `fmt`, then labels each dimension with its value in black
// Arial of pixel size max(8, int(line_w_dev * 14)), turned with the dimension.
// `M_world_to_dev` replaces the painter's transform for the strokes; the
// painter's transform, pen and brush are restored on return (its font is left
// set to the dimension font when `fmt` is given). Errors of the entities or of
// `fmt` pass to the caller. `progress`, when given, counts the entities drawn
// and stops the drawing with base::Cancelled once cancelled.
void draw_drawing(QPainter& qp, const std::vector<geom::EntityPtr>& ents, const QTransform& M_world_to_dev,
                  double line_w_dev, const LengthFormat& fmt = {}, const SideColors* colors = nullptr,
                  const geom::SideMap* sides = nullptr, base::Progress* progress = nullptr);

}  // namespace zorncad::files
