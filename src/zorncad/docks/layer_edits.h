#pragma once
// The layer changes the Layers dock makes to a drawing, each one undo step
// that ends by telling the document's listeners. Entities never change in
// place: an entity that moves to another layer, or whose layer is renamed,
// is replaced by a copy under the same id.
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zorncad/document/document.h"

namespace zorncad::docks {

// The colours new layers take in turn: the entry at (layers before) mod 6.
inline constexpr std::array<std::string_view, 6> LAYER_COLORS{"#ff6b6b", "#8cff6b", "#c46bff",
                                                              "#ffe66b", "#6bffd9", "#ff6bd1"};

// A typed layer name stripped of white space at both ends; nothing when that
// leaves it empty or a layer of that name exists (compared exactly).
std::optional<std::string> usable_layer_name(const document::Document& doc, const QString& typed);

// Adds the layer at the end of the table with the next cycle colour,
// visible, unlocked and exported, and makes it the current layer.
void add_layer(document::Document& doc, const std::string& name);

// Renames `old_name` in place (same record, same row) and moves its
// entities and the current layer along.
void rename_layer(document::Document& doc, const std::string& old_name, const std::string& new_name);

// How many entities lie on the layer, whatever its flags.
std::size_t entities_on(const document::Document& doc, const std::string& name);

// Removes the layer and its entities; the first remaining layer becomes
// current when it was. False, and nothing changed, for the only layer.
bool delete_layer(document::Document& doc, const std::string& name);

// Puts every entity of `ents` on the layer `name`, under its own id.
void move_to_layer(document::Document& doc, const std::vector<geom::EntityPtr>& ents, const std::string& name);

}  // namespace zorncad::docks
