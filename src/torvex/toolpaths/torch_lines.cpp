/*
 * Hands out a contour's stored lines by its id, or null unless list, kerf and id all match.
 */
#include "torvex/toolpaths/torch_lines.h"

namespace torvex::toolpaths {

TorchLinesOf TorchLines::find(const check::ContourList& of, double half, const intake::Contour& contour) const {
    if (of != contours || half != half_kerf || contour.id >= by_id.size()) return nullptr;
    return by_id[contour.id];
}

}  // namespace torvex::toolpaths
