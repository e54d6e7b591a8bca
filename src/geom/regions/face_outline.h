#pragma once
// The outline of a union of faces that share whole edges (the faces of one
// planar subdivision), found by cancelling shared edges and linking the rest,
// in O(n log n) for n edges, without an overlay.
#include <vector>

#include "geos/geometry.h"
#include "geom/regions/even_odd_nesting.h"

namespace zorncad::geom {

struct DirectedEdge {
    Pt from, to;
};

// edges: the edges of the faces, each directed with its face on the left;
// an edge two faces share comes once each way and drops out. The rings (all
// of part 0) are simple and may touch each other at points but never cross;
// shells run counter-clockwise and holes clockwise.
std::vector<PartRing> outline_rings(std::vector<DirectedEdge> edges);

// The same of faces: valid polygons whose boundaries meet only along edges
// with the same two vertices on both sides, or at vertices.
std::vector<PartRing> outline_rings(const std::vector<geos::GeomRef>& faces);

}  // namespace zorncad::geom
