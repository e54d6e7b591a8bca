#pragma once
// The limits the sign makers clean their lettering and art to: those of the
// thinnest plate the export offers first (10 GA, 0.1345 in, with its kerf),
// so that a default sign passes the cutting engine's own check there. A
// thicker plate asks for more, and the check names it.
#include "geom/regions/cuttable.h"

namespace zorncad::generators::signs {

inline constexpr geom::CutLimits PLATE_LIMITS{.web = 0.168, .hole = 0.135, .slot = 0.06};

}  // namespace zorncad::generators::signs
