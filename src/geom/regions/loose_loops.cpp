#include "geom/regions/loose_loops.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorncad::geom {
namespace {

using base::Pt;

constexpr std::uint32_t NONE = UINT32_MAX;

// End e of piece e / 2: its first point when e is even, its last when odd.
Pt end_point(std::span<const LoosePiece> pieces, std::uint32_t e) {
    const LoosePiece& piece = pieces[e / 2];
    return e % 2 == 0 ? piece.first : piece.last;
}

// The ends gathered into joints: an end within tol of a joint's first end
// belongs to it (the nearest such joint), and ends go in input order. The
// ends are kept in flat lists sorted by square cells twice tol wide, so that
// the ends in reach of a point lie in at most four cells: a drawing of many
// thousands of loose lines costs a sort, and hands its memory back whole.
class Joints {
public:
    Joints(std::span<const LoosePiece> pieces, double tol)
        : pieces_(pieces), tol_(tol), first_(2 * pieces.size(), NONE), count_(2 * pieces.size(), 0),
          second_(2 * pieces.size(), NONE) {
        const auto ends = static_cast<std::uint32_t>(first_.size());
        cells_.reserve(ends);
        for (std::uint32_t e = 0; e < ends; ++e)
            if (const std::optional<Cell> c = cell_of(end_point(pieces_, e)); c) cells_.push_back({key(*c), e});
        std::sort(cells_.begin(), cells_.end());
        index_runs();
        for (std::uint32_t e = 0; e < ends; ++e) join(e);
    }

    // The other end at the joint of `end`, when exactly two ends meet there.
    std::uint32_t partner(std::uint32_t end) const {
        const std::uint32_t joint = first_[end];
        if (count_[joint] != 2) return NONE;
        return end == joint ? second_[joint] : joint;
    }

private:
    struct Cell {
        std::int64_t x, y;
    };
    struct Celled {
        std::uint64_t key;
        std::uint32_t end;
        friend bool operator<(const Celled& a, const Celled& b) { return a.key < b.key || (a.key == b.key && a.end < b.end); }
    };

    // Cells that share a key share a run: the distance test keeps their ends apart.
    static std::uint64_t key(Cell c) {
        return static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(c.y);
    }
    // Nothing for a point too far out for exact cell numbers, or not finite: it meets nothing.
    std::optional<Cell> cell_of(Pt p) const {
        constexpr double FAR = 1e15;
        const double x = p.x / (2 * tol_), y = p.y / (2 * tol_);
        if (!(std::fabs(x) < FAR) || !(std::fabs(y) < FAR)) return std::nullopt;
        return Cell{static_cast<std::int64_t>(std::floor(x)), static_cast<std::int64_t>(std::floor(y))};
    }

    // Where each key's run of cells_ starts, in a table addressed by the key.
    void index_runs() {
        std::size_t size = 16;
        while (size < 2 * cells_.size()) size *= 2;
        slots_.assign(size, NONE);
        for (std::size_t i = 0; i < cells_.size(); ++i)
            if (i == 0 || cells_[i].key != cells_[i - 1].key) slots_[free_slot(cells_[i].key)] = static_cast<std::uint32_t>(i);
    }
    // The slot that holds key's run, or the empty one where it would go.
    std::size_t free_slot(std::uint64_t k) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = (k ^ (k >> 29)) & mask;
        while (slots_[at] != NONE && cells_[slots_[at]].key != k) at = (at + 1) & mask;
        return at;
    }

    void join(std::uint32_t e) {
        const Pt p = end_point(pieces_, e);
        const std::optional<Cell> low = cell_of({p.x - tol_, p.y - tol_}), high = cell_of({p.x + tol_, p.y + tol_});
        std::uint32_t best = NONE;
        double best_d = 0.0;
        for (std::int64_t cx = low ? low->x : 0; low && high && cx <= high->x; ++cx)
            for (std::int64_t cy = low->y; cy <= high->y; ++cy) {
                const std::uint64_t k = key({cx, cy});
                const std::uint32_t run = slots_[free_slot(k)];
                for (std::size_t i = run; run != NONE && i < cells_.size() && cells_[i].key == k; ++i) {
                    const std::uint32_t f = cells_[i].end;
                    if (f >= e || first_[f] != f) continue;  // only the first end of a joint already made
                    const Pt q = end_point(pieces_, f);
                    const double d = std::hypot(q.x - p.x, q.y - p.y);
                    if (d <= tol_ && (best == NONE || d < best_d || (d == best_d && f < best))) {
                        best = f;
                        best_d = d;
                    }
                }
            }
        const std::uint32_t joint = best == NONE ? e : best;
        first_[e] = joint;
        if (++count_[joint] == 2) second_[joint] = e;
    }

    std::span<const LoosePiece> pieces_;
    double tol_;
    std::vector<std::uint32_t> first_;   // the first end of each end's joint
    std::vector<std::uint32_t> count_;   // ends at the joint, by its first end
    std::vector<std::uint32_t> second_;  // the second end to join it, by the joint's first end
    std::vector<Celled> cells_;
    std::vector<std::uint32_t> slots_;  // open addressing: the start of each key's run in cells_
};

}  // namespace

std::vector<LooseLoop> loose_loops(std::span<const LoosePiece> pieces, double tol) {
    std::vector<LooseLoop> loops;
    if (pieces.empty()) return loops;
    const Joints joints(pieces, tol);
    std::vector<char> seen(pieces.size(), 0);
    for (std::uint32_t start = 0; start < pieces.size(); ++start) {
        if (seen[start]) continue;
        LooseLoop loop{{{start, false}}};
        seen[start] = 1;
        // Walk on from the start's last point until the walk comes back to its
        // first point, or meets a joint that is not plain.
        std::uint32_t end = 2 * start + 1;
        bool closed = false;
        while (true) {
            const std::uint32_t next = joints.partner(end);
            if (next == NONE) break;
            if (next == 2 * start) {
                closed = true;
                break;
            }
            const std::uint32_t piece = next / 2;
            if (seen[piece]) break;
            seen[piece] = 1;
            const bool reversed = next % 2 == 1;  // entered at its last point
            loop.members.push_back({piece, reversed});
            end = reversed ? next - 1 : next + 1;
        }
        // Pieces walked without closing lie in no plain loop: each is tied to
        // a joint that is not plain, or to an end that meets nothing.
        if (closed) loops.push_back(std::move(loop));
    }
    return loops;
}

}  // namespace zorncad::geom
