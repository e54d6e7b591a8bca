#pragma once
// Where the torch may enter a closed cut ring, best kinds first by quality:
// a convex corner of an outside cut (the pierce mark hides in it), the middle
// of a long straight edge, and points on a curve only when there is neither.
#include <string>
#include <vector>

#include "base/pt.h"

namespace torvex::leads {

struct EntryCandidate {
    base::Pt point;
    std::string kind;  // "corner", "edge" or "curve"
    double quality;    // 3.5 corner; 1.0 + min(1.5, length / 4L) edge; 0.5 curve
};

namespace detail {

// pts: the ring without its closing point, in cutting order, at least 3.
// L: the recommended lead-in length (positive). At most 80 candidates, by
// vertex, a vertex's corner before the edge that starts there.
std::vector<EntryCandidate> _candidates(const std::vector<base::Pt>& pts, bool is_hole, double L);
// Points spread evenly along the ring (every vertex of a short one), as
// "curve" candidates: where to look when neither corners nor edges are
// there, or none of them has room.
std::vector<EntryCandidate> _curve_candidates(const std::vector<base::Pt>& pts);
}  // namespace detail

}  // namespace torvex::leads
