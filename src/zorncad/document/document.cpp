/*
 * Carries out the edits and layer questions of the open drawing. An edit saves an undo step
 * through checkpoint when asked to, changes entities, then calls changed, which runs the listeners
 * and throws only after the last of them has run. By then the edit is in place, so a ListenerError
 * does not mean it was undone. Entities are matched by id in remove, replace and the mapping form
 * of update_entities, and by object in the swap form. The questions read entities and layers and
 * change nothing.
 */
#include "zorncad/document/document.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity.h"

namespace zorncad::document {

void Document::changed() {
    std::string failures;
    int failed = 0;
    // A listener must not add to or remove from listeners, as that would invalidate this loop's
    // iterators.
    for (const auto& listener : listeners) {
        try {
            listener();
        } catch (const std::exception& error) {
            // failed++ yields the count before this failure, so the first message gets no
            // separator: "a", then "a; b".
            failures += (failed++ ? "; " : "") + std::string(error.what());
        } catch (...) {
            failures += (failed++ ? "; " : "") + std::string("unknown error");
        }
    }
    if (failed == 1) throw ListenerError("A change listener failed: " + failures);
    if (failed > 1) throw ListenerError(std::to_string(failed) + " change listeners failed: " + failures);
}

void Document::ensure_layer(std::string_view name) {
    if (!layers.contains(name)) layers.set(std::string(name), new_layer_record(name));
}

std::vector<EntityPtr> Document::add(const std::vector<EntityPtr>& ents, bool take_checkpoint) {
    std::vector<EntityPtr> added;
    if (std::none_of(ents.begin(), ents.end(), [](const EntityPtr& e) { return e != nullptr; })) return added;
    if (take_checkpoint) checkpoint();
    added.reserve(ents.size());
    // Grown once for a whole drawing, and still geometrically for one entity at a time.
    const std::size_t needed = entities.size() + ents.size();
    // Asking for needed alone could reallocate on every single add. With 100 entities at capacity
    // 100, one more asks for 200, and the next 99 adds find room.
    if (needed > entities.capacity()) entities.reserve(std::max(needed, 2 * entities.capacity()));
    // One pass, each entity read once: an opened drawing's do not fit in the
    // processor's caches. It holds long runs on one layer, whose table is asked once a run.
    const std::string* layer = nullptr;
    for (const EntityPtr& e : ents) {
        if (!e) continue;
        if (layer == nullptr || e->layer != *layer) {
            ensure_layer(e->layer);
            layer = &e->layer;
        }
        entities.push_back(e);
        added.push_back(e);
    }
    changed();
    return added;
}

namespace {

std::unordered_set<std::string> ids_of(const std::vector<EntityPtr>& ents) {
    std::unordered_set<std::string> ids;
    for (const EntityPtr& e : ents) {
        if (e) ids.insert(e->id);
    }
    return ids;
}

std::vector<EntityPtr> without_ids(const std::vector<EntityPtr>& ents, const std::unordered_set<std::string>& ids) {
    std::vector<EntityPtr> kept;
    kept.reserve(ents.size());
    // e is read without a null test: this runs on the drawing's own list, which must hold no null.
    for (const EntityPtr& e : ents) {
        if (!ids.contains(e->id)) kept.push_back(e);
    }
    return kept;
}

}  // namespace

void Document::remove(const std::vector<EntityPtr>& ents, bool take_checkpoint) {
    std::unordered_set<std::string> ids = ids_of(ents);
    // Only the given list is looked at: ids that are not in the drawing still take an undo step,
    // if asked for, and tell the listeners.
    if (ids.empty()) return;
    if (take_checkpoint) checkpoint();
    entities = without_ids(entities, ids);
    changed();
}

void Document::replace(const std::vector<EntityPtr>& old, const std::vector<EntityPtr>& fresh, bool take_checkpoint) {
    if (take_checkpoint) checkpoint();
    // The old ones go before the fresh are appended, so a fresh entity may carry the id of one it
    // replaces.
    entities = without_ids(entities, ids_of(old));
    for (const EntityPtr& e : fresh) {
        if (!e) continue;
        ensure_layer(e->layer);
        entities.push_back(e);
    }
    changed();
}

void Document::update_entities(const std::unordered_map<std::string, EntityPtr>& mapping, bool take_checkpoint) {
    // A null entity would end up in the drawing: refuse before changing anything.
    for (const auto& [id, e] : mapping) {
        if (!e) throw base::ValueError("No entity was given to take the place of '" + id + "'.");
    }
    if (take_checkpoint) checkpoint();
    std::vector<EntityPtr> updated;
    updated.reserve(entities.size());
    for (const EntityPtr& e : entities) {
        auto it = mapping.find(e->id);
        updated.push_back(it == mapping.end() ? e : it->second);
    }
    entities = std::move(updated);
    changed();
}

void Document::update_entities(const std::vector<std::pair<EntityPtr, EntityPtr>>& swaps, bool take_checkpoint) {
    for (const auto& [old, fresh] : swaps) {
        if (!fresh) throw base::ValueError("No entity was given to take the place of '" + (old ? old->id : "") + "'.");
    }
    std::vector<EntityPtr> updated;
    updated.reserve(entities.size());
    std::size_t next = 0;
    for (const EntityPtr& e : entities) {
        // next moves on only at a match. For a drawing A B C D, swaps for B and D are both used up
        // by the end of the walk; given as D, B, the walk matches D alone, next stays at 1, and
        // the map below takes over.
        if (next < swaps.size() && e == swaps[next].first) {
            updated.push_back(swaps[next++].second);
        } else {
            updated.push_back(e);
        }
    }
    if (next < swaps.size()) {
        // Not all in drawing order: find each entity by its object instead.
        std::unordered_map<const geom::Entity*, const EntityPtr*> by_object;
        by_object.reserve(swaps.size());
        for (const auto& [old, fresh] : swaps) by_object.emplace(old.get(), &fresh);
        for (std::size_t i = 0; i < entities.size(); ++i) {
            auto it = by_object.find(entities[i].get());
            updated[i] = it == by_object.end() ? entities[i] : *it->second;
        }
    }
    // Comes after the new list is built, so running out of memory there leaves drawing and history
    // untouched.
    if (take_checkpoint) checkpoint();
    entities = std::move(updated);
    changed();
}

bool Document::editable(const geom::Entity& e) const {
    const Layer* layer = layers.find(e.layer);
    return layer == nullptr || (layer->visible && !layer->locked);
}

bool Document::visible(const geom::Entity& e) const {
    const Layer* layer = layers.find(e.layer);
    return layer == nullptr || layer->visible;
}

std::vector<EntityPtr> Document::export_entities(const std::optional<std::vector<EntityPtr>>& only) const {
    // An empty list in only is still a list and exports nothing; just nullopt stands for the whole
    // drawing.
    const std::vector<EntityPtr>& source = only ? *only : entities;
    std::vector<EntityPtr> out;
    for (const EntityPtr& e : source) {
        const Layer* layer = layers.find(e->layer);
        if (layer == nullptr || (layer->exported && layer->visible)) out.push_back(e);
    }
    return out;
}

std::optional<geom::Box> Document::extents(const std::optional<std::vector<EntityPtr>>& ents) const {
    return extents_of(ents ? *ents : entities);
}

std::optional<geom::Box> extents_of(const std::vector<EntityPtr>& ents) {
    if (ents.empty()) return std::nullopt;
    const geom::Box box = geom::entities_bbox(ents);
    // An x0 left at infinity marks a box that no geometry has entered.
    if (box.x0 == std::numeric_limits<double>::infinity()) return std::nullopt;
    return box;
}

void Document::clear() {
    entities = {};
    layers = default_layer_table();
    current_layer = "CUT";
    undo_stack.clear();
    redo_stack.clear();
    modified = false;
    path.reset();
    source.reset();
    meta = nlohmann::ordered_json::object();
    // Last, so that listeners see the emptied state. No checkpoint was taken and both stacks are
    // empty, so a clear cannot be undone.
    changed();
}

}  // namespace zorncad::document
