#pragma once
// What a drawing cuts, measured: the steel its contours bound and the torch's
// work, read from classify_paths so that every measure agrees with the sides
// the drawing shows and the engine cuts. A loop of loose lines and arcs is
// one contour, a copy of an outline and a speck are left out, markup is never
// cut, and a marked line bounds no steel.
#include <optional>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

struct CutMeasures {
    // The even-odd region of the contours, flattened at the tolerance asked
    // for; nothing when no contour has an area.
    std::optional<Region> region;
    double cut_length = 0.0;  // inches: every path the torch runs along, copies left out
    // One per path it runs along (round each piece and hole of an outline
    // crossing itself, as the engine cuts it), one per loop of loose pieces.
    long long pierces = 0;
};

// Entities on drill layers are neither cut nor measured here: they are drilled.
// With a kerf above 0 (inches), openings narrower than it are not cut, nor
// islands it burns away beside other steel (classify_paths): the steel of
// such an opening stays, and their cut and pierce are not counted; the cut
// round an outline cut outside runs across the mouth of a notch narrower
// than the kerf (notch_skipped_length), as the torch line does. A kerf of 0
// cuts every opening and notch.
CutMeasures cut_measures(const std::vector<EntityPtr>& ents, double kerf = 0.0, double tol = 0.0005);

}  // namespace zorncad::geom
