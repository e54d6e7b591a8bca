#pragma once
// Whether an edit of the drawing only moved entities, as a nudge or a drag of
// the selection does, and an undo of either. What the canvas keeps per entity
// and derives from where entities lie relative to each other (the cut sides
// and the spatial index) then carries over by the same vector instead of
// being made again.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::canvas {

// The vector by which `after` is `before` moved: the same kind, id, layer and
// cut side, and all of its geometry moved by that one vector to within
// rounding. Nothing when it is anything else.
std::optional<geom::Pt> translation_between(const geom::Entity& before, const geom::Entity& after);

// True when `after` is `before` moved by d, to within rounding.
bool moved_by(const geom::Entity& before, const geom::Entity& after, geom::Pt d);

// How the entity list `after` came from `before`, position by position.
struct ListMove {
    geom::Pt d;             // the one vector every moved entity moved by
    std::size_t moved = 0;  // positions holding an entity moved by d
    bool kept = false;      // some position holds the very same object (ignored layers aside)
};

// Nothing unless both lists have the same length and every position holds
// either the same entity object or one moved by a vector common to all of
// them. Entities on `ignored` layers may change in any way at all and are not
// counted: their changes make no difference to whoever asks.
std::optional<ListMove> list_move(const std::vector<geom::EntityPtr>& before, const std::vector<geom::EntityPtr>& after,
                                  const std::set<std::string>& ignored = {});

}  // namespace zorncad::canvas
