#include "torvex/intake/chaining.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "geos/build.h"
#include "torvex/intake/path_ends.h"
#include "torvex/tolerances.h"

namespace torvex::intake {
namespace {

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double squared_distance(Pt a, Pt b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// distance(a, b) <= tol, decided by squares unless they lie too close to the
// bound to tell.
bool within(Pt a, Pt b, double tol) {
    const double squared = squared_distance(a, b), bound = tol * tol;
    if (squared < bound * (1.0 - SQUARE_ROUNDING)) return true;
    if (squared > bound * (1.0 + SQUARE_ROUNDING)) return false;
    return distance(a, b) <= tol;
}

bool finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// One chain as found: its pieces in the order they run, each an input
// position and whether the path runs backward. At each joint the chain keeps
// its own point: the pieces before the starting path lose their last point,
// those after it their first.
struct Plan {
    std::uint32_t start = 0;  // input position of the starting path
    std::size_t first = 0;  // its pieces: pieces[first, first + count)
    std::size_t count = 0;
    std::size_t before = 0;  // how many pieces run before the starting path
};

struct Plans {
    ScratchVector<Plan> chains;
    ScratchVector<std::uint32_t> pieces;  // input position x 2, + 1 for a piece that runs backward
};

// Finds the chains, looking at the paths' ends only. The chains of one
// cluster of ends are found in the order of their starting paths, as the
// joining rule asks; the clusters one after the other along the curve, so
// that the search sweeps through memory. The chains come out in that order.
class ChainFinder {
public:
    // Where more ends than this crowd around a tip (a cluster no drawing
    // needs), the nearest of those met first joins, so that each step stays
    // bounded however many pieces meet at one spot.
    static constexpr std::size_t MAX_EXAMINED = 64;

    ChainFinder(std::span<const Points> paths, double tol, std::span<const std::uint32_t> groups)
        : paths_(paths), tol_(tol), ends_(paths, tol, groups) {}

    Plans run() {
        Plans out;
        for (const std::uint32_t first : ends_.firsts())
            if (ends_.is_in(first)) out.chains.push_back(chain_from(first, out.pieces));
        return out;
    }

private:
    struct Chain {
        std::uint32_t start;        // input position of the starting path
        std::uint32_t front, back;  // the places of the ends of its first and last points
        bool joined = false;        // anything to the starting path
    };

    Plan chain_from(std::uint32_t first, ScratchVector<std::uint32_t>& pieces) {
        Chain chain{ends_[first].id / 2, first, ends_[first].other};
        __builtin_prefetch(&paths_[chain.start]);  // for back_at_start(), once the chain is grown
        Plan plan{chain.start, pieces.size()};
        take(first);
        pieces.push_back(chain.start * 2);
        grow(chain, true, pieces);
        const std::size_t after = pieces.size() - plan.first;
        grow(chain, false, pieces);
        // The pieces joined at the front run before the starting path, the
        // last joined first.
        const auto begin = pieces.begin() + static_cast<std::ptrdiff_t>(plan.first);
        std::reverse(begin + static_cast<std::ptrdiff_t>(after), pieces.end());
        std::rotate(begin, begin + static_cast<std::ptrdiff_t>(after), pieces.end());
        plan.count = pieces.size() - plan.first;
        plan.before = plan.count - after;
        return plan;
    }

    // A chain is back at its start once its ends meet and it has more than
    // two points; the starting path's list is read only when that decides
    // (its ends meet).
    bool back_at_start(const Chain& c) const {
        return within(ends_[c.front].at, ends_[c.back].at, tol_) && (c.joined || paths_[c.start].size() > 2);
    }

    // Takes out a path's ends, its first end first.
    void take(std::uint32_t place) {
        const PathEnds::End& end = ends_[place];
        const std::uint32_t first = end.id % 2 == 0 ? place : end.other;
        ends_.remove(first);
        ends_.remove(ends_[first].other);
    }

    // The nearest free end within tol; between ends at equal distance the one met last.
    std::uint32_t nearest(std::uint32_t tip) const {
        const Pt at = ends_[tip].at;
        std::uint32_t best = PathEnds::NONE;
        double best_squared = 0.0;
        std::size_t examined = 0;
        ends_.near(tip, [&](std::uint32_t place, const PathEnds::End& end) {
            if (within(end.at, at, tol_)) {
                const double squared = squared_distance(end.at, at);
                if (best == PathEnds::NONE || squared <= best_squared) {
                    best_squared = squared;
                    best = place;
                }
            }
            return ++examined < MAX_EXAMINED;
        });
        return best;
    }

    // Grows the chain at its last point (forward) or at its first point.
    void grow(Chain& chain, bool forward, ScratchVector<std::uint32_t>& pieces) {
        std::uint32_t& tip = forward ? chain.back : chain.front;
        while (!back_at_start(chain)) {
            const std::uint32_t hit = nearest(tip);
            if (hit == PathEnds::NONE) return;
            take(hit);
            tip = ends_[hit].other;
            // A piece runs away from the tip: forward from the end it met,
            // backward toward it.
            const bool met_last = ends_[hit].id % 2 == 1;
            pieces.push_back(ends_[hit].id / 2 * 2 + (forward == met_last));
            chain.joined = true;
        }
    }

    std::span<const Points> paths_;
    double tol_;
    PathEnds ends_;
};

// The point lists of the chains. The paths are read in chain order, which is
// no order in memory, so the reads run some pieces ahead of the copying, where
// the processor overlaps their cache misses.
class ChainBuilder {
public:
    ChainBuilder(std::span<const Points> paths, std::span<const std::uint32_t> pieces)
        : paths_(paths), pieces_(pieces) {}

    Points build(const Plan& plan) const {
        std::size_t size = 1;
        for (std::size_t k = plan.first; k < plan.first + plan.count; ++k) {
            ahead(k);
            size += path(k).size() - 1;
        }
        Points pts;
        pts.reserve(size);
        for (std::size_t k = 0; k < plan.count; ++k) {
            const Points& p = path(plan.first + k);
            const std::size_t skip_first = k > plan.before, skip_last = k < plan.before;
            if (pieces_[plan.first + k] % 2 == 0) pts.insert(pts.end(), p.begin() + skip_first, p.end() - skip_last);
            else pts.insert(pts.end(), p.rbegin() + skip_first, p.rend() - skip_last);
        }
        return pts;
    }

private:
    static constexpr std::size_t AHEAD = 8;

    const Points& path(std::size_t k) const { return paths_[pieces_[k] / 2]; }

    // Asks for the list of the piece 2 x AHEAD on and the points of the one AHEAD on.
    void ahead(std::size_t k) const {
        if (k + 2 * AHEAD < pieces_.size()) __builtin_prefetch(&path(k + 2 * AHEAD));
        if (k + AHEAD < pieces_.size()) __builtin_prefetch(path(k + AHEAD).data());
    }

    std::span<const Points> paths_;
    std::span<const std::uint32_t> pieces_;
};

}  // namespace

Points detail::_dedupe_points(std::span<const Pt> pts, double tol) {
    Points out;
    for (const Pt& p : pts)
        if (out.empty() || distance(out.back(), p) > tol) out.push_back(p);
    return out;
}

std::optional<geos::Geometry> make_polygon(std::span<const Pt> pts) {
    if (pts.size() < 3 || !std::all_of(pts.begin(), pts.end(), finite)) return std::nullopt;
    try {
        return geos::polygon(pts);
    } catch (const geos::GeosError&) {
        return std::nullopt;
    }
}

std::vector<Chain> chain_open_paths(std::span<const Points> paths, double tol, std::span<const std::uint32_t> groups) {
    if (!(tol > 0.0) || !std::isfinite(tol)) throw base::ValueError("The join tolerance must be above 0.");
    if (!groups.empty() && groups.size() != paths.size()) throw base::ValueError("Give one group per path, or none.");
    const Plans found = ChainFinder(paths, tol, groups).run();
    // The point lists are made in the order the chains were found, where
    // neighbouring chains lie near one another in the drawing and often in
    // memory too, and then handed out in the order of their starting paths.
    const ChainBuilder builder(paths, found.pieces);
    std::vector<Chain> built;
    built.reserve(found.chains.size());
    ScratchVector<std::uint32_t> built_from(paths.size(), UINT32_MAX);
    for (const Plan& plan : found.chains) {
        built_from[plan.start] = static_cast<std::uint32_t>(built.size());
        built.push_back({builder.build(plan), plan.start});
    }
    std::vector<Chain> chains;
    chains.reserve(built.size());
    for (const std::uint32_t k : built_from)
        if (k != UINT32_MAX) chains.push_back(std::move(built[k]));
    return chains;
}

}  // namespace torvex::intake
