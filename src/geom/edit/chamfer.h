#pragma once
// Chamfers: a straight cut across a sharp corner, starting the same distance
// from the corner along both edges. Lengths are inches; inputs never change.
#include <memory>
#include <optional>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Cuts every corner between two straight segments at distance d, limited to
// half of each adjacent input edge (so chamfers never overlap and stay
// symmetric). Corners next to an arc, collinear or turned-back corners, corners
// whose limited distance is below 1e-9 and the ends of an open polyline stay.
// Returns p itself when it has fewer than 3 vertices or d is not above 0;
// otherwise a new polyline with p's id, layer, closed flag, cut side and lead
// override.
std::shared_ptr<const Poly> chamfer_poly(const std::shared_ptr<const Poly>& p, double d);

// The two lines brought to their chamfer and the chamfer line between them:
// three new entities (fresh ids, cut "auto", no lead); line1 and the chamfer on
// l1's layer, line2 on l2's.
struct LineChamfer {
    std::shared_ptr<Line> line1;
    std::shared_ptr<Line> line2;
    std::shared_ptr<Line> chamfer;
};

// Brings l1 and l2 to their corner as the sharp two-line fillet does (the picks
// choose the surviving ends), then cuts the corner at distance d along each.
// line1 runs from l1's kept end to the chamfer, line2 from l2's kept end.
// Nothing for parallel lines, for d not above 0, and when d is not smaller
// than the distance from the corner to either kept end.
std::optional<LineChamfer> chamfer_lines(const Line& l1, Pt pick1, const Line& l2, Pt pick2, double d);

}  // namespace zorncad::geom
