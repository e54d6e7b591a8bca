#include "zorncad/docks/layer_edits.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "geom/entities/entity.h"

namespace zorncad::docks {
namespace {

// Copies of `ents` under their own ids, on the layer `name`.
std::unordered_map<std::string, geom::EntityPtr> relayered(const std::vector<geom::EntityPtr>& ents,
                                                           const std::string& name) {
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    for (const geom::EntityPtr& e : ents) {
        geom::MutableEntityPtr fresh = e->copy();
        fresh->id = e->id;
        fresh->layer = name;
        mapping[e->id] = std::move(fresh);
    }
    return mapping;
}

}  // namespace

std::optional<std::string> usable_layer_name(const document::Document& doc, const QString& typed) {
    const std::string name = typed.trimmed().toStdString();
    if (name.empty() || doc.layers.contains(name)) return std::nullopt;
    return name;
}

void add_layer(document::Document& doc, const std::string& name) {
    doc.checkpoint();
    document::Layer record;
    record.color = std::string(LAYER_COLORS[doc.layers.size() % LAYER_COLORS.size()]);
    doc.layers.set(name, record);
    doc.current_layer = name;
    doc.changed();
}

void rename_layer(document::Document& doc, const std::string& old_name, const std::string& new_name) {
    doc.checkpoint();
    document::LayerTable renamed;
    for (const auto& [name, record] : doc.layers) renamed.set(name == old_name ? new_name : name, record);
    doc.layers = std::move(renamed);
    if (doc.current_layer == old_name) doc.current_layer = new_name;
    std::vector<geom::EntityPtr> moving;
    for (const geom::EntityPtr& e : doc.entities)
        if (e->layer == old_name) moving.push_back(e);
    doc.update_entities(relayered(moving, new_name), false);
}

std::size_t entities_on(const document::Document& doc, const std::string& name) {
    return static_cast<std::size_t>(std::count_if(doc.entities.begin(), doc.entities.end(),
                                                  [&](const geom::EntityPtr& e) { return e->layer == name; }));
}

bool delete_layer(document::Document& doc, const std::string& name) {
    if (doc.layers.size() <= 1 || !doc.layers.contains(name)) return false;
    doc.checkpoint();
    std::vector<geom::EntityPtr> kept;
    kept.reserve(doc.entities.size());
    for (const geom::EntityPtr& e : doc.entities)
        if (e->layer != name) kept.push_back(e);
    doc.entities = std::move(kept);
    doc.layers.erase(name);
    if (doc.current_layer == name) doc.current_layer = doc.layers.begin()->first;
    doc.changed();
    return true;
}

void move_to_layer(document::Document& doc, const std::vector<geom::EntityPtr>& ents, const std::string& name) {
    doc.update_entities(relayered(ents, name));
}

}  // namespace zorncad::docks
