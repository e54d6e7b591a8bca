#pragma once
// A static STR tree over boxes. Queries answer with the indices of the boxes
// that meet the query box (boundaries included), in ascending order so that
// ties between hits are broken the same way on every run.
#include <cstddef>
#include <span>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

struct GEOSSTRtree_t;

namespace geos {

class StrTree {
public:
    // Empty boxes are never hit.
    explicit StrTree(std::span<const base::Box> boxes);
    // Indexes the envelopes of the geometries, which need not outlive the tree.
    explicit StrTree(std::span<const Geometry> geometries);
    ~StrTree();
    StrTree(StrTree&& other) noexcept;
    StrTree& operator=(StrTree&& other) noexcept;
    StrTree(const StrTree&) = delete;
    StrTree& operator=(const StrTree&) = delete;

    std::size_t size() const { return size_; }

    std::vector<std::size_t> query(const base::Box& box) const;
    std::vector<std::size_t> query(base::Pt p) const;
    // Hits for the envelope of g.
    std::vector<std::size_t> query(const GeomRef& g) const;

private:
    void insert_box(const base::Box& box, std::size_t index);
    void finish();
    void reset();

    GEOSSTRtree_t* tree_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace geos
