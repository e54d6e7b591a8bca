#include "torvex/toolpaths/torch_lines.h"

#include <utility>

namespace torvex::toolpaths {

TorchLinesOf TorchLines::find(const check::ContourList& contours, double half_kerf,
                              const intake::Contour& contour) const {
    const std::lock_guard lock(mutex_);
    if (contours != contours_ || half_kerf != half_kerf_) return nullptr;
    const auto it = lines_.find(&contour);
    return it == lines_.end() ? nullptr : it->second;
}

void TorchLines::keep(const check::ContourList& contours, double half_kerf, const intake::Contour& contour,
                      TorchLinesOf lines) {
    const std::lock_guard lock(mutex_);
    if (!contours_) {
        contours_ = contours;
        half_kerf_ = half_kerf;
    }
    if (contours == contours_ && half_kerf == half_kerf_) lines_.emplace(&contour, std::move(lines));
}

}  // namespace torvex::toolpaths
