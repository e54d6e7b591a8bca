#include "geom/regions/fill_tiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numeric>
#include <unordered_map>

#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/strtree.h"

namespace zorncad::geom {

namespace {

base::Box grown(const base::Box& b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

bool inside(const base::Box& inner, const base::Box& outer) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// The outlines by their bounds, all boxes made at once and the index of them
// only when a fill first strays from its holder's. Asked from several
// threads at once.
class HolderSearch {
public:
    HolderSearch(const std::vector<double>& areas, const std::function<base::Box(std::size_t)>& box, double tol)
        : areas_(areas), tol_(tol) {
        boxes_.reserve(areas.size());
        for (std::size_t k = 0; k < areas.size(); ++k) boxes_.push_back(box(k));
    }

    // Whether outline i reaches out of outline o's box grown by 2 tol, as far
    // as a fill may stray: o cannot hold it.
    bool strays_from(std::size_t i, std::size_t o) const { return !inside(boxes_[i], grown(boxes_[o], 2 * tol_)); }

    // Of the outlines larger than i that i does not stray from, smallest
    // first, the first that `holds` says holds it; or nothing.
    std::optional<std::size_t> smallest_holder(std::size_t i, const std::function<bool(std::size_t)>& holds) {
        std::call_once(indexed_, [this] { index_.emplace(boxes_); });
        std::vector<std::size_t> larger;
        for (std::size_t o : index_->query(boxes_[i]))
            if (std::abs(areas_[o]) > std::abs(areas_[i]) && !strays_from(i, o)) larger.push_back(o);
        std::stable_sort(larger.begin(), larger.end(),
                         [&](std::size_t a, std::size_t b) { return std::abs(areas_[a]) < std::abs(areas_[b]); });
        const auto found = std::find_if(larger.begin(), larger.end(), holds);
        return found == larger.end() ? std::nullopt : std::optional<std::size_t>(*found);
    }

private:
    const std::vector<double>& areas_;
    double tol_;
    std::vector<base::Box> boxes_;
    std::once_flag indexed_;
    std::optional<geos::StrTree> index_;
};

// An outline as the outlines that may hold it are tested against it: its
// polygon, and a corner of it (null when it is empty) to rule out those it
// lies far from.
struct Fill {
    geos::Geometry polygon;
    geos::Geometry corner;
};

// The outlines grown by 2 tol that one thread has asked about, by outline: a
// large outline that many fills lie beside is asked by each of them.
using GrownOutlines = std::unordered_map<std::size_t, geos::Geometry>;

// The outlines with children are tested on up to this many threads, each
// taking this many at the least: a drawing coloured in by its fills has
// thousands, each its own union, where a few are done before a thread starts.
constexpr std::size_t MAX_THREADS = 8;
constexpr std::size_t OUTLINES_A_THREAD = 64;

// The holders of the outlines are found on threads too, this many outlines
// at a time: most have no parent, or a parent that holds them as drawn.
constexpr std::size_t HOLDERS_A_TURN = 1024;

// Fills overlap: one whose inner point lies in a larger fill it crosses has
// that fill for its parent, but helps fill the nearest outline past it that
// holds it whole (to the 2 tol a fill may stray). The climb is tried only
// towards an outline that all it holds, however deep, could fill: every
// hole of a plate and every island in them stay with their parents untested.
//
// A fill that strays out of its holder's box crosses it, and the outline
// holding it whole may be no holder of that one: where the faces of a box
// colour its outline in and its base crosses it, a face's inner point lies in
// the base. Such a fill helps fill the smallest larger outline that holds it
// whole, or none.
std::vector<std::optional<std::size_t>> fill_holders(const std::vector<std::optional<std::size_t>>& parent,
                                                     const std::vector<double>& areas,
                                                     const std::function<base::Box(std::size_t)>& box,
                                                     const std::function<geos::Geometry(std::size_t)>& polygon,
                                                     double tol) {
    const std::size_t n = parent.size();
    const auto up = [&](std::size_t i) { return parent[i] && *parent[i] < n ? parent[i] : std::nullopt; };
    // A parent is larger than what it holds: smallest first, each outline's
    // held area is whole before it is added to its parent's.
    std::vector<std::size_t> by_area(n);
    std::iota(by_area.begin(), by_area.end(), std::size_t(0));
    std::sort(by_area.begin(), by_area.end(),
              [&](std::size_t a, std::size_t b) { return std::abs(areas[a]) < std::abs(areas[b]); });
    std::vector<double> held(n, 0.0);
    for (std::size_t i : by_area)
        if (const std::optional<std::size_t> p = up(i)) held[*p] += std::abs(areas[i]) + held[i];
    // Whether an outline could be filled, worked out once asked (0: not yet, 1: no, 2: yes);
    // two threads asking at once both work out the same answer.
    std::vector<std::atomic<char>> fillable(n);
    const auto may_be_filled = [&](std::size_t o) {
        char known = fillable[o].load(std::memory_order_relaxed);
        if (known == 0) {
            known = held[o] >= std::abs(areas[o]) || held[o] >= std::abs(areas[o]) - tol * polygon(o).length() ? 2 : 1;
            fillable[o].store(known, std::memory_order_relaxed);
        }
        return known == 2;
    };
    std::vector<std::optional<std::size_t>> holders(n);
    // Most are held by the parent as drawn: its grown outline is made only
    // for the others, once for each thread. An outline held within 2 tol has
    // every point of the fill that near: one corner farther (by twice that,
    // past any rounding of the grown outline) rules out a large outline the
    // fill only lies in the box of, before any overlay of it is made.
    const auto holds = [&](std::size_t o, const Fill& fill, GrownOutlines& grown) {
        const geos::Geometry outline = polygon(o);
        if (!fill.corner.is_null() && geos::distance(outline, fill.corner) > 4 * tol) return false;
        if (geos::covers(outline, fill.polygon)) return true;
        auto at = grown.find(o);
        if (at == grown.end()) at = grown.emplace(o, geos::buffer(outline, 2 * tol)).first;
        return geos::covers(at->second, fill.polygon);
    };
    const auto fill_of = [&](std::size_t i) {
        geos::Geometry fill = polygon(i);
        geos::Geometry corner = fill.is_empty() ? geos::Geometry() : geos::point(fill.exterior().coords().front());
        return Fill{std::move(fill), std::move(corner)};
    };
    HolderSearch search(areas, box, tol);
    // Each outline's holder in its own slot.
    const auto holder_of = [&](std::size_t i, GrownOutlines& grown) {
        std::optional<std::size_t> p = up(i);
        try {
            std::optional<Fill> fill;
            const std::optional<std::size_t> crossed = p;
            while (p && up(*p) && may_be_filled(*up(*p))) {
                if (!fill) fill = fill_of(i);
                if (holds(*p, *fill, grown)) break;
                p = up(*p);
            }
            // An outline holding it whole beside the parent it crosses (a window
            // in another fill, across the parent's edge) is nearer than any of
            // the parent's holders: it lies in that window.
            if (p != crossed && p && !search.strays_from(i, *p)) {
                const std::optional<std::size_t> whole =
                    search.smallest_holder(i, [&](std::size_t o) { return holds(o, *fill, grown); });
                if (whole && std::abs(areas[*whole]) < std::abs(areas[*p])) p = whole;
            }
            if (p && search.strays_from(i, *p)) {
                if (!fill) fill = fill_of(i);
                p = search.smallest_holder(i, [&](std::size_t o) { return holds(o, *fill, grown); });
            }
        } catch (const geos::GeosError&) {
            p = up(i);  // a fill the geometry library cannot measure stays with its parent
        }
        return p;
    };
    geos::in_threads((n + HOLDERS_A_TURN - 1) / HOLDERS_A_TURN, MAX_THREADS, [] { return GrownOutlines(); },
                     [&](GrownOutlines& grown, std::size_t turn) {
                         for (std::size_t i = turn * HOLDERS_A_TURN; i < std::min(n, (turn + 1) * HOLDERS_A_TURN); ++i)
                             holders[i] = holder_of(i, grown);
                     });
    return holders;
}

}  // namespace

std::vector<std::optional<std::size_t>> fill_tiles(const std::vector<std::optional<std::size_t>>& parent,
                                                   const std::vector<double>& areas,
                                                   const std::function<base::Box(std::size_t)>& box,
                                                   const std::function<geos::Geometry(std::size_t)>& polygon,
                                                   double tol) {
    const std::size_t n = parent.size();
    const std::vector<std::optional<std::size_t>> holder = fill_holders(parent, areas, box, polygon, tol);
    std::vector<std::vector<std::size_t>> children(n);
    std::vector<double> children_area(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        if (const std::optional<std::size_t> p = holder[i]) {
            children[*p].push_back(i);
            children_area[*p] += std::abs(areas[i]);
        }
    std::vector<std::size_t> tested;
    for (std::size_t o = 0; o < n; ++o)
        if (!children[o].empty()) tested.push_back(o);
    // Each verdict in a slot of its own, the children that fill the outline:
    // an outline's children are its alone.
    std::vector<std::vector<std::size_t>> filling(tested.size());
    const std::size_t threads = std::clamp<std::size_t>(tested.size() / OUTLINES_A_THREAD, 1, MAX_THREADS);
    geos::in_threads(tested.size(), threads, [&](std::size_t k) {
        const std::size_t o = tested[k];
        try {
            const geos::Geometry outline = polygon(o);
            const double slack = tol * outline.length();
            // Tiles that fill an outline add up to at least its area (more where
            // they overlap): most outlines are told apart by that alone, before
            // any union is made.
            if (children_area[o] < std::abs(areas[o]) - slack) return;
            const auto fill_whole = [&](std::vector<geos::Geometry> tiles) {
                const geos::Geometry gaps = geos::sym_difference(outline, geos::unary_union(std::move(tiles)));
                return gaps.area() <= slack && geos::buffer(gaps, -tol).is_empty();
            };
            std::vector<geos::Geometry> tiles;
            for (std::size_t c : children[o]) tiles.push_back(polygon(c));
            if (fill_whole(std::move(tiles))) {
                filling[k] = children[o];
                return;
            }
            // A child drawn across the outline's edge, standing out of it past
            // the slivers a fill may leave, fills none of it: the others may
            // still fill it whole (a stroke over its fill, a shape across both).
            const geos::Geometry reach = geos::buffer(outline, 2 * tol);
            std::vector<std::size_t> inside;
            std::vector<geos::Geometry> held;
            double held_area = 0.0;
            for (std::size_t c : children[o]) {
                geos::Geometry shape = polygon(c);
                if (!geos::covers(reach, shape)) continue;
                inside.push_back(c);
                held_area += std::abs(areas[c]);
                held.push_back(std::move(shape));
            }
            if (inside.size() < children[o].size() && held_area >= std::abs(areas[o]) - slack &&
                fill_whole(std::move(held)))
                filling[k] = std::move(inside);
        } catch (const geos::GeosError&) {
            // An outline the geometry library cannot measure keeps its contours.
        }
    });
    std::vector<std::optional<std::size_t>> fills(n);
    for (std::size_t k = 0; k < tested.size(); ++k)
        for (std::size_t c : filling[k]) fills[c] = tested[k];
    return fills;
}

bool speck_of_crossing(const geos::Geometry& hole, double tol) { return geos::buffer(hole, -tol).is_empty(); }

std::vector<std::optional<std::size_t>> outline_fills(const std::vector<std::optional<std::size_t>>& ring_fills,
                                                      const std::vector<std::size_t>& owner,
                                                      const std::vector<bool>& specks, std::size_t outline_count) {
    std::vector<std::optional<std::size_t>> fills(outline_count);
    std::vector<std::size_t> rings_left(outline_count, 0);
    for (std::size_t j = 0; j < owner.size(); ++j)
        if (!specks[j]) ++rings_left[owner[j]];
    for (std::size_t j = 0; j < ring_fills.size(); ++j) {
        if (specks[j] || !ring_fills[j]) continue;
        const std::size_t i = owner[j], filled = owner[*ring_fills[j]];
        if (filled == i || fills[i].value_or(filled) != filled) continue;
        fills[i] = filled;
        --rings_left[i];
    }
    for (std::size_t i = 0; i < outline_count; ++i)
        if (rings_left[i] > 0) fills[i] = std::nullopt;
    return fills;
}

}  // namespace zorncad::geom
