#include "geom/regions/contour_copies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorncad::geom {
namespace {

using base::Pt;

struct Bounds {
    double x0, y0, x1, y1;
};

Bounds bounds_of(std::span<const Pt> ring) {
    Bounds b{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
    for (const Pt& p : ring) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

bool bounds_near(const Bounds& a, const Bounds& b, double tol) {
    return std::abs(a.x0 - b.x0) <= tol && std::abs(a.y0 - b.y0) <= tol && std::abs(a.x1 - b.x1) <= tol &&
           std::abs(a.y1 - b.y1) <= tol;
}

double squared_distance_to_edge(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Walks a ring from the edge that was near the last point asked about: the
// points of a copy follow its outline, so the near edge is mostly found at
// once and a whole ring is passed over only when a point lies off it.
class RingReach {
public:
    RingReach(std::span<const Pt> ring, double tol) : ring_(ring), tol2_(tol * tol) {}

    bool reaches(Pt p) {
        const std::size_t n = ring_.size();
        for (std::size_t step = 0; step <= n / 2; ++step)
            for (const std::size_t k : {(edge_ + step) % n, (edge_ + n - step) % n})
                if (squared_distance_to_edge(p, ring_[k], ring_[(k + 1) % n]) <= tol2_) {
                    edge_ = k;
                    return true;
                }
        return false;
    }

private:
    std::span<const Pt> ring_;
    double tol2_;
    std::size_t edge_ = 0;
};

// Every point and edge middle of `from` lies within tol of `to`.
bool lies_along(std::span<const Pt> from, std::span<const Pt> to, double tol) {
    RingReach reach(to, tol);
    for (std::size_t k = 0; k < from.size(); ++k) {
        const Pt p = from[k], q = from[(k + 1) % from.size()];
        if (!reach.reaches(p) || !reach.reaches({(p.x + q.x) / 2.0, (p.y + q.y) / 2.0})) return false;
    }
    return true;
}

bool same_contour(std::span<const Pt> a, std::span<const Pt> b, double tol) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end()) || (lies_along(a, b, tol) && lies_along(b, a, tol));
}

bool finite(const Bounds& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// A ring by the cell of side tol that holds the lower-left corner of its
// bounds: a copy's corner lies in the same cell or a neighbour. Sorted by
// cell, the rings of three cells in a column lie side by side.
struct Cell {
    std::int64_t x, y;
    std::size_t ring;
    auto operator<=>(const Cell&) const = default;
};

// Cells beyond this many tolerances from the origin are no place for a drawing.
constexpr double CELL_LIMIT = 1e15;

// The ring without a repeated closing point, which adds nothing to the outline.
std::span<const Pt> open_ring(std::span<const Pt> ring) {
    return ring.size() > 1 && ring.front() == ring.back() ? ring.first(ring.size() - 1) : ring;
}

bool within(Pt a, Pt b, double tol) { return std::hypot(a.x - b.x, a.y - b.y) <= tol; }

// The ring without its spurs: stretches run out and back along themselves
// (a tip whose neighbours lie within tol of each other), which bound
// nothing. Nothing when the ring has none, or is nothing but spurs.
std::optional<std::vector<Pt>> without_spurs(std::span<const Pt> ring, double tol) {
    std::vector<Pt> kept;
    kept.reserve(ring.size());
    for (const Pt& p : ring) {
        kept.push_back(p);
        while (kept.size() >= 3 && within(kept[kept.size() - 3], kept.back(), tol)) kept.resize(kept.size() - 2);
    }
    // Where the ring closes: a tip at its last point, or at its first.
    for (bool trimmed = true; trimmed && kept.size() >= 3;) {
        trimmed = false;
        const std::size_t n = kept.size();
        if (within(kept[n - 2], kept[0], tol)) {
            kept.resize(n - 2);
            trimmed = true;
        } else if (within(kept[n - 1], kept[1], tol)) {
            kept.erase(kept.begin(), kept.begin() + 2);
            trimmed = true;
        }
    }
    if (kept.size() == ring.size() || kept.size() < 3) return std::nullopt;
    return kept;
}

}  // namespace

std::vector<std::optional<std::size_t>> contour_copies(std::span<const std::span<const Pt>> rings, double tol) {
    std::vector<std::optional<std::size_t>> copy_of(rings.size());
    // Each ring as compared: a copy may carry a spur the outline it copies lacks.
    std::vector<std::optional<std::vector<Pt>>> spurless(rings.size());
    const auto outline = [&](std::size_t i) {
        return spurless[i] ? std::span<const Pt>(*spurless[i]) : open_ring(rings[i]);
    };
    std::vector<Bounds> bounds(rings.size());
    std::vector<Cell> cells;
    cells.reserve(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        spurless[i] = without_spurs(open_ring(rings[i]), tol);
        const std::span<const Pt> ring = outline(i);
        if (ring.empty()) continue;
        bounds[i] = bounds_of(ring);
        const double cx = std::floor(bounds[i].x0 / tol), cy = std::floor(bounds[i].y0 / tol);
        if (finite(bounds[i]) && std::abs(cx) <= CELL_LIMIT && std::abs(cy) <= CELL_LIMIT)
            cells.push_back({static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy), i});
    }
    std::vector<Cell> by_cell = cells;
    std::sort(by_cell.begin(), by_cell.end());
    std::vector<std::size_t> near;
    // In drawing order: every ring before this one is known kept or a copy.
    for (const Cell& cell : cells) {
        const std::size_t i = cell.ring;
        near.clear();
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const auto from = std::lower_bound(by_cell.begin(), by_cell.end(), Cell{cell.x + dx, cell.y - 1, 0});
            for (auto it = from; it != by_cell.end() && *it < Cell{cell.x + dx, cell.y + 2, 0}; ++it)
                if (it->ring < i && !copy_of[it->ring] && bounds_near(bounds[i], bounds[it->ring], tol))
                    near.push_back(it->ring);
        }
        // Of several outlines in reach, the first drawn is the one kept.
        std::sort(near.begin(), near.end());
        for (const std::size_t k : near)
            if (same_contour(outline(i), outline(k), tol)) {
                copy_of[i] = k;
                break;
            }
    }
    return copy_of;
}

std::vector<std::optional<std::size_t>> outline_copies(std::span<const std::span<const Pt>> outlines,
                                                       std::span<const std::span<const Pt>> pieces,
                                                       std::span<const std::size_t> piece_of, double tol) {
    const std::size_t n = outlines.size();
    std::vector<std::span<const Pt>> rings(outlines.begin(), outlines.end());
    rings.insert(rings.end(), pieces.begin(), pieces.end());
    const std::vector<std::optional<std::size_t>> copy_of = contour_copies(rings, tol);
    std::vector<char> crosses(n, 0);
    for (const std::size_t o : piece_of) crosses[o] = 1;
    // Per stack (by its first ring), the first kept outline one of whose pieces lies in it.
    std::vector<std::optional<std::size_t>> traced(rings.size());
    for (std::size_t r = n; r < rings.size(); ++r) {
        const std::size_t owner = piece_of[r - n];
        std::optional<std::size_t>& t = traced[copy_of[r].value_or(r)];
        if (!copy_of[owner] && !t) t = owner;
    }
    std::vector<std::optional<std::size_t>> stands_for(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t first = copy_of[i].value_or(i);
        if (!crosses[i] && traced[first] && *traced[first] != i) stands_for[i] = traced[first];
        else stands_for[i] = copy_of[i];  // an outline, drawn before it
    }
    return stands_for;
}

}  // namespace zorncad::geom
