#pragma once
// A cheap bound on what closing an outline by a disc can gain, which lets the
// notch check pass over the many outlines with no room for a notch worth
// naming before it builds a single buffer, and look at the others only where
// one may be; and the same bound on what opening
// a polygon loses (the closing of the space around it), which lets the web
// check pass over the parts with no thin steel.
#include <optional>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace torvex::check::detail {

// The places where closing the polygon that `ring` bounds (closed, the last
// point repeating the first) by a disc of radius r may gain a connected
// region of `least` square inches or more: each such region lies within one
// of these boxes. Empty when it surely gains none; nothing when the ring has
// fewer than three edges, and the bound cannot tell.
std::optional<std::vector<base::Box>> _closing_gain_places(const std::vector<base::Pt>& ring, double r, double least);

// What opening a polygon (its holes as well) by a disc of radius r may do.
struct OpeningBound {
    bool may_lose = true;   // false: it surely loses no connected region of `least` square inches or more
    bool may_split = true;  // false: it surely keeps some of the polygon, in one piece
    // Where it may lose such a region, when the bound could tell: each lies
    // within one of these boxes. Empty where it cannot tell (may_lose set).
    std::vector<base::Box> places;
};
OpeningBound _opening_bound(const geos::GeomRef& poly, double r, double least);

}  // namespace torvex::check::detail
