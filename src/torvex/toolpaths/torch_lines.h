#pragma once
// The torch lines of a job's contours, kept for every plan of those contours
// at one kerf: a contour's lines hang on it, the kerf and the other steel,
// not on the bridges, so the bridged plan takes those the plan made without
// bridges has already worked out. Safe to use from several threads.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "torvex/check/analysis.h"
#include "torvex/toolpaths/kerf_sides.h"

namespace torvex::toolpaths {

using TorchLinesOf = std::shared_ptr<const std::vector<detail::Centerline>>;

class TorchLines {
public:
    // The lines kept for the contour of `contours`, null when none are: the
    // store keeps the lines of the first list and half kerf it is given only.
    TorchLinesOf find(const check::ContourList& contours, double half_kerf, const intake::Contour& contour) const;
    void keep(const check::ContourList& contours, double half_kerf, const intake::Contour& contour,
              TorchLinesOf lines);

private:
    mutable std::mutex mutex_;
    check::ContourList contours_;  // held, so that no other list takes its place
    double half_kerf_ = 0.0;
    std::map<const intake::Contour*, TorchLinesOf> lines_;
};

}  // namespace torvex::toolpaths
