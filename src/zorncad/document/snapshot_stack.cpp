/*
 * Keeps drawing states for undo and redo, with at most the newest entry holding a full list of
 * entity pointers. A push hands its list to push_entry(), which turns the entry underneath into
 * pieces that point into that list. Stepping back runs the other way: below() rebuilds the lower
 * state from its pieces while the newest list is still at hand, and pop_back_with() then drops the
 * newest entry and installs the result. Move entries carry a vector and positions instead of a
 * list, so the caller supplies the entities.
 */
#include "zorncad/document/snapshot_stack.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace zorncad::document {

namespace {

using geom::EntityPtr;

// Heap bytes of a text beyond the object itself.
std::size_t heap_bytes(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::size_t bytes_of(const LayerTable& layers) {
    std::size_t total = sizeof(LayerTable);
    for (const auto& [name, layer] : layers) {
        total += sizeof(LayerTable::Row) + heap_bytes(name) + heap_bytes(layer.color);
    }
    return total;
}

}  // namespace

// Compares by content with the newest entry of each stack only, so a run of states with unchanged
// layers ends up on one table for at most two comparisons per push. The table is const, which is
// what lets entries share it.
std::shared_ptr<const LayerTable> SnapshotStack::shared_layers(const LayerTable& layers,
                                                               const SnapshotStack* neighbour) const {
    for (const SnapshotStack* stack : {this, neighbour}) {
        if (stack == nullptr || stack->empty()) continue;
        const std::shared_ptr<const LayerTable>& known = stack->entries_.back().layers;
        if (*known == layers) return known;
    }
    return std::make_shared<const LayerTable>(layers);
}

// With old {A,B,C,D} and above {A,C,D}, the prefix is 1 and the suffix 2, so B becomes the entry's
// own and the pieces read {0,1}, {OWN,1}, {1,2}. Entities are matched by pointer, so an equal copy
// counts as different.
void SnapshotStack::keep_difference(Entry& entry, const std::vector<EntityPtr>& above) {
    if (!entry.whole) return;
    const std::vector<EntityPtr>& old = *entry.whole;
    std::vector<Piece> pieces;
    std::vector<EntityPtr> own;
    const auto add = [&](std::size_t from, std::size_t count) {
        if (count == 0) return;
        // A piece grows while its entities keep coming from the same place.
        const bool grows = !pieces.empty() && (from == Piece::OWN ? pieces.back().from == Piece::OWN
                                                                  : pieces.back().from != Piece::OWN &&
                                                                        pieces.back().from + pieces.back().count == from);
        if (grows) {
            pieces.back().count += count;
        } else {
            pieces.push_back({from, count});
        }
    };
    // An edit changes one place of the list, or replaces entities where they
    // lie: what stays in front of and behind the change is found by walking in.
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < above.size() && old[prefix] == above[prefix]) ++prefix;
    // Bounded by what the prefix left over, so no entity is counted in both: old {A,A} against
    // above {A} gives prefix 1 and suffix 0, and the second A is kept as own.
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < above.size() - prefix &&
           old[old.size() - 1 - suffix] == above[above.size() - 1 - suffix])
        ++suffix;
    add(0, prefix);
    const std::size_t old_end = old.size() - suffix, above_end = above.size() - suffix;
    // In between, an entity is looked for where the one before it would put
    // it (replaced entities keep their places, dropped ones shift the rest by
    // one), else by its object among the entities in between above.
    std::vector<std::pair<const geom::Entity*, std::size_t>> sorted;
    // Sorts the middle of above once, on first use, so each further search is logarithmic instead
    // of a scan. Pairs order by pointer and then position, so searching with position 0 lands on
    // the lowest place of that object.
    const auto look_up = [&](const EntityPtr& e) -> std::size_t {
        if (sorted.empty()) {
            sorted.reserve(above_end - prefix);
            for (std::size_t j = prefix; j < above_end; ++j) sorted.emplace_back(above[j].get(), j);
            std::sort(sorted.begin(), sorted.end());
        }
        const auto hit = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(e.get(), std::size_t{0}));
        return hit != sorted.end() && hit->first == e.get() ? hit->second : Piece::OWN;
    };
    std::size_t next = prefix;
    for (std::size_t i = prefix; i < old_end; ++i) {
        std::size_t j = Piece::OWN;
        if (next < above_end && above[next] == old[i]) {
            j = next;
        } else if (next + 1 < above_end && above[next + 1] == old[i]) {
            // With old {A,B,C,D} and above {A,X,C,Y}, B is not found and next stays at 1; C then
            // matches here at 2, and next becomes 3.
            j = next + 1;
        } else if (prefix < above_end) {
            j = look_up(old[i]);
        }
        if (j == Piece::OWN) {
            add(Piece::OWN, 1);
            own.push_back(old[i]);
        } else {
            add(j, 1);
            next = j + 1;
        }
    }
    add(above_end, suffix);
    pieces.shrink_to_fit();
    own.shrink_to_fit();
    // The allocating work is done by now and these moves cannot throw, so a failure above leaves
    // the entry whole. The reset comes last because old refers to the list it destroys.
    entry.pieces = std::move(pieces);
    entry.own = std::move(own);
    entry.whole.reset();
}

void SnapshotStack::push_entry(Entry entry, const std::vector<EntityPtr>& entities) {
    // The entry that was newest becomes a difference only once the new one is
    // in; when the difference cannot be made, the new entry goes again.
    entries_.push_back(std::move(entry));
    if (entries_.size() < 2) return;
    try {
        // The list comes from the caller and not from the new entry, because a move entry holds
        // none.
        keep_difference(entries_[entries_.size() - 2], entities);
    } catch (...) {
        entries_.pop_back();
        throw;
    }
}

void SnapshotStack::push_back(const std::vector<EntityPtr>& entities, const LayerTable& layers,
                              const std::string& current_layer, const SnapshotStack* neighbour) {
    Entry entry;
    entry.whole = entities;
    entry.layers = shared_layers(layers, neighbour);
    entry.current_layer = current_layer;
    push_entry(std::move(entry), entities);
}

void SnapshotStack::push_move(EntityMove back, const std::vector<EntityPtr>& entities, const LayerTable& layers,
                              const std::string& current_layer, const SnapshotStack* neighbour) {
    Entry entry;
    entry.move = std::move(back);
    entry.layers = shared_layers(layers, neighbour);
    entry.current_layer = current_layer;
    push_entry(std::move(entry), entities);
}

// The pointer leads into the entry itself and dies with it, so a caller that goes on to pop must
// copy the move first.
const EntityMove* SnapshotStack::back_move() const {
    const Entry& entry = entries_.back();
    return entry.move ? &*entry.move : nullptr;
}

DrawingState SnapshotStack::back() const {
    const Entry& entry = entries_.back();
    return {entry.whole ? *entry.whole : std::vector<EntityPtr>{}, *entry.layers, entry.current_layer};
}

// Positions in the pieces are not checked here: newest must have the same length and order as the
// list the entry was compared with. After a move it may hold new objects, since only places count.
std::optional<std::vector<EntityPtr>> SnapshotStack::below(const std::vector<EntityPtr>& newest) const {
    if (entries_.size() < 2) return std::nullopt;
    const Entry& entry = entries_[entries_.size() - 2];  // never whole: it became a difference when pushed on
    if (entry.move) return std::nullopt;
    std::vector<EntityPtr> whole;
    std::size_t count = 0;
    for (const Piece& piece : entry.pieces) count += piece.count;
    whole.reserve(count);
    auto own = entry.own.begin();
    for (const Piece& piece : entry.pieces) {
        if (piece.from == Piece::OWN) {
            whole.insert(whole.end(), own, own + static_cast<std::ptrdiff_t>(piece.count));
            own += static_cast<std::ptrdiff_t>(piece.count);
        } else {
            const auto first = newest.begin() + static_cast<std::ptrdiff_t>(piece.from);
            whole.insert(whole.end(), first, first + static_cast<std::ptrdiff_t>(piece.count));
        }
    }
    return whole;
}

void SnapshotStack::pop_back_with(std::optional<std::vector<EntityPtr>> below_whole) noexcept {
    entries_.pop_back();
    if (!below_whole || entries_.empty() || entries_.back().move) return;
    Entry& entry = entries_.back();
    entry.whole = std::move(below_whole);
    entry.pieces.clear();
    entry.own.clear();
}

void SnapshotStack::pop_back() {
    if (entries_.back().move) {
        entries_.clear();
        return;
    }
    // The argument is evaluated first, so below() still reads the newest list before the entry is
    // removed.
    pop_back_with(below(*entries_.back().whole));
}

std::size_t SnapshotStack::stored_bytes(const SnapshotStack* neighbour) const {
    std::unordered_set<const void*> seen;
    std::size_t total = 0;
    // A stack passed as its own neighbour must not have its entries counted twice.
    for (const SnapshotStack* stack : {this, neighbour == this ? nullptr : neighbour}) {
        if (stack == nullptr) continue;
        for (const Entry& entry : stack->entries_) {
            total += sizeof(Entry) + entry.pieces.capacity() * sizeof(Piece) + entry.own.capacity() * sizeof(EntityPtr) +
                     heap_bytes(entry.current_layer);
            if (entry.whole) total += entry.whole->capacity() * sizeof(EntityPtr);
            if (entry.move) total += entry.move->positions.capacity() * sizeof(std::size_t);
            if (seen.insert(entry.layers.get()).second) total += bytes_of(*entry.layers);
        }
    }
    return total;
}

}  // namespace zorncad::document
