#include "geom/regions/outline_nesting.h"

#include <algorithm>
#include <utility>

#include "geos/error.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/stop.h"
#include "geos/strtree.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {
namespace {

// Outlines between two looks at the job's cancel.
constexpr std::size_t CANCEL_LOOK_EVERY = 256;
// Outlines looked up on each thread at least, and threads at most.
constexpr std::size_t MIN_OUTLINES_PER_THREAD = 4096;
constexpr std::size_t MAX_THREADS = 8;
// Pairs of segments (and of boxes) a look for meeting outlines may test.
constexpr std::size_t MEETING_LOOK_BUDGET = std::size_t(1) << 20;

// Depths by the rule itself: the larger outlines whose interior holds a
// point inside the outline; the smallest of them is its parent. Each
// outline is looked up on its own, so stretches of them go to threads,
// unless a repaired one is among them: its prepared area fills a cache of
// its own on first use.
OutlineNesting containment_depths(const NestingOutlines& outlines) {
    std::vector<Box> boxes;
    boxes.reserve(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) boxes.push_back(outlines.box(i));
    const geos::StrTree tree(boxes);
    boxes = {};
    OutlineNesting out{std::vector<std::optional<int>>(outlines.size()),
                       std::vector<std::optional<std::size_t>>(outlines.size())};
    const auto depths_of = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if ((i - begin) % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
            const std::optional<Pt> inner = outlines.inner_point(i);
            if (!inner) continue;
            int depth = 0;
            std::optional<std::size_t> parent;
            for (std::size_t j : tree.query(*inner)) {
                if (j == i || outlines.areas[j] <= outlines.areas[i] || !outlines.holds(j, *inner)) continue;
                ++depth;
                if (!parent || std::pair(outlines.areas[j], j) < std::pair(outlines.areas[*parent], *parent))
                    parent = j;
            }
            out.depth[i] = depth;
            out.parent[i] = parent;
        }
    };
    const std::size_t count = outlines.size();
    const std::size_t stretches =
        outlines.any_repaired ? 1 : std::clamp<std::size_t>(count / MIN_OUTLINES_PER_THREAD, 1, MAX_THREADS);
    geos::in_threads(stretches, MAX_THREADS,
                     [&](std::size_t k) { depths_of(count * k / stretches, count * (k + 1) / stretches); });
    return out;
}

// Two outlines seen to meet, by a look bounded in time at neighbours by
// their boxes: on a drawing of parts strewn about, some overlap, and the
// look spares a sweep over the whole drawing that would find them too.
// False tells nothing.
bool outlines_seen_to_meet(const NestingOutlines& outlines) {
    std::vector<std::pair<Box, std::size_t>> boxes;
    boxes.reserve(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) boxes.emplace_back(outlines.box(i), i);
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first.x0 < b.first.x0; });
    std::size_t spent = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i].first;
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].first.x0 <= a.x1; ++j) {
            if (++spent > MEETING_LOOK_BUDGET) return false;
            const Box& b = boxes[j].first;
            if (b.y0 > a.y1 || a.y0 > b.y1) continue;
            if (rings_meet(outlines.rings[boxes[i].second].coords, outlines.rings[boxes[j].second].coords,
                           MEETING_LOOK_BUDGET - spent, spent))
                return true;
        }
    }
    return false;
}

// The same depths for simple outlines of which no two meet: then a larger
// outline holds a point inside another exactly when it encloses it, and the
// depth is the outline's place in the tree of enclosing outlines, found
// without testing every outline against every larger one around it. Nothing
// when an outline needed repair, or two outlines meet.
std::optional<OutlineNesting> sweep_depths(const NestingOutlines& outlines) {
    if (outlines.any_repaired || outlines_seen_to_meet(outlines)) return std::nullopt;
    RingNesting nesting = nest_rings(outlines.rings, outlines.size(), true);
    if (nesting.parts_meet) return std::nullopt;
    return OutlineNesting{std::vector<std::optional<int>>(nesting.depth.begin(), nesting.depth.end()),
                          std::move(nesting.parent)};
}

}  // namespace

void NestingOutlines::push(std::span<const Pt> ring, std::vector<Pt> held, double area,
                           std::optional<geos::PreparedGeometry> repaired_area) {
    any_repaired = any_repaired || repaired_area.has_value();
    rings.push_back({ring, size()});
    held_.push_back(std::move(held));  // a vector moved keeps its points where they are
    areas.push_back(area);
    repaired.push_back(std::move(repaired_area));
}

void NestingOutlines::add(std::vector<Pt> ring, double area, std::optional<geos::PreparedGeometry> repaired_area) {
    // Held until every depth is known: without the room left from flattening.
    ring.shrink_to_fit();
    const std::span<const Pt> points = ring;
    push(points, std::move(ring), area, std::move(repaired_area));
}

void NestingOutlines::lend(std::span<const Pt> ring, double area) { push(ring, {}, area, std::nullopt); }

void NestingOutlines::take(NestingOutlines& other, std::size_t i) {
    push(other.rings[i].coords, std::move(other.held_[i]), other.areas[i], std::move(other.repaired[i]));
}

Box NestingOutlines::box(std::size_t i) const {
    if (repaired[i]) return repaired[i]->geometry().bounds();
    const std::span<const Pt> c = rings[i].coords;
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Pt& p : c) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

std::optional<Pt> NestingOutlines::inner_point(std::size_t i) const {
    if (!repaired[i]) return ring_interior_point(rings[i].coords);
    try {
        return geos::point_on_surface(repaired[i]->geometry());
    } catch (const geos::GeosError&) {
        return std::nullopt;
    }
}

bool NestingOutlines::holds(std::size_t i, Pt p) const {
    return repaired[i] ? repaired[i]->contains(p) : ring_holds(rings[i].coords, p);
}

OutlineNesting nest_outlines(const NestingOutlines& outlines) {
    if (outlines.size() == 0) return {};
    if (std::optional<OutlineNesting> swept = sweep_depths(outlines)) return std::move(*swept);
    return containment_depths(outlines);
}

}  // namespace zorncad::geom
