#include "geom/regions/face_outline.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "geos/geos.h"
#include "geom/regions/ring_measures.h"
#include "geom/regions/sort_in_pieces.h"

namespace zorncad::geom {

namespace {

bool less(Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

using Edge = DirectedEdge;

// Of the edges, those only one face has; both directions of an edge sort
// together, under its lower end first, and pairs of them drop out.
std::vector<Edge> boundary_of(std::vector<Edge> all) {
    auto key = [](const Edge& e) { return less(e.to, e.from) ? std::pair{e.to, e.from} : std::pair{e.from, e.to}; };
    auto before = [&](const Edge& a, const Edge& b) {
        const auto ka = key(a), kb = key(b);
        if (ka.first != kb.first) return less(ka.first, kb.first);
        return less(ka.second, kb.second);
    };
    sort_in_pieces(all, before);
    std::vector<Edge> kept;
    for (std::size_t lo = 0, hi = 0; lo < all.size(); lo = hi) {
        hi = lo + 1;
        while (hi < all.size() && key(all[hi]) == key(all[lo])) ++hi;
        if ((hi - lo) % 2 == 1) kept.push_back(all[lo]);
    }
    return kept;
}

// Whether, turning clockwise around v from the direction toward `back`, the
// direction toward p comes strictly before the one toward q; exact.
bool clockwise_before(Pt v, Pt back, Pt p, Pt q) {
    // 0: in the half turn right of `back`, 1: straight ahead, 2: in the half
    // turn left, 3: along `back`.
    auto sector = [&](Pt r) {
        const int o = orientation(v, back, r);
        if (o < 0) return 0;
        if (o > 0) return 2;
        return (r.x - v.x) * (back.x - v.x) + (r.y - v.y) * (back.y - v.y) < 0 ? 1 : 3;
    };
    const int sp = sector(p), sq = sector(q);
    if (sp != sq) return sp < sq;
    return orientation(v, p, q) < 0;
}

constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
// Walks between two looks at the job's cancel.
constexpr std::size_t LOOK_EVERY = 1024;

// The edges with their ends numbered, and for each point the edges leaving it.
struct Graph {
    explicit Graph(std::vector<Edge> boundary) : edges(std::move(boundary)) {
        for (const Edge& e : edges) points.push_back(e.from);
        sort_in_pieces(points, less);
        points.erase(std::unique(points.begin(), points.end()), points.end());
        // An end that no edge leaves (never so on a closed outline) gets NONE.
        auto id = [&](Pt p) {
            const auto at = std::lower_bound(points.begin(), points.end(), p, less);
            return at != points.end() && *at == p ? static_cast<std::size_t>(at - points.begin()) : NONE;
        };
        from.resize(edges.size());
        to.resize(edges.size());
        first_out.assign(points.size() + 1, 0);
        for (std::size_t k = 0; k < edges.size(); ++k) {
            from[k] = id(edges[k].from);
            to[k] = id(edges[k].to);
            ++first_out[from[k] + 1];
        }
        for (std::size_t v = 0; v < points.size(); ++v) first_out[v + 1] += first_out[v];
        out.resize(edges.size());
        std::vector<std::size_t> fill(first_out.begin(), first_out.end() - 1);
        for (std::size_t k = 0; k < edges.size(); ++k) out[fill[from[k]]++] = k;
    }

    // The edge a walk along k goes on by: the first clockwise from k's back.
    std::size_t next(std::size_t k) const {
        const std::size_t v = to[k];
        if (v == NONE) return NONE;
        std::size_t best = out[first_out[v]];
        for (std::size_t i = first_out[v] + 1; i < first_out[v + 1]; ++i)
            if (clockwise_before(edges[k].to, edges[k].from, edges[out[i]].to, edges[best].to)) best = out[i];
        return best;
    }

    std::vector<Edge> edges;
    std::vector<Pt> points;
    std::vector<std::size_t> from, to;
    std::vector<std::size_t> first_out, out;  // edges leaving point v: out[first_out[v] .. first_out[v + 1])
};

// Cuts the closed walk (point numbers) into simple loops at the points it
// passes more than once; loops that bound no area are left out. `place` is
// NONE for every point and is left so.
void append_loops(const Graph& g, const std::vector<std::size_t>& walk, std::vector<std::size_t>& place,
                  std::vector<PartRing>& out) {
    std::vector<std::size_t> open;
    for (std::size_t v : walk) {
        if (const std::size_t begin = place[v]; begin != NONE) {
            PartRing loop;
            for (std::size_t k = begin; k < open.size(); ++k) {
                loop.coords.push_back(g.points[open[k]]);
                place[open[k]] = NONE;
            }
            loop.coords.push_back(g.points[v]);
            open.resize(begin);
            if (loop.coords.size() >= 4 && ring_area(loop.coords) != 0) out.push_back(std::move(loop));
        }
        place[v] = open.size();
        open.push_back(v);
    }
    for (std::size_t v : open) place[v] = NONE;
}

}  // namespace

std::vector<PartRing> outline_rings(const std::vector<geos::GeomRef>& faces) {
    std::vector<Edge> all;
    auto add_ring = [&](const geos::GeomRef& ring, bool ccw) {
        std::vector<Pt> c = ring.coords();
        if (geos::is_ccw(ring) != ccw) std::reverse(c.begin(), c.end());
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i] != c[i + 1]) all.push_back({c[i], c[i + 1]});
    };
    for (const geos::GeomRef& face : faces) {
        add_ring(face.exterior(), true);
        for (int h = 0; h < face.num_holes(); ++h) add_ring(face.hole(h), false);
    }
    return outline_rings(std::move(all));
}

std::vector<PartRing> outline_rings(std::vector<DirectedEdge> edges) {
    // Where the outline meets itself at a point, each walk turns into the
    // first edge clockwise from the one it came by and so hugs one wedge of
    // the region; cut at the points they pass twice, the walks give rings
    // that touch but never cross.
    const Graph g(boundary_of(std::move(edges)));
    std::vector<bool> used(g.edges.size(), false);
    std::vector<std::size_t> place(g.points.size(), NONE);
    std::vector<PartRing> rings;
    std::vector<std::size_t> walk;
    std::size_t walks = 0;
    for (std::size_t start = 0; start < g.edges.size(); ++start) {
        if (used[start]) continue;
        if (++walks % LOOK_EVERY == 0) geos::stop_if_cancelled();
        walk.assign(1, g.from[start]);
        for (std::size_t k = start; k != NONE && !used[k]; k = g.next(k)) {
            used[k] = true;
            walk.push_back(g.to[k]);
        }
        if (walk.back() != NONE) append_loops(g, walk, place, rings);
    }
    return rings;
}

}  // namespace zorncad::geom
