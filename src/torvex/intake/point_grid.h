#pragma once
// Points binned in square cells, so that the points within a distance of
// another are found by looking into the few cells around it instead of at
// every point. Built once from all points; a point can be taken out and put
// back, and a query passes over the points taken out without looking at them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/pt.h"
#include "torvex/tolerances.h"

namespace torvex::intake {

// The number of the cell of side `side` along one axis that holds coordinate
// v. Clamped, so that coordinates far beyond any drawing still name a cell;
// one that is not a number has none, and lies near nothing.
inline std::int64_t grid_cell(double v, double side) {
    const double q = v / side;
    constexpr double LIMIT = 4.0e18;
    if (!(q > -LIMIT)) return std::isnan(q) ? 0 : static_cast<std::int64_t>(-LIMIT);
    if (q > LIMIT) return static_cast<std::int64_t>(LIMIT);
    // The floor of q without a call into the maths library (this runs for
    // every end and every query): truncated, less one where that rounded up.
    const auto toward_zero = static_cast<std::int64_t>(q);
    return toward_zero - (q < static_cast<double>(toward_zero));
}

class PointGrid {
public:
    // `reach`: the largest distance a query asks about, above 0.
    // `groups`: one number per point, or empty; a query sees only the points
    // of the group it names.
    PointGrid(std::span<const base::Pt> points, double reach, std::span<const std::uint32_t> groups = {});

    void remove(std::size_t point);
    void restore(std::size_t point);

    // Calls visit(point, position) for the points still in the grid of group
    // `group` that may lie within `reach` of p: all those that do lie within
    // it (by the distance of their coordinates), and some farther ones, until
    // visit returns false.
    template <class Visit>
    void near(base::Pt p, std::uint32_t group, Visit&& visit) const {
        const double margin = reach_ * (1.0 + REACH_MARGIN);
        const std::int64_t x0 = cell(p.x - margin), x1 = cell(p.x + margin);
        const std::int64_t y0 = cell(p.y - margin), y1 = cell(p.y + margin);
        for (std::int64_t kx = x0; kx <= x1; ++kx) {
            for (std::int64_t ky = y0; ky <= y1; ++ky) {
                const Slot* slot = find({kx, ky, group});
                if (!slot) continue;
                for (std::uint32_t m = slot->begin; m < slot->live_end; ++m)
                    if (!visit(std::size_t{members_[m].point}, members_[m].at)) return;
            }
        }
    }

private:
    struct Key {
        std::int64_t kx, ky;  // the cell
        std::uint32_t group;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Member {
        base::Pt at;
        std::uint32_t point;
    };
    struct Slot {
        Key key{0, 0, 0};
        // Members [begin, end), those in the grid first: [begin, live_end).
        // A free slot has none.
        std::uint32_t begin = 0, live_end = 0, end = 0;
    };

    std::int64_t cell(double v) const { return grid_cell(v, side_); }
    std::size_t slot_index(const Key& key) const;
    const Slot* find(const Key& key) const;
    void swap_members(std::uint32_t a, std::uint32_t b);

    double reach_;
    double side_;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    std::vector<Member> members_;
    std::vector<std::uint32_t> member_of_;
    std::vector<std::uint32_t> slot_of_;
};

}  // namespace torvex::intake
