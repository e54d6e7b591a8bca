#pragma once
// The torch lines one plan of a job's contours works out, handed to the next
// plan of those contours at the same kerf: a contour's lines hang on it, the
// kerf and the other steel, not on the bridges, so the bridged plan takes
// those the plan without bridges has worked out. Read-only once made, so
// several threads may read them.
#include <future>
#include <memory>
#include <vector>

#include "torvex/check/analysis.h"
#include "torvex/toolpaths/kerf_sides.h"

namespace torvex::toolpaths {

using TorchLinesOf = std::shared_ptr<const std::vector<detail::Centerline>>;

struct TorchLines;
// Lines that one plan hands on once it has them; null when it stopped before.
using TorchLinesFuture = std::shared_future<std::shared_ptr<const TorchLines>>;

struct TorchLines {
    check::ContourList contours;  // the list they are of, held so that no other takes its place
    double half_kerf = 0.0;
    std::vector<TorchLinesOf> by_id;  // null for a contour the plan did not cut whole

    // The lines of `contour` of `of` at `half` kerf; null when these
    // are of another list or kerf, or hold none for it.
    TorchLinesOf find(const check::ContourList& of, double half, const intake::Contour& contour) const;
};

}  // namespace torvex::toolpaths
