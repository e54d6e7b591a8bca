#pragma once
// The one open drawing: entities, layers, units, sheet, meta, and the undo and
// redo history (see SnapshotStack).
//
// Every change to the entities goes through add, remove, replace,
// update_entities and move_entities. Each first takes an undo step
// (checkpoint) unless the caller passes false because it took one for the
// same command, makes its change, then tells the listeners through changed().
// Used on the GUI thread only.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "zorncad/document/layers.h"
#include "zorncad/document/snapshot_stack.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::document {

using geom::EntityPtr;

// Undo keeps this many snapshots at most.
inline constexpr std::size_t UNDO_LIMIT = 300;

// The plate in inches: from (0, 0) to (width, height).
struct Sheet {
    double width = 48.0;
    double height = 96.0;
    friend bool operator==(const Sheet&, const Sheet&) = default;
};

// Raised by changed() after every listener has run when one or more of them
// failed; what() names each failure.
class ListenerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Document {
public:
    std::vector<EntityPtr> entities;  // drawing order
    LayerTable layers = default_layer_table();
    std::string current_layer = "CUT";  // layer of newly created entities
    std::string units = "in";           // display unit; coordinates stay inches
    Sheet sheet;
    std::optional<std::string> path;                                 // file opened from or last saved to, UTF-8
    std::optional<std::string> source;  // the DXF or SVG file opened into the drawing: names it, is never written
    base::JsonValue meta = base::JsonValue::object();                // saved with the drawing
    bool modified = false;                                           // unsaved changes
    SnapshotStack undo_stack;                                        // earlier states, newest last
    SnapshotStack redo_stack;                                        // undone states, newest last
    std::vector<std::function<void()>> listeners;                    // told of every change
    // Told before a move (move_entities, or the undo or redo of one) replaces
    // the moved entities by their images: whoever holds on to the drawing's
    // entity list lets go of it here, so that each entity from before the
    // move is freed as its image is made. A listener that fails is passed over;
    // none may touch the history, which is then half way through the step.
    std::vector<std::function<void(const EntityMove&)>> before_move;

    // Undo and redo. The stacks refer to the entity objects themselves
    // (entities never change once in a drawing), so undo gives back the very
    // objects of that time, except those a move replaced on the way: undoing a
    // move moves its entities back into new objects, equal to the old ones to
    // within rounding (see SnapshotStack).
    // The record of the state undo keeps, as JSON text: {"e": entity records
    // each with "id", "l": layers, "cl": current layer}.
    std::string snapshot() const;
    // Rebuilds entities, layers and current layer from such a text. Stores
    // nothing unless every part reads; texts that are unchanged keep their
    // cached outlines. Tells nobody and touches neither the stacks nor `modified`.
    void restore(std::string_view snap);
    // Call BEFORE a modification: pushes the current state (at most UNDO_LIMIT
    // kept), empties the redo stack, sets modified.
    void checkpoint();
    // Returns to the newest undo state; false when there is none. When memory
    // runs out on the way, drawing and both stacks stay as they were and the
    // error passes on; a move that runs out of memory part of the way leaves
    // some entities moved and empties both stacks.
    bool undo();
    bool redo();

    // Calls every listener in order, each to completion, even when one fails;
    // afterwards throws ListenerError naming the failures.
    void changed();

    // Editing. Null entries are skipped; an entity whose layer is missing gets
    // a new layer record (new_layer_record) at the end of the table.
    // Appends; with nothing to add takes no snapshot and tells nobody.
    std::vector<EntityPtr> add(const std::vector<EntityPtr>& ents, bool take_checkpoint = true);
    // Drops the entities of these ids (null entries ignored); with no entity
    // given does nothing at all.
    void remove(const std::vector<EntityPtr>& ents, bool take_checkpoint = true);
    // Drops `old` by id (null entries ignored) and appends `fresh` at the end;
    // always snapshots and notifies.
    void replace(const std::vector<EntityPtr>& old, const std::vector<EntityPtr>& fresh, bool take_checkpoint = true);
    // id -> new entity, keeping positions; creates no layers; always snapshots and
    // notifies. A null entity in the mapping is a ValueError, raised before any change.
    void update_entities(const std::unordered_map<std::string, EntityPtr>& mapping, bool take_checkpoint = true);
    // The same by entity object: each pair is an entity of the drawing and the
    // one that takes its place; pairs for entities not in the drawing are
    // ignored. Pairs in drawing order are matched in one walk of the drawing,
    // without looking ids up (a move of a big selection replaces most of it).
    void update_entities(const std::vector<std::pair<EntityPtr, EntityPtr>>& swaps, bool take_checkpoint = true);
    // Moves the entities at the move's positions (ascending, within the
    // drawing; every entity when none is given) by its vector as one undo
    // step of its own. Each keeps its id, cut and lead. Does nothing when
    // there is nothing to move.
    void move_entities(EntityMove move);
    // The move that the change the listeners are being told of was; null
    // for every other change.
    const EntityMove* last_move() const { return last_move_ ? &*last_move_ : nullptr; }

    // Layer questions. A missing layer reads as visible, unlocked, exported.
    bool editable(const geom::Entity& e) const;
    bool visible(const geom::Entity& e) const;
    // The entities of `only` (or the whole drawing) on visible, exported layers.
    std::vector<EntityPtr> export_entities(const std::optional<std::vector<EntityPtr>>& only = std::nullopt) const;
    // Box of `ents` (or the whole drawing), hidden ones included; nothing when
    // there is no entity or no geometry.
    std::optional<geom::Box> extents(const std::optional<std::vector<EntityPtr>>& ents = std::nullopt) const;

    // New and open: empties entities, layers (to the defaults), history, path,
    // source and meta; keeps units, sheet and listeners; tells the listeners.
    void clear();

private:
    void ensure_layer(std::string_view name);
    // Moves the drawing to the newest state of `from`, saving the current one on
    // `to`; when that fails nothing changes and the error passes on.
    void step_history(SnapshotStack& from, SnapshotStack& to);
    // Replaces the moved entities by their images, removes the newest state
    // of `stepped_from` (the undo or redo of a move), then tells the
    // listeners with last_move() set.
    void apply_move(const EntityMove& move, SnapshotStack* stepped_from);

    std::optional<EntityMove> last_move_;
};

// Box of `ents`, hidden ones included; nothing when there is no entity or no
// geometry. Reads nothing else, so a worker may ask it.
std::optional<geom::Box> extents_of(const std::vector<EntityPtr>& ents);

}  // namespace zorncad::document
