#include "geom/regions/odd_outline.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/disjoint_sets.h"
#include "geos/stop.h"
#include "geom/regions/face_outline.h"
#include "geom/regions/ring_measures.h"
#include "geom/regions/ring_parity.h"
#include "geom/regions/sort_in_pieces.h"

namespace zorncad::geom {

namespace {

using Id = std::uint32_t;
// Items handled between two looks at the job's cancel.
constexpr std::size_t LOOK_EVERY = 4096;

bool less(Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

void look(std::size_t k) {
    if (k % LOOK_EVERY == 0) geos::stop_if_cancelled();
}

// Twice the area a closed walk goes round, counter-clockwise positive.
double twice_signed_area(const std::vector<Pt>& closed) {
    const double x0 = closed.front().x;
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < closed.size(); ++i) sum += (closed[i].x - x0) * (closed[i + 1].y - closed[i - 1].y);
    return sum;
}

// 0 for directions from east up to (not including) west, 1 for the rest.
int half_turn(Pt from, Pt to) { return to.y < from.y || (to.y == from.y && to.x < from.x) ? 1 : 0; }

}  // namespace

// Half-edges 2s and 2s + 1 run along segment s one way and the other;
// around every point its half-edges leaving it are in counter-clockwise order.
struct NodedFaces::Graph {
    explicit Graph(const geos::GeomRef& noded) {
        std::vector<Pt> line_points;
        std::vector<std::size_t> line_ends;  // one past each line's last point
        const bool single = noded.type() == geos::GeomType::LineString;
        const int lines = single ? 1 : noded.num_parts();
        for (int k = 0; k < lines; ++k) {
            look(static_cast<std::size_t>(k));
            const std::vector<Pt> c = single ? noded.coords() : noded.part(k).coords();
            line_points.insert(line_points.end(), c.begin(), c.end());
            line_ends.push_back(line_points.size());
        }
        const std::vector<Id> ids = number_points(line_points);
        for (std::size_t k = 0, lo = 0; k < line_ends.size(); lo = line_ends[k++]) {
            look(k);
            for (std::size_t i = lo; i + 1 < line_ends[k]; ++i)
                if (ids[i] != ids[i + 1]) {
                    from.push_back(ids[i]);
                    from.push_back(ids[i + 1]);
                }
        }
        order_around_points();
    }

    // The point with these coordinates, or nothing.
    std::optional<Id> find(Pt p) const {
        const auto at = std::lower_bound(points.begin(), points.end(), p, less);
        if (at == points.end() || *at != p) return std::nullopt;
        return static_cast<Id>(at - points.begin());
    }
    Id to(std::size_t h) const { return from[h ^ 1]; }

    std::vector<Pt> points;  // sorted, each once
    std::vector<Id> from;    // per half-edge, the point it leaves
    std::vector<Id> next;    // per half-edge, the next along the face on its left

    // Sorts the points of every line into `points`, and gives each its number there.
    std::vector<Id> number_points(const std::vector<Pt>& line_points) {
        struct Numbered {
            Pt at;
            std::size_t slot;
        };
        std::vector<Numbered> all(line_points.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = {line_points[i], i};
        sort_in_pieces(all, [](const Numbered& a, const Numbered& b) { return less(a.at, b.at); });
        std::vector<Id> ids(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            look(i);
            if (points.empty() || points.back() != all[i].at) points.push_back(all[i].at);
            ids[all[i].slot] = static_cast<Id>(points.size() - 1);
        }
        return ids;
    }

    // Walking along h to its end, the face on the left goes on along the
    // half-edge that leaves there first clockwise from h's way back.
    void order_around_points() {
        std::vector<Id> first(points.size() + 1, 0);
        for (const Id p : from) ++first[p + 1];
        for (std::size_t p = 0; p < points.size(); ++p) first[p + 1] += first[p];
        std::vector<Id> out(from.size());
        std::vector<Id> fill(first.begin(), first.end() - 1);
        for (std::size_t h = 0; h < from.size(); ++h) out[fill[from[h]]++] = static_cast<Id>(h);
        next.resize(from.size());
        for (std::size_t p = 0; p < points.size(); ++p) {
            look(p);
            const auto lo = out.begin() + first[p], hi = out.begin() + first[p + 1];
            const Pt v = points[p];
            std::sort(lo, hi, [&](Id a, Id b) {
                const Pt pa = points[to(a)], pb = points[to(b)];
                const int ha = half_turn(v, pa), hb = half_turn(v, pb);
                if (ha != hb) return ha < hb;
                return orientation(v, pa, pb) > 0;
            });
            const std::size_t n = static_cast<std::size_t>(hi - lo);
            for (std::size_t i = 0; i < n; ++i) next[lo[i] ^ 1] = lo[(i + n - 1) % n];
        }
    }
};

NodedFaces::NodedFaces(const geos::GeomRef& noded) : graph_(std::make_unique<Graph>(noded)) {}

NodedFaces::~NodedFaces() = default;

bool NodedFaces::holds_points_of(const std::vector<PartRing>& rings) const {
    return std::all_of(rings.begin(), rings.end(), [&](const PartRing& ring) { return graph_->find(ring.coords.front()); });
}

std::vector<PartRing> NodedFaces::odd_outline(const std::vector<PartRing>& rings) const {
    const Graph& g = *graph_;
    // The noded lines fall apart into pieces that share no point; every ring
    // lies in one of them.
    base::DisjointSets pieces(g.points.size());
    for (std::size_t h = 0; h < g.from.size(); h += 2) {
        look(h);
        pieces.join(g.from[h], g.from[h + 1]);
    }
    std::vector<std::size_t> piece_of_ring(rings.size());
    for (std::size_t k = 0; k < rings.size(); ++k) piece_of_ring[k] = pieces.find(*g.find(rings[k].coords.front()));
    // A face's parity counts the rings of its own piece at a point inside
    // it, and every other ring at any point of the piece: no other ring
    // comes between the piece's points, nor between the face and a piece
    // that lies within it. The one face of a piece that runs clockwise is
    // the one around it, inside none of the piece's rings.
    RingParity parity(rings);
    std::vector<signed char> around(g.points.size(), -1);  // per piece, by its smallest point
    const auto around_of = [&](std::size_t piece) {
        if (around[piece] < 0)
            around[piece] = parity.odd_at(g.points[piece], [&](std::size_t k) { return piece_of_ring[k] != piece; });
        return around[piece] == 1;
    };
    std::vector<bool> walked(g.from.size(), false);
    std::vector<DirectedEdge> kept;
    std::vector<Pt> face;
    std::vector<Id> steps;
    for (std::size_t start = 0; start < g.from.size(); ++start) {
        look(start);
        if (walked[start]) continue;
        face.clear();
        steps.clear();
        for (Id h = static_cast<Id>(start); !walked[h]; h = g.next[h]) {
            walked[h] = true;
            steps.push_back(h);
            face.push_back(g.points[g.from[h]]);
        }
        face.push_back(face.front());
        const double area = twice_signed_area(face);
        if (area == 0) continue;
        const std::size_t piece = pieces.find(g.from[start]);
        bool odd = around_of(piece);
        if (area > 0) {
            const std::optional<Pt> inside = ring_interior_point(face);
            if (!inside) continue;
            odd ^= parity.odd_at(*inside, [&](std::size_t k) { return piece_of_ring[k] == piece; });
        }
        if (!odd) continue;
        for (const Id h : steps) kept.push_back({g.points[g.from[h]], g.points[g.to(h)]});
    }
    return outline_rings(std::move(kept));
}

}  // namespace zorncad::geom
