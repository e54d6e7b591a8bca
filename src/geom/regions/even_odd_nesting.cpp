#include "geom/regions/even_odd_nesting.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "geos/ops.h"
#include "geos/stop.h"
#include "geom/regions/sort_in_pieces.h"

namespace zorncad::geom {

// Bound on the rounding error of the orientation determinant, relative to
// the sum of the magnitudes of its two products.
constexpr double ORIENTATION_ERROR = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;

// Doubles decide where their rounding cannot flip the sign; GEOS's robust
// predicate decides the rest, so near-degenerate cases agree with its overlay.
int orientation(Pt a, Pt b, Pt c) {
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    const int sign = (det > 0) - (det < 0);
    if (left == 0 || right == 0 || (left > 0) != (right > 0)) return sign;
    if (std::abs(det) > ORIENTATION_ERROR * (std::abs(left) + std::abs(right))) return sign;
    return geos::orientation_index(a, b, c);
}

namespace {

// A ring of at most this many chains is checked pair by pair.
constexpr std::size_t FEW_CHAINS = 12;

// The sweep order: by x, then by y. Walking it, a vertical step goes upward.
bool lex_less(Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

struct Chain {
    std::size_t ring = 0;
    std::size_t begin = 0;  // its points are [begin, end) of Chains::pts
    std::size_t end = 0;
    bool interior_above = false;  // the ring's inside lies just above it
    bool forward = false;         // listed in the ring's own direction
};

// Every ring cut into chains that are monotone in the sweep order and in y,
// each listed from its first point in the sweep order. Such a chain's box is
// the box of its two ends, and a vertical line meets it at most once.
struct Chains {
    std::vector<Pt> pts;
    std::vector<Chain> list;
    // Per ring: the lower of the two chains leaving its first point.
    std::vector<std::size_t> lowest;
    // Ring r's chains are list[ring_begin[r], ring_begin[r + 1]), in its own order.
    std::vector<std::size_t> ring_begin{0};

    Pt first(std::size_t c) const { return pts[list[c].begin]; }
    Pt last(std::size_t c) const { return pts[list[c].end - 1]; }
    // Where chain c begins and ends walking round its ring.
    Pt ring_start(std::size_t c) const { return list[c].forward ? first(c) : last(c); }
    Pt ring_end(std::size_t c) const { return list[c].forward ? last(c) : first(c); }
};

// The points at which two chains of one ring follow each other round it:
// none, one, or two for a ring of two chains.
struct Joints {
    Pt at[2];
    int count = 0;
    bool has(Pt p) const { return (count > 0 && at[0] == p) || (count > 1 && at[1] == p); }
};

Joints joints(const Chains& chains, std::size_t a, std::size_t b) {
    Joints j;
    const std::size_t lo = std::min(a, b), hi = std::max(a, b);
    const std::size_t ring = chains.list[lo].ring;
    if (hi == lo + 1) j.at[j.count++] = chains.ring_end(lo);
    if (hi != lo && lo == chains.ring_begin[ring] && hi + 1 == chains.ring_begin[ring + 1])
        j.at[j.count++] = chains.ring_start(lo);
    return j;
}

// Which side of chain `base` chain `probe` leaves its first point to: +1
// above, -1 below, 0 along it. base must run on past that point.
int side(const Chains& chains, std::size_t base, std::size_t probe) {
    const Chain& b = chains.list[base];
    const Pt p = chains.first(probe);
    const Pt* from = chains.pts.data() + b.begin;
    const Pt* next = std::upper_bound(from + 1, chains.pts.data() + b.end - 1, p, lex_less);
    const int o = orientation(next[-1], next[0], p);
    return o != 0 ? o : orientation(next[-1], next[0], chains.pts[chains.list[probe].begin + 1]);
}

// Chain a lies below chain b where both run. Chains that do not cross keep
// this order all along; only chains overlapping along a stretch tie, and the
// index breaks the tie.
bool below(const Chains& chains, std::size_t a, std::size_t b) {
    if (a == b) return false;
    if (!lex_less(chains.first(a), chains.first(b))) {
        const int s = side(chains, b, a);
        return s != 0 ? s < 0 : a < b;
    }
    const int s = side(chains, a, b);
    return s != 0 ? s > 0 : a < b;
}

// Cuts closed ring c into chains: calls emit(from, to, forward) for each,
// its points c[from % n] .. c[to % n] for n segments, forward when they run
// in the sweep order.
template <class Emit>
void split_chains(std::span<const Pt> c, const Emit& emit) {
    const std::size_t n = c.size() - 1;  // segments; c[n] repeats c[0]
    auto point = [&](std::size_t k) { return c[k % n]; };
    auto up = [&](std::size_t k) { return lex_less(point(k), point(k + 1)); };
    // Direction of y along segment k walked in the sweep order.
    auto rise = [&](std::size_t k) {
        const double dy = point(k + 1).y - point(k).y;
        const int s = (dy > 0) - (dy < 0);
        return up(k) ? s : -s;
    };
    // Start where the sweep direction turns, so that no chain wraps past it.
    std::size_t k0 = 0;
    while (k0 < n && up(k0) == up(k0 + n - 1)) ++k0;
    std::size_t from = k0;
    bool forward = up(k0);
    int chain_rise = rise(k0);
    for (std::size_t k = k0 + 1; k < k0 + n; ++k) {
        const int r = rise(k);
        if (up(k) == forward && (r == 0 || chain_rise == 0 || r == chain_rise)) {
            if (chain_rise == 0) chain_rise = r;
            continue;
        }
        emit(from, k, forward);
        from = k;
        forward = up(k);
        chain_rise = r;
    }
    emit(from, k0 + n, forward);
}

void add_chains(Chains& chains, std::span<const Pt> c, std::size_t ring, bool ccw) {
    const std::size_t n = c.size() - 1;
    split_chains(c, [&](std::size_t from, std::size_t to, bool forward) {
        const std::size_t begin = chains.pts.size();
        for (std::size_t k = from; k <= to; ++k) chains.pts.push_back(c[k % n]);
        if (!forward) std::reverse(chains.pts.begin() + static_cast<std::ptrdiff_t>(begin), chains.pts.end());
        chains.list.push_back({ring, begin, chains.pts.size(), forward == ccw, forward});
    });
}

// Adds the chains of ring r, the next one; true when it runs counter-clockwise.
bool add_ring(Chains& chains, std::span<const Pt> c, std::size_t r) {
    const std::size_t n = c.size() - 1;
    std::size_t m = 0;
    for (std::size_t k = 1; k < n; ++k)
        if (lex_less(c[k], c[m])) m = k;
    // The first point in the sweep order is a corner of the convex hull:
    // the turn there tells the ring's direction.
    const bool ccw = orientation(c[(m + n - 1) % n], c[m], c[m + 1]) > 0;
    const std::size_t first_chain = chains.list.size();
    add_chains(chains, c, r, ccw);
    chains.ring_begin.push_back(chains.list.size());
    std::optional<std::size_t> lowest;
    for (std::size_t k = first_chain; k < chains.list.size(); ++k)
        if (chains.first(k) == c[m] && (!lowest || below(chains, k, *lowest))) lowest = k;
    chains.lowest.push_back(lowest.value_or(first_chain));
    return ccw;
}

Chains chains_of(std::span<const RingView> rings, std::vector<bool>& ccw) {
    Chains chains;
    // Sized by a counting pass first: on big drawings the points are most of
    // the memory, and growing them would hold up to three times as much.
    std::size_t chain_count = 0, point_count = 0;
    for (const RingView& ring : rings)
        split_chains(ring.coords, [&](std::size_t from, std::size_t to, bool) {
            ++chain_count;
            point_count += to - from + 1;
        });
    chains.pts.reserve(point_count);
    chains.list.reserve(chain_count);
    chains.lowest.reserve(rings.size());
    chains.ring_begin.reserve(rings.size() + 1);
    ccw.resize(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) ccw[r] = add_ring(chains, rings[r].coords, r);
    return chains;
}

// Both chains are monotone in x and y, so every run of them has the box of
// its two ends.
bool boxes_meet(Pt a0, Pt a1, Pt b0, Pt b1) {
    return std::max(a0.x, a1.x) >= std::min(b0.x, b1.x) && std::max(b0.x, b1.x) >= std::min(a0.x, a1.x) &&
           std::max(a0.y, a1.y) >= std::min(b0.y, b1.y) && std::max(b0.y, b1.y) >= std::min(a0.y, a1.y);
}

// Segments whose boxes meet share a point.
bool segments_meet(Pt p1, Pt p2, Pt q1, Pt q2) {
    const int o1 = orientation(p1, p2, q1);
    const int o2 = orientation(p1, p2, q2);
    if (o1 != 0 && o1 == o2) return false;
    const int o3 = orientation(q1, q2, p1);
    const int o4 = orientation(q1, q2, p2);
    return o3 == 0 || o3 != o4;
}

// Segments whose boxes meet share a point other than a joint that ends both:
// two segments from one point meet again only when they run along each other.
bool segments_meet_apart(Pt p1, Pt p2, Pt q1, Pt q2, const Joints& joints) {
    for (const Pt v : {p1, p2}) {
        if ((v != q1 && v != q2) || !joints.has(v)) continue;
        const Pt p = v == p1 ? p2 : p1, q = v == q1 ? q2 : q1;
        return orientation(v, p, q) == 0 && (p.x - v.x) * (q.x - v.x) + (p.y - v.y) * (q.y - v.y) > 0;
    }
    return segments_meet(p1, p2, q1, q2);
}

// Runs a[0..na) and b[0..nb) of monotone chains (at least two points each)
// share a point, other than one of `joints`: halved until their boxes part
// or single segments remain.
bool runs_meet(const Pt* a, std::size_t na, const Pt* b, std::size_t nb, const Joints& joints = {}) {
    if (!boxes_meet(a[0], a[na - 1], b[0], b[nb - 1])) return false;
    if (na == 2 && nb == 2)
        return joints.count == 0 ? segments_meet(a[0], a[1], b[0], b[1])
                                 : segments_meet_apart(a[0], a[1], b[0], b[1], joints);
    if (na >= nb) {
        const std::size_t mid = na / 2;
        return runs_meet(a, mid + 1, b, nb, joints) || runs_meet(a + mid, na - mid, b, nb, joints);
    }
    const std::size_t mid = nb / 2;
    return runs_meet(a, na, b, mid + 1, joints) || runs_meet(a, na, b + mid, nb - mid, joints);
}

// Chains a and b of one ring share a point other than where they follow each other.
bool ring_chains_meet(const Chains& chains, std::size_t a, std::size_t b) {
    const Chain& ca = chains.list[a];
    const Chain& cb = chains.list[b];
    return runs_meet(chains.pts.data() + ca.begin, ca.end - ca.begin, chains.pts.data() + cb.begin, cb.end - cb.begin,
                     joints(chains, a, b));
}

// The sweep: a vertical line moving in the sweep order over the chain ends,
// holding the chains it crosses ordered from bottom to top. Chains become
// neighbours there before any two of them can meet, so testing each pair of
// new neighbours finds a meeting if there is one; and a chain's lower
// neighbour where it starts tells which ring lies just below it.
struct SweepMode {
    bool self = false;  // also look for rings that meet themselves
    bool stop = false;  // stop at the first meeting found
};

class Sweep {
public:
    Sweep(const Chains& chains, std::span<const RingView> rings, RingNesting& out, SweepMode mode)
        : chains_(chains), rings_(rings), out_(out), mode_(mode), status_(Below{&chains}), where_(chains.list.size()) {}

    // A ring meets itself (looked for in the `self` mode only).
    bool self_met() const { return self_met_; }

    // Per ring: the chain just below its lowest chain where that starts.
    std::vector<std::optional<std::size_t>> run() {
        const std::size_t n = chains_.list.size();
        const std::vector<std::size_t> by_start = sorted_chains(true);
        const std::vector<std::size_t> by_end = sorted_chains(false);
        std::vector<std::optional<std::size_t>> under(rings_.size());
        std::vector<std::size_t> ending_here;  // chains
        std::size_t i = 0, j = 0, looks = 0;
        while (i < n && !stopped()) {
            if (++looks % 256 == 0) geos::stop_if_cancelled();  // the job's cancel
            const Pt at = chains_.first(by_start[i]);
            ending_here.clear();
            for (; j < n && !lex_less(at, chains_.last(by_end[j])); ++j) {
                if (chains_.last(by_end[j]) == at) ending_here.push_back(by_end[j]);
                remove(by_end[j]);
            }
            // A chain that ends where another starts is never its neighbour.
            const std::size_t from = i;
            for (; i < n && chains_.first(by_start[i]) == at; ++i) {
                insert(by_start[i]);
                for (std::size_t c : ending_here) meet_at(c, by_start[i], at);
            }
            for (std::size_t k = from; k < i; ++k) {
                const std::size_t c = by_start[k];
                const std::size_t ring = chains_.list[c].ring;
                if (chains_.lowest[ring] == c && where_[c] != status_.begin()) under[ring] = *std::prev(where_[c]);
            }
        }
        // Chains that end past the last start still become neighbours.
        if (stopped()) return under;
        for (; j < n; ++j) remove(by_end[j]);
        return under;
    }

private:
    // The chains in the sweep order of their first (or last) points, ties in
    // chain order; sorted with the points beside them, which is much faster
    // than looking them up for every comparison.
    std::vector<std::size_t> sorted_chains(bool by_first) const {
        struct Key {
            Pt at;
            std::size_t chain;
        };
        const std::size_t n = chains_.list.size();
        std::vector<Key> keys(n);
        for (std::size_t c = 0; c < n; ++c) keys[c] = {by_first ? chains_.first(c) : chains_.last(c), c};
        sort_in_pieces(keys, [](const Key& a, const Key& b) {
            return lex_less(a.at, b.at) || (a.at == b.at && a.chain < b.chain);
        });
        std::vector<std::size_t> order(n);
        for (std::size_t k = 0; k < n; ++k) order[k] = keys[k].chain;
        return order;
    }

    struct Below {
        const Chains* chains;
        bool operator()(std::size_t a, std::size_t b) const { return below(*chains, a, b); }
    };
    using Status = std::set<std::size_t, Below>;

    void insert(std::size_t c) {
        const Status::iterator at = status_.insert(c).first;
        where_[c] = at;
        if (at != status_.begin()) check(*std::prev(at), c);
        if (std::next(at) != status_.end()) check(c, *std::next(at));
    }

    void remove(std::size_t c) {
        const Status::iterator at = where_[c];
        const Status::iterator after = std::next(at);
        if (at != status_.begin() && after != status_.end()) check(*std::prev(at), *after);
        status_.erase(at);
    }

    bool stopped() const { return mode_.stop && (out_.parts_meet || self_met_); }

    // Chain a ends where chain b starts.
    void meet_at(std::size_t a, std::size_t b, Pt at) {
        const std::size_t ra = chains_.list[a].ring, rb = chains_.list[b].ring;
        if (ra != rb) {
            meet(ra, rb);
        } else if (mode_.self && !joints(chains_, a, b).has(at)) {
            self_met_ = true;
        }
    }

    // Tests new neighbours a and b unless what their meeting would tell is
    // known already.
    void check(std::size_t a, std::size_t b) {
        const Chain& ca = chains_.list[a];
        const Chain& cb = chains_.list[b];
        if (ca.ring == cb.ring) {
            if (mode_.self && !self_met_ && ring_chains_meet(chains_, a, b)) self_met_ = true;
            return;
        }
        const std::size_t pa = rings_[ca.ring].part, pb = rings_[cb.ring].part;
        const bool known = pa == pb ? out_.pinched[pa] : out_.groups.find(pa) == out_.groups.find(pb);
        if (!known && chains_meet(ca, cb)) meet(ca.ring, cb.ring);
    }

    // Rings a and b share a point: their parts are to be combined, or, for
    // rings of one part, that part's rings touch.
    void meet(std::size_t a, std::size_t b) {
        if (a == b) return;
        const std::size_t pa = rings_[a].part, pb = rings_[b].part;
        if (pa == pb) {
            out_.pinched[pa] = true;
        } else {
            out_.groups.join(pa, pb);
            out_.parts_meet = true;
        }
    }

    bool chains_meet(const Chain& a, const Chain& b) const {
        return runs_meet(chains_.pts.data() + a.begin, a.end - a.begin, chains_.pts.data() + b.begin, b.end - b.begin);
    }

    const Chains& chains_;
    const std::span<const RingView> rings_;
    RingNesting& out_;
    const SweepMode mode_;
    bool self_met_ = false;
    Status status_;
    std::vector<Status::iterator> where_;
};

// A ring with the inside of another just below its lowest chain lies in that
// ring; with the outside of another there, it lies where that ring lies.
std::vector<std::optional<std::size_t>> parents(const Chains& chains,
                                                const std::vector<std::optional<std::size_t>>& under) {
    const std::size_t n = under.size();
    std::vector<std::optional<std::size_t>> parent(n), beside(n);
    for (std::size_t r = 0; r < n; ++r) {
        if (!under[r]) continue;
        const Chain& c = chains.list[*under[r]];
        (c.interior_above ? parent : beside)[r] = c.ring;
    }
    std::vector<std::size_t> path;
    for (std::size_t r = 0; r < n; ++r) {
        std::size_t k = r;
        while (beside[k] && path.size() <= n) {
            path.push_back(k);
            k = *beside[k];
        }
        for (std::size_t s : path) {
            parent[s] = parent[k];
            beside[s].reset();
        }
        path.clear();
    }
    return parent;
}

std::vector<int> depths(const std::vector<std::optional<std::size_t>>& parent) {
    const std::size_t n = parent.size();
    std::vector<int> depth(n, -1);
    std::vector<std::size_t> path;
    for (std::size_t r = 0; r < n; ++r) {
        std::size_t k = r;
        while (depth[k] < 0 && parent[k] && path.size() < n) {
            path.push_back(k);
            k = *parent[k];
        }
        if (depth[k] < 0) depth[k] = 0;
        for (auto it = path.rbegin(); it != path.rend(); ++it) depth[*it] = depth[*parent[*it]] + 1;
        path.clear();
    }
    return depth;
}

}  // namespace

bool rings_meet(std::span<const Pt> a, std::span<const Pt> b, std::size_t budget, std::size_t& spent) {
    if (a.size() < 2 || b.size() < 2) return false;
    const std::size_t pairs = (a.size() - 1) * (b.size() - 1);
    if (pairs > budget) return false;
    spent += pairs;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j)
            if (boxes_meet(a[i], a[i + 1], b[j], b[j + 1]) && segments_meet(a[i], a[i + 1], b[j], b[j + 1]))
                return true;
    return false;
}

std::optional<PartRing> part_ring(const geos::GeomRef& ring, std::size_t part) {
    return part_ring(ring.coords(), part);
}

std::optional<PartRing> part_ring(std::vector<Pt> coords, std::size_t part) {
    coords.erase(std::unique(coords.begin(), coords.end()), coords.end());
    if (coords.size() < 4) return std::nullopt;
    return PartRing{std::move(coords), part};
}

bool ring_is_simple(std::span<const Pt> coords) {
    Chains chains;
    add_ring(chains, coords, 0);
    const std::size_t n = chains.list.size();
    // Few chains: every pair; many: only those the sweep makes neighbours.
    if (n <= FEW_CHAINS) {
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                if (ring_chains_meet(chains, a, b)) return false;
        return true;
    }
    const RingView rings[1]{};  // the sweep asks only how many
    RingNesting out(1);
    Sweep sweep(chains, rings, out, {.self = true, .stop = true});
    sweep.run();
    return !sweep.self_met();
}

RingNesting nest_rings(std::span<const RingView> rings, std::size_t parts, bool stop_at_meeting) {
    RingNesting out(parts);
    const Chains chains = chains_of(rings, out.ccw);
    const std::vector<std::optional<std::size_t>> under =
        Sweep(chains, rings, out, {.self = false, .stop = stop_at_meeting}).run();
    if (out.parts_meet) return out;
    out.parent = parents(chains, under);
    out.depth = depths(out.parent);
    return out;
}

RingNesting nest_rings(const std::vector<PartRing>& rings, std::size_t parts, bool stop_at_meeting) {
    std::vector<RingView> views;
    views.reserve(rings.size());
    for (const PartRing& ring : rings) views.push_back({ring.coords, ring.part});
    return nest_rings(views, parts, stop_at_meeting);
}

}  // namespace zorncad::geom
