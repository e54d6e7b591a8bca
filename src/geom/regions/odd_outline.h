#pragma once
// The outline of the area that an odd number of rings hold, from the rings'
// lines noded together: the faces of the noded lines are walked on flat
// arrays and kept by parity, without building them. The library's own
// polygonizer, at millions of edges, runs for seconds where nothing can stop
// it, and takes most of a second more to free what it built.
#include <memory>
#include <vector>

#include "geos/geometry.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

// The noded lines as a planar graph on flat arrays, read once, so that the
// library's geometry of them (a million lines take half a second to free)
// can go before the long walk, and a cancel need not wait for it.
class NodedFaces {
public:
    // noded: a line string or a multi line string. Stops with
    // base::Cancelled at the job's cancel, as do the calls below.
    explicit NodedFaces(const geos::GeomRef& noded);
    ~NodedFaces();
    NodedFaces(const NodedFaces&) = delete;
    NodedFaces& operator=(const NodedFaces&) = delete;

    // Every ring's first point is a point of the noded lines: false when the
    // noding moved a ring's points (the library's fallback when plain noding
    // fails), so that the rings cannot be found again among the lines.
    bool holds_points_of(const std::vector<PartRing>& rings) const;

    // rings: closed rings of valid parts whose lines, noded together, these
    // are, and whose points they hold. The outline of the faces that an odd
    // number of the rings hold, as outline_rings gives it of them.
    std::vector<PartRing> odd_outline(const std::vector<PartRing>& rings) const;

private:
    struct Graph;
    std::unique_ptr<Graph> graph_;
};

}  // namespace zorncad::geom
