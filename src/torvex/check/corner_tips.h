#pragma once
// Telling the tip of a sharp corner from a slot or a neck among the regions
// an opening loses. Both are narrower than the opening's width, but a corner
// narrows to a point: the kerf rounds it off and nothing beyond the corner is
// lost, while a slot, a notch or a neck keeps its width over its length.
#include <functional>

#include "base/pt.h"
#include "geos/geometry.h"

namespace torvex::check::detail {

// Whether `region` (one polygon an opening lost) is a corner's tip; never
// when it has holes, as a wedge encloses nothing. The tip's
// far end is its point deepest in the lost region, farthest from what the
// opening kept; `kept_within` gives what the opening kept within a box (the
// region's box grown by its larger side). A
// corner is, within twice its widest half-width of that end, under 0.7 times
// as wide as at its widest. A wedge sharp enough to lose a region worth
// naming (about 53 degrees and sharper) is at most 0.62 times as wide there,
// a slot or a neck at least as long as it is wide 0.83 times or more.
// The box within which the test asks what was kept near a region of that box.
base::Box _tip_reach(const base::Box& region_box);

bool _is_corner_tip(const geos::GeomRef& region, const std::function<geos::Geometry(const base::Box&)>& kept_within);

}  // namespace torvex::check::detail
