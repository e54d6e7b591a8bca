#pragma once
// A static STR tree over boxes. Queries answer with the indices of the boxes
// that meet the query box (boundaries included), in ascending order so that
// ties between hits are broken the same way on every run.
//
// The tree is packed once: the boxes sorted into slices by centre, then into
// runs of a node's size, each level a flat array of the boxes of the one
// below. Building it costs a few sorts and no allocation per box, which keeps
// the index of a drawing of hundreds of thousands of objects quick to make.
#include <cstddef>
#include <span>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"

namespace geos {

class StrTree {
public:
    // Empty boxes, and boxes with a NaN side, are never hit. The sorts of a
    // big tree are shared out among up to `threads` threads; the tree is the
    // same whatever their number.
    explicit StrTree(std::span<const base::Box> boxes, std::size_t threads = 1);
    // Indexes the envelopes of the geometries, which need not outlive the tree.
    explicit StrTree(std::span<const Geometry> geometries);

    std::size_t size() const { return size_; }

    std::vector<std::size_t> query(const base::Box& box) const;
    std::vector<std::size_t> query(base::Pt p) const;
    // Hits for the envelope of g.
    std::vector<std::size_t> query(const GeomRef& g) const;

private:
    void build(std::span<const base::Box> boxes, std::size_t threads);
    // Appends the owners of the leaves under node `node` of levels_[level] that meet the box.
    void collect(std::size_t level, std::size_t node, const base::Box& box, std::vector<std::size_t>& hits) const;

    std::size_t size_ = 0;
    // The indexed boxes in tree order, and the index each was given.
    std::vector<base::Box> leaves_;
    std::vector<std::size_t> owner_;
    // levels_[0] boxes runs of leaves_, levels_[k] runs of levels_[k - 1];
    // the last level is the root's children.
    std::vector<std::vector<base::Box>> levels_;
};

}  // namespace geos
