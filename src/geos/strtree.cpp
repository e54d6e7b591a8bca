#include "geos/strtree.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "geos/build.h"
#include "geos/context.h"

namespace geos {

using detail::check;
using detail::ctx;

namespace {

constexpr std::size_t NODE_CAPACITY = 10;
// Fewer hits than this are sorted.
constexpr std::size_t SORT_BY_MARKS = 4096;

// A geometry whose envelope is the box: the diagonal, which also covers boxes
// that are a segment or a single point.
Geometry envelope_of(const base::Box& box) {
    if (box.x0 == box.x1 && box.y0 == box.y1) return point({box.x0, box.y0});
    const base::Pt diagonal[] = {{box.x0, box.y0}, {box.x1, box.y1}};
    return line_string(diagonal);
}

void collect_hit(void* item, void* userdata) {
    static_cast<std::vector<std::size_t>*>(userdata)->push_back(
        static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(item)));
}

}  // namespace

StrTree::StrTree(std::span<const base::Box> boxes)
    : tree_(check(GEOSSTRtree_create_r(ctx(), NODE_CAPACITY), "STR tree")), size_(boxes.size()) {
    for (std::size_t i = 0; i < boxes.size(); ++i) insert_box(boxes[i], i);
    finish();
}

StrTree::StrTree(std::span<const Geometry> geometries)
    : tree_(check(GEOSSTRtree_create_r(ctx(), NODE_CAPACITY), "STR tree")), size_(geometries.size()) {
    for (std::size_t i = 0; i < geometries.size(); ++i) insert_box(geometries[i].bounds(), i);
    finish();
}

StrTree::~StrTree() { reset(); }

StrTree::StrTree(StrTree&& other) noexcept
    : tree_(std::exchange(other.tree_, nullptr)), size_(std::exchange(other.size_, 0)) {}

StrTree& StrTree::operator=(StrTree&& other) noexcept {
    if (this != &other) {
        reset();
        tree_ = std::exchange(other.tree_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void StrTree::reset() {
    if (tree_ != nullptr) GEOSSTRtree_destroy_r(ctx(), std::exchange(tree_, nullptr));
}

void StrTree::insert_box(const base::Box& box, std::size_t index) {
    if (box.empty()) return;
    // The tree keeps a copy of the envelope, not the geometry.
    Geometry env = envelope_of(box);
    GEOSSTRtree_insert_r(ctx(), tree_, env.handle(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)));
}

void StrTree::finish() {
    // GEOS builds the tree on its first query; doing that here leaves later
    // queries read-only.
    query(base::Box{0.0, 0.0, 0.0, 0.0});
}

std::vector<std::size_t> StrTree::query(const base::Box& box) const {
    std::vector<std::size_t> hits;
    if (box.empty() || tree_ == nullptr) return hits;
    Geometry env = envelope_of(box);
    GEOSSTRtree_query_r(ctx(), tree_, env.handle(), collect_hit, &hits);
    if (hits.size() < SORT_BY_MARKS || hits.size() < size_ / 16) {
        std::sort(hits.begin(), hits.end());
        return hits;
    }
    // Hits of a good share of a big tree are put in order by marking them,
    // in time linear in the tree, where sorting them is not.
    std::vector<bool> hit(size_, false);
    for (std::size_t i : hits) hit[i] = true;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size_; ++i)
        if (hit[i]) hits[count++] = i;
    hits.resize(count);
    return hits;
}

std::vector<std::size_t> StrTree::query(base::Pt p) const { return query(base::Box{p.x, p.y, p.x, p.y}); }

std::vector<std::size_t> StrTree::query(const GeomRef& g) const { return query(g.bounds()); }

}  // namespace geos
