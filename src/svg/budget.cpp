/*
 * Keeps a running total of bytes against a limit and throws SvgError when a charge would pass it.
 */
#include "svg/budget.h"

#include <string>

#include "svg/errors.h"

namespace svg {

namespace {

[[noreturn]] void throw_over(std::uint64_t limit) {
    throw SvgError("SVG file is too large to read: it needs more than " + std::to_string(limit >> 20) +
                   " MiB of memory.");
}

}  // namespace

void MemoryBudget::charge(std::uint64_t bytes) {
    // Checked before adding, so a refused charge leaves the total as it was and used_ never
    // exceeds limit_.
    check_room(bytes);
    used_ += bytes;
}

void MemoryBudget::check_room(std::uint64_t bytes) const {
    // Subtracting cannot wrap, as used_ stays within limit_, whereas used_ + bytes could overflow
    // for a huge request.
    if (bytes > limit_ - used_) throw_over(limit_);
}

std::uint64_t path_bytes(const Path& path) {
    std::uint64_t bytes = sizeof(Path) + path.error.size();
    for (const Subpath& sp : path.subpaths) bytes += sizeof(Subpath) + sp.segments.size() * sizeof(Segment);
    return bytes;
}

}  // namespace svg
