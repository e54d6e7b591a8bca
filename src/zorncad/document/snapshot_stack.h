#pragma once
// A stack of undo states, newest last. A state is what undo gives back: the
// drawing's entities in drawing order, its layer table and its current layer.
//
// Entities never change once they are in a drawing, so a state refers to the
// entity objects themselves. Only the newest state is kept as a whole list;
// each older one keeps what differs from the state above it: the entities that
// state no longer holds, and where the others lie in it. The history thus
// holds on to no entity that the newer states hold anyway, and a state after
// a small edit costs a few bytes.
//
// A move of entities by one vector is kept as the vector and the positions
// moved, not as the entities from before it: after a move of everything no
// state holds the old entities, so the drawing's memory does not double.
// Moving back gives each coordinate to within the rounding of the moved one.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "zorncad/document/layers.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::document {

// One stored state, handed back whole.
struct DrawingState {
    std::vector<geom::EntityPtr> entities;
    LayerTable layers;
    std::string current_layer;
};

// The entities at `positions` (ascending; every entity when empty) moved by d.
struct EntityMove {
    std::vector<std::size_t> positions;
    geom::Pt d;
};

class SnapshotStack {
public:
    // Pushes a state given whole. The state that was newest is from then on
    // kept as its difference from this one. A layer table equal to that of the
    // newest state of this stack or of `neighbour` is shared with it. Throws
    // only when memory runs out, and then leaves the stack as it was.
    void push_back(const std::vector<geom::EntityPtr>& entities, const LayerTable& layers,
                   const std::string& current_layer, const SnapshotStack* neighbour = nullptr);
    // Pushes the state `entities` (with its layers and current layer) as the
    // state above it moved by `back`: the state above is `entities` with the
    // move undone. The same guarantees as push_back.
    void push_move(EntityMove back, const std::vector<geom::EntityPtr>& entities, const LayerTable& layers,
                   const std::string& current_layer, const SnapshotStack* neighbour = nullptr);

    // The move by which the newest state differs from the one above it (the
    // drawing), or null when the newest state is kept whole.
    const EntityMove* back_move() const;
    // The newest state; the stack must not be empty. For a move its entities
    // are left empty: they are the drawing's, moved by back_move().
    DrawingState back() const;
    // The entities of the state below the newest given whole, when the newest
    // state is `newest` (what the drawing holds once it has stepped there);
    // nothing when there is no state below. The stack must not be empty.
    std::optional<std::vector<geom::EntityPtr>> below(const std::vector<geom::EntityPtr>& newest) const;
    // Removes the newest state; `below_whole` is what below() answered for it.
    void pop_back_with(std::optional<std::vector<geom::EntityPtr>> below_whole) noexcept;
    // Removes the newest state, as a command that took a checkpoint and then
    // changed nothing takes it back. A move, which keeps no entities to give
    // the states below it from, takes the whole stack with it.
    void pop_back();
    // Removes the oldest state; the stack must not be empty.
    void pop_front() { entries_.pop_front(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // Bytes held by the structures of this stack and `neighbour` together,
    // each shared layer table counted once; entity objects are not counted.
    std::size_t stored_bytes(const SnapshotStack* neighbour = nullptr) const;

private:
    // A stretch of a state: `count` entities at `from` in the state above, or
    // with `from` == OWN the next `count` of the entry's own entities.
    struct Piece {
        static constexpr std::size_t OWN = static_cast<std::size_t>(-1);
        std::size_t from = OWN;
        std::size_t count = 0;
    };
    struct Entry {
        std::optional<std::vector<geom::EntityPtr>> whole;  // the newest state, when not a move
        std::vector<Piece> pieces;                          // an older state: its difference
        std::vector<geom::EntityPtr> own;
        std::optional<EntityMove> move;
        std::shared_ptr<const LayerTable> layers;
        std::string current_layer;
    };
    // A whole entry made into its difference from `above`; a move stays.
    static void keep_difference(Entry& entry, const std::vector<geom::EntityPtr>& above);
    std::shared_ptr<const LayerTable> shared_layers(const LayerTable& layers, const SnapshotStack* neighbour) const;
    void push_entry(Entry entry, const std::vector<geom::EntityPtr>& entities);

    std::deque<Entry> entries_;
};

}  // namespace zorncad::document
