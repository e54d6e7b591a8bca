#pragma once
// Flat washers, round or square, laid out in a near-square grid with cut
// sides that make both sizes come out finished. Inches.
#include <string>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/annotate/part_tables.h"

namespace zorncad::generators::parts {

// Standard sizes by washer standard, then by bolt size.
using annotate::WASHER_SIZES;

// Most washers one call makes; more is refused rather than exhausting memory.
inline constexpr long long MAX_WASHERS = 100000;

// `count` washers of outside size od (diameter, or side when square) with a
// hole of diameter id_, in ceil(sqrt(count)) columns at a pitch of od + gap:
// the first washer's box has its lower-left corner at the origin, rows run
// toward -Y. Each washer gives its outline (a Circle; a square is a closed
// polyline, its corners rounded to corner_r when 0 < corner_r < od/2, and a
// Circle when corner_r >= od/2), then its hole (a Circle). With `exact` the
// outlines are cut "outside" and the holes "inside", else all "auto"; the
// kerf is left to the cut sides and changes nothing here. ValueError for a
// count outside 0 to MAX_WASHERS or sizes that are not finite.
std::vector<geom::EntityPtr> make_washers(double od, double id_, long long count = 1, bool square = false,
                                          double gap = 0.25, double kerf = 0.06, bool exact = true,
                                          double corner_r = 0.0, const std::string& layer = "CUT");

}  // namespace zorncad::generators::parts
