#include "torvex/intake/point_grid.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>

namespace torvex::intake {

PointGrid::PointGrid(std::span<const base::Pt> points, double reach, std::span<const std::uint32_t> groups)
    : reach_(reach), side_(2.0 * reach) {
    // Cells twice the reach wide: a query looks into 2 x 2 cells, seldom more.
    const std::size_t n = points.size();
    if (n >= UINT32_MAX) throw std::length_error("Too many points for one grid.");
    slots_.resize(std::bit_ceil(std::max<std::size_t>(2 * n, 16)));
    // First each point's slot, counting the members of every slot in its end.
    slot_of_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Key key{cell(points[i].x), cell(points[i].y), groups.empty() ? 0u : groups[i]};
        std::size_t s = slot_index(key);
        while (slots_[s].end != 0 && !(slots_[s].key == key)) s = (s + 1) & (slots_.size() - 1);
        slots_[s].key = key;
        ++slots_[s].end;
        slot_of_[i] = static_cast<std::uint32_t>(s);
    }
    std::uint32_t at = 0;
    for (Slot& slot : slots_) {
        const std::uint32_t count = slot.end;
        slot.begin = slot.live_end = at;
        slot.end = at += count;
    }
    members_.resize(n);
    member_of_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = slots_[slot_of_[i]];
        member_of_[i] = slot.live_end;
        members_[slot.live_end++] = {points[i], static_cast<std::uint32_t>(i)};
    }
}

void PointGrid::swap_members(std::uint32_t a, std::uint32_t b) {
    std::swap(members_[a], members_[b]);
    member_of_[members_[a].point] = a;
    member_of_[members_[b].point] = b;
}

void PointGrid::remove(std::size_t point) {
    Slot& slot = slots_[slot_of_[point]];
    if (member_of_[point] < slot.live_end) swap_members(member_of_[point], --slot.live_end);
}

void PointGrid::restore(std::size_t point) {
    Slot& slot = slots_[slot_of_[point]];
    if (member_of_[point] >= slot.live_end) swap_members(member_of_[point], slot.live_end++);
}

std::size_t PointGrid::slot_index(const Key& key) const {
    // The cells of one 8 x 8 block take 64 neighbouring slots, in Morton
    // order, so that the cells around a point share a few cache lines; the
    // blocks and groups are spread by a 64-bit mix (splitmix64's finaliser).
    auto h =
        (static_cast<std::uint64_t>(key.kx >> 3) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(key.ky >> 3)) +
        key.group * 0xD6E8FEB86659FD93ULL;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    const auto x = static_cast<std::uint64_t>(key.kx & 7), y = static_cast<std::uint64_t>(key.ky & 7);
    const std::uint64_t morton = (x & 1) | (y & 1) << 1 | (x & 2) << 1 | (y & 2) << 2 | (x & 4) << 2 | (y & 4) << 3;
    return static_cast<std::size_t>(h + morton) & (slots_.size() - 1);
}

const PointGrid::Slot* PointGrid::find(const Key& key) const {
    for (std::size_t s = slot_index(key);; s = (s + 1) & (slots_.size() - 1)) {
        const Slot& slot = slots_[s];
        if (slot.end == slot.begin) return nullptr;
        if (slot.key == key) return &slot;
    }
}

}  // namespace torvex::intake
