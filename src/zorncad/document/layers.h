#pragma once
// The drawing's layer table: an ordered table from layer name to layer record.
// Defaults first in their fixed order, then every further layer in the order
// it was created; snapshots and the native file keep this order.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorncad::document {

struct Layer {
    std::string color = "#ffffff";  // "#" and six hex digits
    bool visible = true;            // only visible layers are edited or exported
    bool locked = false;            // entities of a locked layer are not edited
    bool exported = true;           // the record key is "export"

    // {"color", "visible", "locked", "export"} in that order.
    nlohmann::ordered_json to_dict() const;
    // Reads a layer record from outside data. Missing keys read as the
    // defaults above; a value of the wrong type is a ValueError naming the key.
    static Layer from_dict(const nlohmann::ordered_json& d);

    friend bool operator==(const Layer&, const Layer&) = default;
};

class LayerTable {
public:
    using Row = std::pair<std::string, Layer>;

    const Layer* find(std::string_view name) const;
    Layer* find(std::string_view name);
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // Sets the record of `name`; a new name goes to the end of the table.
    Layer& set(std::string name, Layer layer);
    // Removes `name`; false when there is no such layer.
    bool erase(std::string_view name);

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // Rows in table order; a record changes through find() or set(), never its name.
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }

    // An object from layer name to layer record, in table order.
    nlohmann::ordered_json to_dict() const;
    // Reads such an object; ValueError when it is not a mapping of layer records.
    static LayerTable from_dict(const nlohmann::ordered_json& d);

    friend bool operator==(const LayerTable& a, const LayerTable& b) { return a.rows_ == b.rows_; }

private:
    // Finds names by hash, so a table of many layers builds in linear time.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<Row> rows_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;  // name -> row
};

// The layers of a new document, in this order.
inline const std::array<std::pair<std::string_view, Layer>, 5> DEFAULT_LAYERS{{
    {"CUT", {"#ffb23f", true, false, true}},
    {"MARK", {"#45c8ff", true, false, true}},
    {"DRILL", {"#e8c547", true, false, true}},
    {"REFERENCE", {"#8a93a6", true, false, false}},
    {"DIMS", {"#ffd27a", true, false, false}},
}};

// Layers of these names are created with export off.
inline constexpr std::array<std::string_view, 2> NO_EXPORT_LAYERS{"REFERENCE", "DIMS"};

// A fresh table of the default layers.
LayerTable default_layer_table();

// The record a layer gets when an entity arrives on a name missing from the
// table: a default layer's own record, else white, visible, unlocked and
// exported unless the name is in NO_EXPORT_LAYERS.
Layer new_layer_record(std::string_view name);

}  // namespace zorncad::document
