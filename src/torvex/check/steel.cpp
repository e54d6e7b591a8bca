#include "torvex/check/steel.h"

#include <algorithm>

#include "base/allocator.h"
#include "base/numbers.h"
#include "geom/regions/even_odd_nesting.h"
#include "geos/build.h"
#include "geos/grouped_union.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "torvex/intake/hierarchy.h"

namespace torvex::check {
namespace {

// Steel and void take turns down the tree as given.
bool steel_and_void_alternate(const std::vector<intake::Contour>& contours) {
    return std::none_of(contours.begin(), contours.end(), [&](const intake::Contour& c) {
        return c.parent && contours[*c.parent].is_material_boundary() == c.is_material_boundary();
    });
}

// The tree as given (parents, depths and children) is the one the outlines form.
bool tree_matches(const std::vector<intake::Contour>& contours, const zorncad::geom::RingNesting& nesting) {
    std::vector<std::vector<std::size_t>> children(contours.size());
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (contours[k].parent != nesting.parent[k] || contours[k].depth != nesting.depth[k]) return false;
        if (nesting.parent[k]) children[*nesting.parent[k]].push_back(k);
    }
    for (std::size_t k = 0; k < contours.size(); ++k) {
        std::vector<std::size_t> given = contours[k].children;
        std::sort(given.begin(), given.end());
        if (given != children[k]) return false;
    }
    return true;
}

// Each steel outline with the outlines directly inside it as holes: valid by
// construction when the outlines nest properly. Nothing when they do not.
std::optional<geos::Geometry> nested_steel(const std::vector<intake::Contour>& contours) {
    // Asked first: it needs no copy of the rings and no sweep, which on a
    // drawing of a hundred thousand outlines take more memory than the steel.
    if (!steel_and_void_alternate(contours)) return std::nullopt;
    const std::optional<std::vector<zorncad::geom::PartRing>> rings = intake::outline_rings(contours);
    if (!rings) return std::nullopt;
    // Each outline its own part: the first meeting of two settles it.
    const zorncad::geom::RingNesting nesting = zorncad::geom::nest_rings(*rings, rings->size(), true);
    if (nesting.parts_meet || !tree_matches(contours, nesting)) return std::nullopt;
    std::vector<geos::Geometry> regions;
    for (const intake::Contour& c : contours) {
        if (!c.is_material_boundary()) continue;
        std::vector<geos::Geometry> holes;
        holes.reserve(c.children.size());
        for (std::size_t id : c.children) holes.push_back(geos::linear_ring(contours[id].ring()));
        regions.push_back(geos::polygon(geos::linear_ring(c.ring()), std::move(holes)));
    }
    if (regions.size() == 1) return std::move(regions.front());
    return geos::multipolygon(std::move(regions));
}

// Outlines worked out between two hand-backs of the room they freed: each
// thread's heap keeps what its overlays freed, which the other threads cannot reuse.
constexpr std::size_t OUTLINES_PER_RELEASE = 512;

// The same by overlay, for outlines that touch or cross. Each outline less
// its children is worked out on the threads, in a slot of its own, so the
// regions come in contour order whatever thread made them. An outline with
// no children is its own region: its polygon is made only as the union's run
// that takes it starts, since polygons of every such outline of a drawing of
// a hundred thousand contours, held until the union takes them, would double
// the contours.
std::vector<geos::Geometry> overlay_steel(const std::vector<intake::Contour>& contours, base::Progress* progress) {
    std::vector<geos::Geometry> regions(contours.size());
    geos::in_threads(contours.size(), CHECK_THREADS, [&](std::size_t k) {
        if (progress != nullptr) progress->check();
        if (k % OUTLINES_PER_RELEASE == OUTLINES_PER_RELEASE - 1) base::release_free_memory();
        const intake::Contour& c = contours[k];
        if (!c.is_material_boundary() || c.children.empty()) return;
        std::vector<geos::Geometry> children;
        children.reserve(c.children.size());
        for (std::size_t id : c.children) children.push_back(contours.at(id).polygon());
        regions[k] = geos::difference(c.polygon(), geos::unary_union(std::move(children)));
    });
    base::step(progress, contours.size(), contours.size());
    // The contours of the regions that are not empty, in contour order, and their boxes.
    std::vector<std::size_t> kept;
    std::vector<base::Box> boxes;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        const intake::Contour& c = contours[k];
        if (!c.is_material_boundary()) continue;
        if (c.children.empty() ? !c.has_polygon() : regions[k].is_null() || regions[k].is_empty()) continue;
        kept.push_back(k);
        boxes.push_back(c.children.empty() ? c.bounds() : regions[k].bounds());
    }
    if (kept.empty()) return {};
    return geos::grouped_union_polygons(
        boxes,
        [&](std::size_t i) {
            const std::size_t k = kept[i];
            return contours[k].children.empty() ? contours[k].polygon() : std::move(regions[k]);
        },
        CHECK_THREADS);
}

}  // namespace

Steel steel_of(const std::vector<intake::Contour>& contours, base::Progress* progress) {
    if (contours.empty()) return {geos::empty_polygon(), {}};
    if (std::optional<geos::Geometry> nested = nested_steel(contours)) return {std::move(*nested), {}};
    base::step(progress, 0, contours.size());
    return {geos::Geometry(), overlay_steel(contours, progress)};
}

geos::Geometry Steel::whole() && {
    if (!nested.is_null()) return std::move(nested);
    if (overlaid.empty()) return geos::empty_polygon();
    if (overlaid.size() == 1) return std::move(overlaid.front());
    return geos::multipolygon(std::move(overlaid));
}

geos::Geometry material_from_contours(const std::vector<intake::Contour>& contours) { return steel_of(contours).whole(); }

geos::Geometry outer_outline(const std::vector<intake::Contour>& contours, double growth,
                             const std::function<bool(const intake::Contour&)>& grows) {
    if (contours.empty()) return geos::empty_polygon();
    std::vector<geos::Geometry> outer;
    for (const intake::Contour& c : contours)
        if (c.depth == 0) outer.push_back(grows && grows(c) ? geos::buffer(c.polygon(), growth) : c.polygon());
    return geos::unary_union(std::move(outer));
}

geos::Geometry parts_union(const std::vector<geos::GeomRef>& parts) {
    if (parts.empty()) return geos::empty_polygon();
    std::vector<geos::Geometry> all;
    all.reserve(parts.size());
    for (const geos::GeomRef& p : parts) all.push_back(p.clone());
    return geos::unary_union(std::move(all));
}

std::vector<geos::GeomRef> detail::_polys(const geos::GeomRef& g) { return geos::polygons_in(g); }

std::string detail::_describe(const geos::GeomRef& g) {
    const base::Box b = g.bounds();
    const auto f2 = [](double v) { return base::format_fixed(v, 2); };
    return f2(b.x1 - b.x0) + "\" x " + f2(b.y1 - b.y0) + "\" at (" + f2((b.x0 + b.x1) / 2) + ", " +
           f2((b.y0 + b.y1) / 2) + ")";
}

const geos::StrTree& ContourTree::index() const {
    if (!tree_) {
        std::vector<base::Box> boxes;
        boxes.reserve(contours_.size());
        for (const intake::Contour& c : contours_) boxes.push_back(c.bounds());
        tree_ = std::make_shared<const geos::StrTree>(boxes);
    }
    return *tree_;
}

ContourTree ContourTree::sharing_index() const {
    index();
    return ContourTree(contours_, tree_);
}

std::vector<std::size_t> ContourTree::contours_at(const geos::GeomRef& g, bool even) const {
    if (contours_.empty()) return {};
    const geos::StrTree& tree = index();
    const std::optional<base::Pt> probe = geos::point_on_surface(g);
    if (!probe) return {};
    const intake::Contour* best = nullptr;
    // Hits come in list order, so the first of equally deep ones stays.
    for (std::size_t k : tree.query(*probe)) {
        const intake::Contour& c = contours_[k];
        if (c.is_material_boundary() != even || (best && c.depth <= best->depth)) continue;
        auto outline = prepared_.find(k);
        if (outline == prepared_.end()) outline = prepared_.emplace(k, c.polygon()).first;
        if (outline->second.contains(*probe)) best = &c;
    }
    if (!best) return {};
    return {best->id};
}

}  // namespace torvex::check
