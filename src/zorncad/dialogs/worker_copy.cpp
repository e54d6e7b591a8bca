#include "zorncad/dialogs/worker_copy.h"

#include <unordered_map>

#include "geom/entities/entity_text.h"

namespace zorncad::dialogs {

std::vector<geom::EntityPtr> worker_copy(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> copy;
    copy.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) {
        if (!e->is<geom::Text>()) {
            copy.push_back(e);
            continue;
        }
        geom::MutableEntityPtr text = e->copy();
        text->id = e->id;
        copy.push_back(std::move(text));
    }
    return copy;
}

std::shared_ptr<const document::Document> worker_copy(const document::Document& doc) {
    auto copy = std::make_shared<document::Document>();
    copy->units = doc.units;
    copy->sheet = doc.sheet;
    copy->layers = doc.layers;
    copy->current_layer = doc.current_layer;
    copy->path = doc.path;
    copy->meta = doc.meta;
    copy->entities = worker_copy(doc.entities);
    return copy;
}

std::vector<geom::EntityPtr> with_originals(std::vector<geom::EntityPtr> made, const std::vector<geom::EntityPtr>& original,
                                            const std::vector<geom::EntityPtr>& copy) {
    std::unordered_map<const geom::Entity*, const geom::EntityPtr*> back;
    for (std::size_t i = 0; i < copy.size() && i < original.size(); ++i)
        if (copy[i] != original[i]) back.emplace(copy[i].get(), &original[i]);
    if (back.empty()) return made;
    for (geom::EntityPtr& e : made)
        if (const auto found = back.find(e.get()); found != back.end()) e = *found->second;
    return made;
}

}  // namespace zorncad::dialogs
