#pragma once
// House numbers cut as solid letters standing on a bar that ties them
// together and carries two mounting holes.
#include <string>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::signs {

// The number in the font, scaled as large as W (width) and H − 0.6 x bar
// height allow, centred on x = W / 2, its lowest point 0.4 x bar height up, so
// that it sinks into the top of a bar H x bar_h_frac high, reaching
// max(2.2 x hole_d, 0.9 x bar height) past the letters at each end, with
// rounded corners and a hole of diameter hole_d (0 or less: none) near each
// end. Crevices in the letters under 0.07 across are filled: no kerf cuts
// them. Closed outlines of the welded piece on `layer`; an empty list for a
// number without outline. ValueError when W or H is not above 0, or the bar
// has no height or leaves the letters none (bar_h_frac outside 0 to 1 / 0.6).
std::vector<geom::EntityPtr> numbers_on_bar(const std::string& number, const std::string& family,
                                            const std::string& style, double W, double H, double bar_h_frac = 0.16,
                                            double hole_d = 0.25, const std::string& layer = "CUT");

}  // namespace zorncad::generators::signs
