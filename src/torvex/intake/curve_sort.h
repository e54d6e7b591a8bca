#pragma once
// Points put in the order of their cells along a space-filling curve, by a
// radix sort: a few sequential passes through memory, linear in the number
// of points, whatever order they come in.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/pt.h"
#include "torvex/intake/scratch_allocator.h"

namespace torvex::intake {

struct CurveItem {
    base::Pt at;
    std::uint64_t curve;  // the place of the point's cell on the curve
    std::uint32_t group;  // points of one group come together, groups in increasing order
    std::uint32_t id;
};

// Sets each item's curve place to curve_of(item.at) and hands the items to
// `take` sorted by (group, curve), in one or more runs one after the other,
// keeping their order where both are equal; leaves `items` in no useful
// order. Only the low `curve_bits` bits of a curve place and the low
// `group_bits` bits of a group may be set.
void sort_along_curve(ScratchVector<CurveItem>& items, const std::function<std::uint64_t(base::Pt)>& curve_of,
                      int curve_bits, int group_bits, const std::function<void(std::span<const CurveItem>)>& take);

}  // namespace torvex::intake
