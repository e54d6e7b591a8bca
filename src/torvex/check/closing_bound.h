#pragma once
// A cheap bound on what closing an outline by a disc can gain, which lets the
// notch check pass over the many outlines with no room for a notch worth
// naming before it builds a single buffer.
#include <vector>

#include "base/pt.h"

namespace torvex::check::detail {

// False only when closing the polygon that `ring` bounds (closed, the last
// point repeating the first) by a disc of radius r surely gains no connected
// region of `least` square inches or more; true when it may.
bool _closing_may_gain(const std::vector<base::Pt>& ring, double r, double least);

}  // namespace torvex::check::detail
