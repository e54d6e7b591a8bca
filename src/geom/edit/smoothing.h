#pragma once
// Smoothing and thinning of polylines (traced or imported outlines), and the
// node counts shown before and after.
#include <cstddef>
#include <memory>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Most points the corner-cutting passes may build; more is refused with a
// ValueError rather than exhausting memory (six passes, the most the smoothing
// dialog offers, stay far below it for any traced outline).
inline constexpr std::size_t MAX_SMOOTH_POINTS = 4000000;

// e rebuilt: flattened within min(tol / 4, 0.002) in, corners cut by `smooth`
// Chaikin passes (the whole part of it; 0 or less: none), thinned within tol
// (the allowed deviation, inches) and, with `fit`, runs on circles turned into
// arcs within max(tol, 0.0005). The result keeps e's closed flag, layer, id,
// cut side and lead override, so it can replace e by id. A polyline without
// segments (fewer than 2 vertices) keeps its vertices. Null when e is not a
// Poly. ValueError for a tol that is not finite or passes that would build
// more than MAX_SMOOTH_POINTS points.
std::shared_ptr<Poly> smooth_entity(const Entity& e, double tol = 0.005, double smooth = 0, bool fit = true);

// The number of vertices of a polyline (a closed one counts no repeated
// closing point); 0 for every other entity.
std::size_t node_count(const Entity& e);

}  // namespace zorncad::geom
