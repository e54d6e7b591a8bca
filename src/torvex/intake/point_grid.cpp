#include "torvex/intake/point_grid.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace torvex::intake {

PointGrid::PointGrid(std::span<const base::Pt> points, double reach, std::span<const std::uint32_t> groups)
    : reach_(reach), side_(2.0 * reach) {
    if (points.size() >= GONE) throw std::length_error("Too many points for one grid.");
    // Cells twice the reach wide: a query looks into 2 x 2 cells, seldom more.
    const std::size_t n = points.size();
    slots_.resize(std::bit_ceil(std::max<std::size_t>(2 * n, 16)));
    std::vector<std::uint32_t> slot_of(n);
    std::vector<std::uint32_t> counts(slots_.size(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t kx = cell(points[i].x), ky = cell(points[i].y);
        std::size_t s = slot_index(kx, ky);
        while (counts[s] != 0 && (slots_[s].kx != kx || slots_[s].ky != ky)) s = (s + 1) & (slots_.size() - 1);
        slots_[s].kx = kx;
        slots_[s].ky = ky;
        ++counts[s];
        slot_of[i] = static_cast<std::uint32_t>(s);
    }
    std::uint32_t at = 0;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        slots_[s].begin = at;
        at += counts[s];
        slots_[s].end = slots_[s].begin;  // grows to its end as the members arrive; stays for a free slot
    }
    members_.resize(n);
    member_of_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = slots_[slot_of[i]];
        member_of_[i] = slot.end;
        members_[slot.end++] = {points[i], static_cast<std::uint32_t>(i), groups.empty() ? 0u : groups[i]};
    }
}

std::size_t PointGrid::slot_index(std::int64_t kx, std::int64_t ky) const {
    // A 64-bit mix of both cell numbers (splitmix64's finaliser).
    auto h = static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(ky);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

const PointGrid::Slot* PointGrid::find(std::int64_t kx, std::int64_t ky) const {
    for (std::size_t s = slot_index(kx, ky);; s = (s + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[s];
        if (slot.end == slot.begin) return nullptr;
        if (slot.kx == kx && slot.ky == ky) return &slot;
    }
}

}  // namespace torvex::intake
