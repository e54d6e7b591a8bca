#pragma once
// Loose pieces for the contours: thinning point lists, joining open paths
// whose ends meet into longer ones, and polygons from point lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geos/geometry.h"
#include "torvex/intake/records.h"

namespace torvex::intake {

namespace detail {

// A new list of the points in order, each kept when it lies farther than tol
// from the last point kept; the first point always is, and the last is not
// compared with the first.
Points _dedupe_points(std::span<const Pt> pts, double tol);
}  // namespace detail

// The polygon whose shell runs through pts in order, closed back to the first
// point; no holes, and no test of validity, orientation or area. Nothing for
// fewer than 3 points, a point that is not finite, or a ring GEOS refuses.
std::optional<geos::Geometry> make_polygon(std::span<const Pt> pts);

struct Chain {
    Points pts;
    std::size_t start = 0;  // input position of the path that started the chain
};

// Joins open paths end to end into longer open paths wherever ends meet
// within tol (the bound included), to be cut on their line; it never closes
// a loop (geom::loose_loops decides which pieces make one). The free path of
// lowest position starts a chain, which grows at its last point and then at
// its first, each time by the free path with the nearest end in reach, turned
// to meet it (the joint keeps the chain's own point). A side stops growing
// when nothing is in reach, or once the chain has more than two points and is
// back where it began: it then runs round a ring, both its ends kept. Paths
// of fewer than two points are dropped. When `groups` is given (one number
// per path), only paths of one group join. The chains come in the order of
// their starting paths; the paths are left alone; the work grows about
// linearly with their number.
// Throws base::ValueError for a tol that is not above 0 and finite, or an end
// that is not a finite point.
std::vector<Chain> chain_open_paths(std::span<const Points> paths, double tol,
                                    std::span<const std::uint32_t> groups = {});

}  // namespace torvex::intake
