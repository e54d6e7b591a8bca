#pragma once
// How many of a set of closed rings hold a point, modulo two, through an
// index of their boxes: the parity of the parts that cover the point, since
// the rings of one valid part nest shell, hole, shell.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "geos/prepared.h"
#include "geos/strtree.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

class RingParity {
public:
    // The rings must outlive the parity.
    explicit RingParity(const std::vector<PartRing>& rings);

    // p must lie on none of the rings counted; `counts` (nothing: all)
    // names the rings, by index, that count.
    bool odd_at(Pt p, const std::function<bool(std::size_t)>& counts = {});

private:
    bool holds(std::size_t k, Pt p);

    const std::vector<PartRing>& rings_;
    geos::StrTree tree_;
    std::vector<std::optional<geos::PreparedGeometry>> prepared_;
};

}  // namespace zorncad::geom
