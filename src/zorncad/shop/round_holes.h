#pragma once
// Round holes: what the drill and punch commands treat as a hole with a
// centre, a circle or a closed polyline made only of arcs about one centre.
#include <optional>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::shop {

// Arc centres of a closed polyline closer than this to the first arc's centre
// (inches, strictly) count as one centre.
inline constexpr double ROUND_CENTRE_TOL = 0.0001;

struct RoundHole {
    geom::Pt c;
    double dia = 0.0;  // inches
};

// A Circle gives its centre and diameter, whatever its size or layer. A closed
// Poly whose every segment is an arc, all about the first arc's centre, gives
// that centre and twice the first arc's radius. Anything else is not round.
std::optional<RoundHole> round_hole(const geom::Entity& e);

}  // namespace zorncad::shop
