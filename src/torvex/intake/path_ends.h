#pragma once
// The first and last points of many paths, binned in square cells whose side
// is twice a reach, for walking from path to path where their ends meet.
//
// The cells are laid out along a space-filling curve (Morton order), each
// holding its ends in input order, so that ends that lie near one another lie
// near one another in memory; and the paths are split into clusters that no
// query crosses, which a walk can take one after the other in that order.
// A walk then sweeps through memory instead of jumping at every step, and its
// time per end stays flat however many paths there are, where a layout in
// input order would miss the cache at nearly every step.
//
// An end is known by its place in that layout, which it keeps. It can be taken
// out, and a query passes over the ends taken out without looking at them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/pt.h"
#include "torvex/intake/curve_sort.h"
#include "torvex/intake/point_grid.h"
#include "torvex/intake/scratch_allocator.h"
#include "torvex/tolerances.h"

namespace torvex::intake {

class PathEnds {
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    struct End {
        base::Pt at;
        std::uint32_t other;  // the place of the other end of the same path
        std::uint32_t id;     // 2 x the path's input position, + 1 for its last point
        std::uint32_t cell;
        std::uint32_t slot;  // where the cell's order of visit holds it
    };

    // Takes the ends of the paths of two points or more; `groups` is one
    // number per path, or empty, and a query sees only the ends of the tip's
    // group. Throws base::ValueError for an end that is not a finite point.
    PathEnds(std::span<const std::vector<base::Pt>> paths, double reach, std::span<const std::uint32_t> groups);

    std::size_t size() const { return ends_.size(); }
    const End& operator[](std::uint32_t place) const { return ends_[place]; }
    bool is_in(std::uint32_t place) const { return ends_[place].slot < cells_[ends_[place].cell].live_end; }
    void remove(std::uint32_t place);

    // The places of the paths' first ends, cluster by cluster: a walk that
    // starts at a path meets only paths of its cluster. The clusters come in
    // the order of the curve, each with its paths in input order.
    std::span<const std::uint32_t> firsts() const { return firsts_; }

    // Calls visit(place, end) for the ends still in, of the tip's group, that
    // may lie within reach of the end at place `tip`: all those that do, and
    // some farther ones, until visit returns false. The cells are visited
    // along x, and along y within one x; each cell's ends in input order until
    // the first is taken out, which the last end still in replaces.
    template <class Visit>
    void near(std::uint32_t tip, Visit&& visit) const {
        const End& from = ends_[tip];
        const double margin = reach_ * (1.0 + REACH_MARGIN);
        const std::int64_t kx = grid_cell(from.at.x, side_), ky = grid_cell(from.at.y, side_);
        // The cells around lie at most one step from the tip's own along each axis.
        const std::int64_t x0 = grid_cell(from.at.x - margin, side_) - kx,
                           x1 = grid_cell(from.at.x + margin, side_) - kx;
        const std::int64_t y0 = grid_cell(from.at.y - margin, side_) - ky,
                           y1 = grid_cell(from.at.y + margin, side_) - ky;
        for (std::int64_t dx = x0; dx <= x1; ++dx) {
            for (std::int64_t dy = y0; dy <= y1; ++dy) {
                const std::uint32_t c = neighbour(from.cell, static_cast<int>(dx), static_cast<int>(dy));
                if (c == NONE) continue;
                for (std::uint32_t s = cells_[c].begin; s < cells_[c].live_end; ++s)
                    if (!visit(order_[s], ends_[order_[s]])) return;
            }
        }
    }

private:
    struct Cell {
        std::uint64_t curve;  // the cell's place on the Morton curve
        std::uint32_t group;
        // Its ends are order_[begin, next cell's begin), those still in first: [begin, live_end).
        std::uint32_t begin, live_end;
        std::uint16_t neighbours;  // a bit for each of the 3 x 3 cells around that holds ends
    };

    static int direction(int dx, int dy) { return 3 * (dx + 1) + (dy + 1); }

    // The cell dx, dy steps from cell c (each of them -1, 0 or 1); NONE when
    // it holds no end.
    std::uint32_t neighbour(std::uint32_t c, int dx, int dy) const {
        if (dx == 0 && dy == 0) return c;
        return cells_[c].neighbours >> direction(dx, dy) & 1 ? search(c, dx, dy) : NONE;
    }
    std::uint32_t search(std::uint32_t c, int dx, int dy) const;
    void lay_out(std::span<const CurveItem> run, std::uint32_t* place_of);
    void link_cells();

    double reach_;
    double side_;
    ScratchVector<End> ends_;
    ScratchVector<Cell> cells_;
    ScratchVector<std::uint32_t> order_;
    ScratchVector<std::uint32_t> firsts_;
};

}  // namespace torvex::intake
