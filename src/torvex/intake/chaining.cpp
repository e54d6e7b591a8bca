#include "torvex/intake/chaining.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "geos/build.h"
#include "torvex/intake/point_grid.h"

namespace torvex::intake {
namespace {

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double squared_distance(Pt a, Pt b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// distance(a, b) <= tol, decided by squares unless they lie too close to the
// bound to tell.
bool within(Pt a, Pt b, double tol) {
    const double squared = squared_distance(a, b), bound = tol * tol;
    if (squared < bound * (1.0 - 1e-9)) return true;
    if (squared > bound * (1.0 + 1e-9)) return false;
    return distance(a, b) <= tol;
}

bool finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A free end near a chain's tip: its path, and whether it is the path's last point.
struct Hit {
    std::size_t path = 0;
    bool last = false;
};

class Chainer {
public:
    // Where more ends than this crowd around a tip (a cluster no drawing
    // needs), the nearest of those met first joins, so that each step stays
    // bounded however many pieces meet at one spot.
    static constexpr std::size_t MAX_EXAMINED = 64;

    Chainer(std::span<const Points> paths, double tol, std::span<const std::uint32_t> groups) : paths_(paths), tol_(tol) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i].size() >= 2) taking_part_.push_back(i);
        std::vector<Pt> ends;
        std::vector<std::uint32_t> end_groups;
        ends.reserve(2 * taking_part_.size());
        for (std::size_t input : taking_part_) {
            const Points& path = paths[input];
            if (!finite(path.front()) || !finite(path.back())) throw base::ValueError("A path end is not a finite point.");
            ends.push_back(path.front());
            ends.push_back(path.back());
            if (!groups.empty()) end_groups.insert(end_groups.end(), 2, groups[input]);
        }
        grid_.emplace(ends, tol, end_groups);
        if (!groups.empty()) {
            group_of_.reserve(taking_part_.size());
            for (std::size_t input : taking_part_) group_of_.push_back(groups[input]);
        }
        free_.assign(taking_part_.size(), true);
    }

    ChainResult run() {
        ChainResult result;
        for (std::size_t i = 0; i < taking_part_.size(); ++i) {
            if (!free_[i]) continue;
            take(i);
            const Points& first = path(i);
            back_.assign(first.begin(), first.end());
            front_.clear();  // the points before back_, last one first
            const std::uint32_t group = group_of_.empty() ? 0 : group_of_[i];
            grow(group, true);
            grow(group, false);
            Chain chain{Points(), taking_part_[i]};
            chain.pts.reserve(front_.size() + back_.size());
            chain.pts.assign(front_.rbegin(), front_.rend());
            chain.pts.insert(chain.pts.end(), back_.begin(), back_.end());
            if (closes()) {
                chain.pts.pop_back();
                result.closed.push_back(std::move(chain));
            } else {
                result.still_open.push_back(std::move(chain));
            }
        }
        return result;
    }

private:
    const Points& path(std::size_t k) const { return paths_[taking_part_[k]]; }

    void take(std::size_t k) {
        free_[k] = false;
        grid_->remove(2 * k);
        grid_->remove(2 * k + 1);
    }

    Pt first_point() const { return front_.empty() ? back_.front() : front_.back(); }
    bool closes() const { return front_.size() + back_.size() > 2 && within(first_point(), back_.back(), tol_); }

    // The nearest free end within tol; between ends at equal distance the one met last.
    std::optional<Hit> nearest(Pt tip, std::uint32_t group) const {
        std::optional<Hit> best;
        double best_squared = 0.0;
        std::size_t examined = 0;
        grid_->near(tip, group, [&](std::size_t end, Pt at) {
            if (within(at, tip, tol_)) {
                const double squared = squared_distance(at, tip);
                if (!best || squared <= best_squared) {
                    best_squared = squared;
                    best = Hit{end / 2, end % 2 == 1};
                }
            }
            return ++examined < MAX_EXAMINED;
        });
        return best;
    }

    // Grows the chain at its last point (forward) or at its first point.
    void grow(std::uint32_t group, bool forward) {
        while (!closes()) {
            const std::optional<Hit> hit = nearest(forward ? back_.back() : first_point(), group);
            if (!hit) return;
            take(hit->path);
            const Points& seg = path(hit->path);
            // The piece runs away from the tip; its point at the tip is left out.
            std::vector<Pt>& side = forward ? back_ : front_;
            if (hit->last) side.insert(side.end(), seg.rbegin() + 1, seg.rend());
            else side.insert(side.end(), seg.begin() + 1, seg.end());
        }
    }

    std::span<const Points> paths_;
    double tol_;
    std::vector<std::size_t> taking_part_;  // input positions of the paths of two points or more
    std::vector<std::uint32_t> group_of_;
    std::vector<bool> free_;
    std::optional<PointGrid> grid_;  // ends 2k (first) and 2k + 1 (last) of path k
    std::vector<Pt> back_, front_;
};

}  // namespace

Points _dedupe_points(std::span<const Pt> pts, double tol) {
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

ChainResult chain_open_paths(std::span<const Points> paths, double tol, std::span<const std::uint32_t> groups) {
    if (!(tol > 0.0) || !std::isfinite(tol)) throw base::ValueError("The join tolerance must be above 0.");
    if (!groups.empty() && groups.size() != paths.size()) throw base::ValueError("Give one group per path, or none.");
    return Chainer(paths, tol, groups).run();
}

}  // namespace torvex::intake
