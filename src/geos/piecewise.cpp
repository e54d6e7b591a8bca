#include "geos/piecewise.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <queue>
#include <tuple>
#include <utility>
#include <vector>

#include "base/allocator.h"
#include "base/disjoint_sets.h"
#include "geos/build.h"
#include "geos/context.h"
#include "geos/grouped_union.h"
#include "geos/holes_put_back.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"

namespace geos {
namespace {

std::size_t root(std::vector<std::size_t>& parent, std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
}

// The groups of a zero buffer are sorted and cleaned on up to this many threads.
constexpr std::size_t GROUP_THREADS = 8;

using Vertex = std::tuple<double, double, std::size_t>;  // x, y and the polygon's place

std::size_t ring_size(const GeomRef& ring) {
    const GEOSCoordSequence* seq = detail::check(GEOSGeom_getCoordSeq_r(detail::ctx(), ring.handle()), "getCoordSeq");
    unsigned int size = 0;
    detail::check_status(GEOSCoordSeq_getSize_r(detail::ctx(), seq, &size), "coordSeq size");
    return size;
}

// Vertices sorted on a thread, at the least, in the sort of touching_groups.
constexpr std::size_t VERTICES_A_THREAD = 1 << 13;

// The vertices of the polygons in runs of whole rings of about as many
// vertices each, each run sorted on a thread of its own.
std::vector<std::vector<Vertex>> sorted_vertex_runs(const std::vector<GeomRef>& polygons) {
    struct Ring {
        GeomRef ring;
        std::size_t polygon;
    };
    std::vector<Ring> rings;
    std::vector<std::size_t> ends;  // the running count of vertices after each ring
    for (std::size_t k = 0; k < polygons.size(); ++k)
        for (int ring = -1; ring < polygons[k].num_holes(); ++ring) {
            rings.push_back({ring < 0 ? polygons[k].exterior() : polygons[k].hole(ring), k});
            ends.push_back((ends.empty() ? 0 : ends.back()) + ring_size(rings.back().ring));
        }
    const std::size_t total = ends.empty() ? 0 : ends.back();
    const std::size_t runs = std::clamp<std::size_t>(total / VERTICES_A_THREAD, 1, GROUP_THREADS);
    // Run r takes the rings that end past r / runs of the vertices and up to (r + 1) / runs.
    std::vector<std::size_t> first_ring(runs + 1, rings.size());
    for (std::size_t r = 0; r < runs; ++r)
        first_ring[r] = static_cast<std::size_t>(
            std::upper_bound(ends.begin(), ends.end(), r * total / runs) - ends.begin());
    first_ring[0] = 0;
    std::vector<std::vector<Vertex>> sorted(runs);
    in_threads(runs, runs, [&](std::size_t r) {
        const std::size_t begin = first_ring[r], end = std::max(begin, first_ring[r + 1]);
        std::vector<Vertex>& run = sorted[r];
        run.reserve(begin == end ? 0 : ends[end - 1] - (begin == 0 ? 0 : ends[begin - 1]));
        for (std::size_t i = begin; i < end; ++i)
            for (const base::Pt p : rings[i].ring.coords()) run.emplace_back(p.x, p.y, rings[i].polygon);
        std::sort(run.begin(), run.end());
    });
    return sorted;
}

// The polygons in groups that share a vertex (so meet at a point), each
// group in member order, the groups by their first member. The sorted runs
// are read merged, smallest first, so that equal vertices come one after
// another.
std::vector<std::vector<std::size_t>> touching_groups(const std::vector<GeomRef>& polygons) {
    const std::size_t count = polygons.size();
    const std::vector<std::vector<Vertex>> runs = sorted_vertex_runs(polygons);
    std::vector<std::size_t> parent(count);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    using Head = std::pair<Vertex, std::size_t>;  // a run's next vertex, and the run
    std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
    std::vector<std::size_t> next(runs.size(), 1);
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (!runs[r].empty()) heads.emplace(runs[r].front(), r);
    std::optional<Vertex> previous;
    while (!heads.empty()) {
        const auto [vertex, r] = heads.top();
        heads.pop();
        if (next[r] < runs[r].size()) heads.emplace(runs[r][next[r]++], r);
        const auto& [x, y, k] = vertex;
        if (previous) {
            const auto& [px, py, pk] = *previous;
            if (x == px && y == py && k != pk) parent[root(parent, k)] = root(parent, pk);
        }
        previous = vertex;
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> group_of(count, count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t& group = group_of[root(parent, k)];
        if (group == count) {
            group = groups.size();
            groups.emplace_back();
        }
        groups[group].push_back(k);
    }
    return groups;
}

// A polygon with fewer holes is taken in by one buffer.
constexpr int HOLES_APART_FROM = 16;
// The holes of one polygon are grown on up to this many threads.
constexpr std::size_t HOLE_THREADS = 8;
// Loops over many quick GEOS calls look at the cancel this often.
constexpr std::size_t CANCEL_EVERY = 256;
// Groups cleaned between two hand-backs of the room they freed: each
// thread's heap keeps what its buffers freed, which the other threads
// cannot reuse, beside the cleaned polygons the threads keep.
constexpr std::size_t GROUPS_PER_RELEASE = 512;

// The polygons of `parts` (valid, each a polygon) with those that meet
// unioned, group by group: the groups share no point.
std::vector<Geometry> joined_where_they_meet(std::vector<Geometry> parts) {
    const StrTree index(parts);
    base::DisjointSets groups(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k % CANCEL_EVERY == 0) stop_if_cancelled();
        for (const std::size_t other : index.query(parts[k]))
            if (other > k && groups.find(other) != groups.find(k) && intersects(parts[k], parts[other]))
                groups.join(k, other);
    }
    std::vector<Geometry> joined;
    for (std::vector<Geometry>& group : groups.grouped(std::move(parts))) {
        stop_if_cancelled();
        if (group.size() == 1) {
            joined.push_back(std::move(group.front()));
            continue;
        }
        const Geometry one = unary_union(std::move(group));
        for (const GeomRef& p : polygons_in(one)) joined.push_back(p.clone());
    }
    return joined;
}

// The ring of `polygon` (one without holes) as a hole: counter-clockwise, as the overlay writes holes.
Geometry as_hole(const GeomRef& polygon) {
    std::vector<base::Pt> ring = polygon.exterior().coords();
    if (!is_ccw(polygon.exterior())) std::reverse(ring.begin(), ring.end());
    return linear_ring(ring);
}

// `piece` taken in: what is left of it less the cut-outs that reach across
// its edge, with the cut-outs that lie well inside it as holes of the
// polygon of that which holds them.
void inner_piece(const GeomRef& piece, const std::vector<Geometry>& cutouts, const StrTree& index,
                 std::vector<Geometry>& out) {
    const PreparedGeometry prepared(piece.clone());
    std::vector<Geometry> across;
    std::vector<std::size_t> inside;
    for (const std::size_t c : index.query(piece)) {
        if (cutouts[c].num_holes() == 0 && prepared.contains_properly(cutouts[c]))
            inside.push_back(c);
        else if (prepared.intersects(cutouts[c]))
            across.push_back(cutouts[c].clone());
    }
    stop_if_cancelled();
    const Geometry left = across.empty() ? piece.clone() : difference(piece, multipolygon(std::move(across)));
    // Each cut-out inside meets nothing else that was cut, so it lies inside one polygon of what is left.
    std::vector<Geometry> holes;
    for (const std::size_t c : inside) holes.push_back(as_hole(cutouts[c]));
    const Geometry taken_in = with_holes_put_back(left, std::move(holes));
    for (const GeomRef& p : polygons_in(taken_in)) out.push_back(p.clone());
}

// The inner buffer of one polygon with many holes: its shell taken in, less
// its holes grown out by as much. A disc of radius depth lies in the polygon
// exactly when its centre lies in the shell's inner buffer and outside every
// hole's outer one, so this is the area of one buffer of the polygon, whose
// placing of every result ring against every other grows with the square of
// the holes (tens of seconds, without a look at the cancel, on a drawing of
// thousands of cut-outs).
void inner_buffer_of_holed(const GeomRef& polygon_with_holes, double depth, const BufferStyle& style,
                           std::vector<Geometry>& out) {
    std::vector<Geometry> grown(static_cast<std::size_t>(polygon_with_holes.num_holes()));
    in_threads(grown.size(), HOLE_THREADS, [&](std::size_t h) {
        if (h % CANCEL_EVERY == 0) stop_if_cancelled();
        grown[h] = buffer(polygon(polygon_with_holes.hole(static_cast<int>(h)).clone(), {}), depth, style);
    });
    const std::vector<Geometry> cutouts = joined_where_they_meet(std::move(grown));
    const StrTree index(cutouts);
    const Geometry shell = buffer(polygon(polygon_with_holes.exterior().clone(), {}), -depth, style);
    for (const GeomRef& piece : polygons_in(shell)) inner_piece(piece, cutouts, index, out);
}

// The zero buffer of `parts` (the polygons of one valid geometry), each
// group of those that meet cleaned on a thread of its own from what
// take(k) gives of part k, the parts read-only meanwhile.
Geometry zero_buffer_of_parts(const std::vector<GeomRef>& parts, const std::function<Geometry(std::size_t)>& take) {
    struct Piece {
        std::vector<Geometry> polygons;
        double right;  // the rightmost x of its input
    };
    // The groups are cleaned on several threads, each into its own slot,
    // which share the parts read-only: their boxes are asked for first.
    for (const GeomRef& part : parts) part.bounds();
    const std::vector<std::vector<std::size_t>> groups = touching_groups(parts);
    std::vector<Piece> pieces(groups.size());
    in_threads(groups.size(), GROUP_THREADS, [&](std::size_t g) {
        stop_if_cancelled();
        if (g % GROUPS_PER_RELEASE == GROUPS_PER_RELEASE - 1) base::release_free_memory();
        std::vector<Geometry> members;
        for (std::size_t k : groups[g]) members.push_back(take(k));
        Piece& piece = pieces[g];
        piece.right = members.front().bounds().x1;
        for (const Geometry& m : members) piece.right = std::max(piece.right, m.bounds().x1);
        const Geometry cleaned =
            members.size() == 1 ? buffer(members.front(), 0.0) : buffer(multipolygon(std::move(members)), 0.0);
        for (const GeomRef& p : polygons_in(cleaned)) piece.polygons.push_back(p.clone());
    });
    // One buffer of the whole gives the polygons of each connected piece
    // together, the pieces by their rightmost point, right to left.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.right > b.right; });
    std::vector<Geometry> polygons;
    for (Piece& piece : pieces)
        for (Geometry& p : piece.polygons) polygons.push_back(std::move(p));
    if (polygons.empty()) return empty_polygon();
    if (polygons.size() == 1) return std::move(polygons.front());
    return multipolygon(std::move(polygons));
}

}  // namespace

Geometry zero_buffer_by_polygon(const GeomRef& polygonal) {
    if (polygonal.type() == GeomType::Polygon) return buffer(polygonal, 0.0);
    // An overlay's result may hold a stray line of no area among its polygons
    // (two unions' edges snapped together): a zero buffer drops it.
    const std::vector<GeomRef> parts = polygons_in(polygonal);
    return zero_buffer_of_parts(parts, [&](std::size_t k) { return parts[k].clone(); });
}

Geometry zero_buffer_of_polygons(std::vector<Geometry> polygons) {
    if (polygons.size() == 1) return buffer(polygons.front(), 0.0);
    const std::vector<GeomRef> parts(polygons.begin(), polygons.end());
    return zero_buffer_of_parts(parts, [&](std::size_t k) { return std::move(polygons[k]); });
}

Geometry inner_buffer_by_polygon(const GeomRef& polygonal, double depth, const BufferStyle& style) {
    if (polygonal.type() == GeomType::Polygon && polygonal.num_holes() < HOLES_APART_FROM)
        return buffer(polygonal, -depth, style);
    std::vector<Geometry> polygons;
    for (const GeomRef& part : polygons_in(polygonal)) {
        stop_if_cancelled();
        if (part.num_holes() >= HOLES_APART_FROM) {
            inner_buffer_of_holed(part, depth, style, polygons);
            continue;
        }
        const Geometry inner = buffer(part, -depth, style);
        for (const GeomRef& p : polygons_in(inner)) polygons.push_back(p.clone());
    }
    if (polygons.empty()) return empty_polygon();
    if (polygons.size() == 1) return std::move(polygons.front());
    return multipolygon(std::move(polygons));
}

Geometry outer_buffer_by_polygon(const GeomRef& polygonal, double growth, const BufferStyle& style,
                                 std::size_t max_threads) {
    if (polygonal.type() == GeomType::Polygon) return buffer(polygonal, growth, style);
    const std::vector<GeomRef> parts = polygons_in(polygonal);
    std::vector<Geometry> grown(parts.size());
    in_threads(grown.size(), max_threads, [&](std::size_t k) {
        stop_if_cancelled();  // each polygon is quick: a cancel is seen between them
        grown[k] = buffer(parts[k], growth, style);
    });
    return grouped_union(std::move(grown), max_threads);
}

}  // namespace geos
