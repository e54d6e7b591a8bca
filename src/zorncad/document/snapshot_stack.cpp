#include "zorncad/document/snapshot_stack.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zorncad::document {

namespace {

using geom::EntityPtr;

// An entity ends a run when the low bits of its address hash are zero, so runs
// hold 256 entities on average: a balance between the list of runs that every
// state keeps and the run that every edit copies. A run that reaches the
// longest length ends there whatever its entities say.
constexpr std::uint64_t RUN_END_MASK = 255;
constexpr std::size_t LONGEST_RUN = 4096;

// A well-mixed 64-bit value of an address (the splitmix64 finaliser).
std::uint64_t mixed(const void* address) {
    std::uint64_t z = reinterpret_cast<std::uintptr_t>(address);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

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

void SnapshotStack::push_back(const std::vector<EntityPtr>& entities, const LayerTable& layers,
                              const std::string& current_layer, const SnapshotStack* neighbour) {
    // The newest states on hand: whatever of theirs is unchanged is shared.
    std::vector<const Snapshot*> known;
    if (!snapshots_.empty()) known.push_back(&snapshots_.back());
    if (neighbour != nullptr && neighbour != this && !neighbour->empty()) {
        known.push_back(&neighbour->snapshots_.back());
    }
    std::unordered_multimap<std::uint64_t, const RunPtr*> known_runs;
    for (const Snapshot* state : known) {
        for (const RunPtr& run : state->runs) known_runs.emplace(run->hash, &run);
    }
    auto shared_or_new = [&](std::size_t first, std::size_t last, std::uint64_t hash) {
        auto [match, end] = known_runs.equal_range(hash);
        for (; match != end; ++match) {
            const RunPtr& run = *match->second;
            if (std::equal(run->entities.begin(), run->entities.end(), entities.begin() + first,
                           entities.begin() + last)) {
                return run;
            }
        }
        return std::make_shared<const Run>(
            Run{hash, std::vector<EntityPtr>(entities.begin() + first, entities.begin() + last)});
    };

    Snapshot snapshot;
    snapshot.runs.reserve(entities.size() / (RUN_END_MASK + 1) + 1);
    std::size_t first = 0;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const std::uint64_t entity_hash = mixed(entities[i].get());
        hash = (hash ^ entity_hash) * 0x100000001b3ull;
        const std::size_t length = i + 1 - first;
        if ((entity_hash & RUN_END_MASK) == 0 || length == LONGEST_RUN || i + 1 == entities.size()) {
            snapshot.runs.push_back(shared_or_new(first, i + 1, hash));
            first = i + 1;
            hash = 0xcbf29ce484222325ull;
        }
    }
    snapshot.runs.shrink_to_fit();
    for (const Snapshot* state : known) {
        if (*state->layers == layers) snapshot.layers = state->layers;
    }
    if (!snapshot.layers) snapshot.layers = std::make_shared<const LayerTable>(layers);
    snapshot.current_layer = current_layer;
    snapshots_.push_back(std::move(snapshot));
}

DrawingState SnapshotStack::back() const {
    const Snapshot& snapshot = snapshots_.back();
    DrawingState state{{}, *snapshot.layers, snapshot.current_layer};
    std::size_t count = 0;
    for (const RunPtr& run : snapshot.runs) count += run->entities.size();
    state.entities.reserve(count);
    for (const RunPtr& run : snapshot.runs) {
        state.entities.insert(state.entities.end(), run->entities.begin(), run->entities.end());
    }
    return state;
}

std::size_t SnapshotStack::stored_bytes(const SnapshotStack* neighbour) const {
    std::unordered_set<const void*> seen;
    std::size_t total = 0;
    for (const SnapshotStack* stack : {this, neighbour == this ? nullptr : neighbour}) {
        if (stack == nullptr) continue;
        for (const Snapshot& snapshot : stack->snapshots_) {
            total += sizeof(Snapshot) + snapshot.runs.capacity() * sizeof(RunPtr) + heap_bytes(snapshot.current_layer);
            for (const RunPtr& run : snapshot.runs) {
                if (seen.insert(run.get()).second) {
                    total += sizeof(Run) + run->entities.capacity() * sizeof(EntityPtr);
                }
            }
            if (seen.insert(snapshot.layers.get()).second) total += bytes_of(*snapshot.layers);
        }
    }
    return total;
}

}  // namespace zorncad::document
