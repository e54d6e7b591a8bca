#pragma once
// Painter paths of world geometry (inches, Y up), shared by the canvas, tool
// previews, dialog previews and picture and PDF output.
#include <vector>

#include <QPainterPath>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::files {

// Appends the segments as one new sub-path of `path`, closed when asked; an
// empty list adds nothing. Arcs become cubics of at most a quarter turn that
// start and end on their own end points. Keeps the path's fill rule.
void segs_qpath(QPainterPath& path, const std::vector<geom::Seg>& segs, bool closed);
// A new odd-even painter path with one sub-path per non-empty path of e.
QPainterPath entity_qpath(const geom::Entity& e);
// An arc's start angle within a turn of zero, the same angle as its own sine
// and cosine give: painters lose the precision of angles far from zero.
double arc_start_near_zero(double a0);

}  // namespace zorncad::files
