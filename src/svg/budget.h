#pragma once
// The memory one reading of an SVG file may keep: its element tree and its paths,
// counted as they are made, so a file that would exhaust memory is refused with a
// clear line instead. Real drawings keep a few tens of MiB.
#include <cstdint>

#include "svg/geometry.h"

namespace svg {

inline constexpr std::uint64_t MEMORY_BUDGET = 512ULL << 20;

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t limit = MEMORY_BUDGET) : limit_(limit) {}

    // Counts `bytes` more; throws SvgError once the total passes the limit.
    void charge(std::uint64_t bytes);
    // Throws SvgError when `bytes` more would pass the limit, counting nothing.
    void check_room(std::uint64_t bytes) const;
    std::uint64_t used() const { return used_; }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// The bytes a path keeps for its subpaths and segments.
std::uint64_t path_bytes(const Path& path);

}  // namespace svg
