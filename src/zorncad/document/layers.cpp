/*
 * Stores layer records by name and converts them to and from JSON. LayerTable keeps the records in
 * rows_ in insertion order and maps each name to its row number in index_; set and erase must keep
 * the two in step, or find returns the wrong record. Reading checks the type of each value it uses
 * and throws ValueError on a mismatch, while a missing key gets a default.
 */
#include "zorncad/document/layers.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace zorncad::document {

namespace {

// A missing key gives the fallback, but one that is present must be true or false: 1, "true" and
// null all throw.
bool flag_of(const nlohmann::ordered_json& d, const char* key, bool fallback) {
    auto it = d.find(key);
    if (it == d.end()) return fallback;
    if (!it->is_boolean()) {
        throw base::ValueError(std::string("Layer record key \"") + key + "\" must be a boolean.");
    }
    return it->get<bool>();
}

}  // namespace

nlohmann::ordered_json Layer::to_dict() const {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["color"] = color;
    d["visible"] = visible;
    d["locked"] = locked;
    d["export"] = exported;
    return d;
}

Layer Layer::from_dict(const nlohmann::ordered_json& d) {
    if (!d.is_object()) throw base::ValueError("A layer record must be a mapping.");
    Layer layer;
    if (auto it = d.find("color"); it != d.end()) {
        if (!it->is_string()) throw base::ValueError("Layer record key \"color\" must be text.");
        layer.color = it->get<std::string>();
    }
    layer.visible = flag_of(d, "visible", true);
    layer.locked = flag_of(d, "locked", false);
    layer.exported = flag_of(d, "export", true);
    return layer;
}

// The result points into rows_, so it must not be kept across an erase or a set that adds a row.
const Layer* LayerTable::find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &rows_[it->second].second;
}

Layer* LayerTable::find(std::string_view name) { return const_cast<Layer*>(std::as_const(*this).find(name)); }

Layer& LayerTable::set(std::string name, Layer layer) {
    if (Layer* existing = find(name)) return *existing = std::move(layer);
    // The row number is taken before the append, and name is copied here before the next line
    // moves it away.
    index_.emplace(name, rows_.size());
    rows_.emplace_back(std::move(name), std::move(layer));
    return rows_.back().second;
}

bool LayerTable::erase(std::string_view name) {
    const auto it = index_.find(name);
    if (it == index_.end()) return false;
    const std::size_t row = it->second;
    index_.erase(it);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    // Rows behind the erased one have moved up by one: with A, B, C at 0, 1, 2, erasing B leaves C
    // at 1.
    for (auto& [other, at] : index_)
        if (at > row) --at;
    return true;
}

nlohmann::ordered_json LayerTable::to_dict() const {
    using Json = nlohmann::ordered_json;
    Json d = Json::object();
    // The names are unique: the members are appended as the list they are
    // (ordered_map's own insert scans that list for every name).
    auto& members = static_cast<Json::object_t::Container&>(d.get_ref<Json::object_t&>());
    members.reserve(rows_.size());
    for (const auto& [name, layer] : rows_) members.emplace_back(name, layer.to_dict());
    return d;
}

LayerTable LayerTable::from_dict(const nlohmann::ordered_json& d) {
    if (!d.is_object()) throw base::ValueError("The layer table must be a mapping.");
    LayerTable table;
    for (const auto& [name, record] : d.items()) table.set(name, Layer::from_dict(record));
    return table;
}

LayerTable default_layer_table() {
    LayerTable table;
    for (const auto& [name, layer] : DEFAULT_LAYERS) table.set(std::string(name), layer);
    return table;
}

Layer new_layer_record(std::string_view name) {
    for (const auto& [default_name, layer] : DEFAULT_LAYERS) {
        if (default_name == name) return layer;
    }
    Layer layer;
    // A name outside the defaults is exported unless NO_EXPORT_LAYERS lists it.
    layer.exported = std::find(NO_EXPORT_LAYERS.begin(), NO_EXPORT_LAYERS.end(), name) == NO_EXPORT_LAYERS.end();
    return layer;
}

}  // namespace zorncad::document
