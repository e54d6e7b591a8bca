#include "geos/grouped_union.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>

#include "base/allocator.h"
#include "geos/build.h"
#include "geos/holes_put_back.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/pairwise_in_threads.h"

namespace geos {
namespace {

bool overlaps(const base::Box& a, const base::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// A union as its polygons, each its own, and their box: a polygon that
// meets nothing on the other side of a join passes on to the next level as
// it is, where copying every polygon at every level would cost each of the
// last levels, one join each, a copy of the whole on one thread.
struct Joined {
    std::vector<Geometry> polygons;
    base::Box box;
};

Joined joined_of(const GeomRef& g) {
    Joined j;
    for (const GeomRef& p : polygons_in(g)) {
        j.polygons.push_back(p.clone());
        j.box = base::merged(j.box, p.bounds());
    }
    return j;
}

// p, less the holes that nothing within `other_side` can reach, which go to `kept`.
Geometry without_holes_apart(Geometry p, const base::Box& other_side, std::vector<Geometry>& kept) {
    if (p.num_holes() == 0) return p;
    std::vector<Geometry> reached;
    for (int h = 0; h < p.num_holes(); ++h)
        (overlaps(p.hole(h).bounds(), other_side) ? reached : kept).push_back(p.hole(h).clone());
    return polygon(p.exterior().clone(), std::move(reached));
}

// The union of two unions side by side. Their polygons meet only along the
// seam between them: a polygon whose box misses the other side's box is
// taken over as it is, and only the rest go through the overlay, which would
// otherwise read every vertex of both again. The holes of those that the
// other side cannot reach stay as they are: they are kept out of the
// overlay, which would place each against every shell, and put back after.
Joined join_neighbours(Joined left, Joined right) {
    Joined out;
    out.box = base::merged(left.box, right.box);
    std::vector<Geometry> left_near, right_near, kept;
    for (Geometry& p : left.polygons) {
        if (overlaps(p.bounds(), right.box))
            left_near.push_back(without_holes_apart(std::move(p), right.box, kept));
        else
            out.polygons.push_back(std::move(p));
    }
    for (Geometry& p : right.polygons) {
        if (overlaps(p.bounds(), left.box))
            right_near.push_back(without_holes_apart(std::move(p), left.box, kept));
        else
            out.polygons.push_back(std::move(p));
    }
    left = {};
    right = {};
    const Geometry met = union_of(multipolygon(std::move(left_near)), multipolygon(std::move(right_near)));
    const Geometry whole = with_holes_put_back(met, std::move(kept));
    for (const GeomRef& p : polygons_in(whole)) out.polygons.push_back(p.clone());
    return out;
}

// Boxes of the parts a thread reads at the least.
constexpr std::size_t BOXES_A_THREAD = 4096;

// Runs, or joins, between two hand-backs of the room they freed: each thread's
// heap keeps what its unions freed, which the other threads cannot reuse, so
// the heaps would otherwise grow to hold every thread's largest union.
constexpr std::size_t UNIONS_PER_RELEASE = 4;

void release_now_and_then(std::size_t k) {
    if (k % UNIONS_PER_RELEASE == UNIONS_PER_RELEASE - 1) base::release_free_memory();
}

// The polygons of the union in `runs` runs, at least two, of the parts
// make(k) whose boxes' centres lie at centre_x[k].
std::vector<Geometry> union_in_runs(const std::vector<double>& centre_x,
                                    const std::function<Geometry(std::size_t)>& make, std::size_t max_threads,
                                    std::size_t runs) {
    std::vector<std::size_t> order(centre_x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centre_x[a] < centre_x[b]; });
    std::atomic<std::size_t> unions = 0;
    Joined whole = pairwise_in_threads<Joined>(
        runs, max_threads,
        [&](std::size_t r) {
            const std::size_t first = r * order.size() / runs, last = (r + 1) * order.size() / runs;
            std::vector<Geometry> run;
            run.reserve(last - first);
            for (std::size_t k = first; k < last; ++k) run.push_back(make(order[k]));
            Joined joined = joined_of(unary_union(std::move(run)));
            release_now_and_then(unions++);
            return joined;
        },
        [&](Joined left, Joined right) {
            Joined joined = join_neighbours(std::move(left), std::move(right));
            release_now_and_then(unions++);
            return joined;
        });
    return std::move(whole.polygons);
}

std::vector<Geometry> union_in_runs(std::vector<Geometry> parts, std::size_t max_threads, std::size_t runs) {
    // A part's first box reads all its vertices: asked for on the threads
    // when there are many.
    std::vector<double> centre_x(parts.size());
    const std::size_t box_threads = std::clamp<std::size_t>(parts.size() / BOXES_A_THREAD, 1, max_threads);
    in_threads(parts.size(), box_threads, [&](std::size_t k) {
        const base::Box b = parts[k].bounds();
        centre_x[k] = (b.x0 + b.x1) / 2;
    });
    return union_in_runs(centre_x, [&](std::size_t k) { return std::move(parts[k]); }, max_threads, runs);
}

std::vector<Geometry> polygons_of(const Geometry& whole) {
    std::vector<Geometry> polygons;
    for (const GeomRef& p : polygons_in(whole)) polygons.push_back(p.clone());
    return polygons;
}

std::size_t runs_of(std::size_t parts, std::size_t least_per_run) {
    return parts / std::max<std::size_t>(least_per_run, 1);
}

}  // namespace

Geometry grouped_union(std::vector<Geometry> parts, std::size_t max_threads, std::size_t least_per_run) {
    const std::size_t runs = runs_of(parts.size(), least_per_run);
    if (runs < 2) return unary_union(std::move(parts));
    return multipolygon(union_in_runs(std::move(parts), max_threads, runs));
}

std::vector<Geometry> grouped_union_polygons(std::vector<Geometry> parts, std::size_t max_threads,
                                             std::size_t least_per_run) {
    const std::size_t runs = runs_of(parts.size(), least_per_run);
    if (runs >= 2) return union_in_runs(std::move(parts), max_threads, runs);
    return polygons_of(unary_union(std::move(parts)));
}

std::vector<Geometry> grouped_union_polygons(const std::vector<base::Box>& boxes,
                                             const std::function<Geometry(std::size_t)>& make,
                                             std::size_t max_threads, std::size_t least_per_run) {
    const std::size_t runs = runs_of(boxes.size(), least_per_run);
    if (runs >= 2) {
        std::vector<double> centre_x;
        centre_x.reserve(boxes.size());
        for (const base::Box& b : boxes) centre_x.push_back((b.x0 + b.x1) / 2);
        return union_in_runs(centre_x, make, max_threads, runs);
    }
    std::vector<Geometry> parts;
    parts.reserve(boxes.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) parts.push_back(make(k));
    return polygons_of(unary_union(std::move(parts)));
}

}  // namespace geos
