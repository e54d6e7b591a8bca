#pragma once
// A stack of undo states, newest last. A state is what undo gives back: the
// drawing's entities in drawing order, its layer table and its current layer.
//
// Entities never change once they are in a drawing, so a state keeps the
// entity objects themselves rather than a copy or a text of them. Even the
// list of pointers adds up (800 KB for 50k entities, times 300 states), so it
// is cut into runs at points that the entities choose themselves (an entity
// ends a run when a hash of its address says so): an edit disturbs only the
// runs around the entities it touches, and every other run is shared with the
// newest state already stored. A state of a big drawing after a small edit
// thus costs a few kilobytes, and pushing it does not copy the drawing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "zorncad/document/layers.h"
#include "geom/entities/entity.h"

namespace zorncad::document {

// One stored state, handed back whole.
struct DrawingState {
    std::vector<geom::EntityPtr> entities;
    LayerTable layers;
    std::string current_layer;
};

class SnapshotStack {
public:
    // Pushes a state. Runs and a layer table equal to those of the newest state
    // of this stack or of `neighbour` are shared with it. Throws only when
    // memory runs out, and then leaves the stack as it was.
    void push_back(const std::vector<geom::EntityPtr>& entities, const LayerTable& layers,
                   const std::string& current_layer, const SnapshotStack* neighbour = nullptr);
    // The newest state; the stack must not be empty.
    DrawingState back() const;
    // Removes the newest state; the stack must not be empty.
    void pop_back() { snapshots_.pop_back(); }
    // Removes the oldest state; the stack must not be empty.
    void pop_front() { snapshots_.pop_front(); }

    std::size_t size() const { return snapshots_.size(); }
    bool empty() const { return snapshots_.empty(); }
    void clear() { snapshots_.clear(); }
    // Bytes held by the structures of this stack and `neighbour` together, each
    // shared run and layer table counted once. The entity objects are not
    // counted: the drawing and the other states share them.
    std::size_t stored_bytes(const SnapshotStack* neighbour = nullptr) const;

private:
    struct Run {
        std::uint64_t hash = 0;  // of the entity addresses, in order
        std::vector<geom::EntityPtr> entities;
    };
    using RunPtr = std::shared_ptr<const Run>;
    struct Snapshot {
        std::vector<RunPtr> runs;
        std::shared_ptr<const LayerTable> layers;
        std::string current_layer;
    };
    std::deque<Snapshot> snapshots_;
};

}  // namespace zorncad::document
