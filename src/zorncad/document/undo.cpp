// Undo and redo of the Document: states kept on two stacks (moves as their
// vectors), and the state's record as JSON text.
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/edit/curve_edit.h"
#include "zorncad/document/document.h"
#include "geom/entities/entity_record.h"
#include "geom/entities/entity_text.h"

namespace zorncad::document {

namespace {

using Json = nlohmann::ordered_json;

// Texts of the state being left, by id: an unchanged text lends its outlines
// to its rebuilt twin so that undo does not lay the text out again.
void hand_on_text_outlines(const std::vector<EntityPtr>& leaving, const std::vector<geom::MutableEntityPtr>& rebuilt) {
    std::unordered_map<std::string_view, const geom::Text*> texts;
    for (const EntityPtr& e : leaving) {
        if (const auto* text = e->as<geom::Text>()) texts.emplace(text->id, text);
    }
    if (texts.empty()) return;
    for (const geom::MutableEntityPtr& e : rebuilt) {
        auto* text = e->as<geom::Text>();
        if (text == nullptr) continue;
        auto it = texts.find(text->id);
        if (it != texts.end() && it->second->params == text->params) {
            text->set_cached_local(it->second->cached_local());
        }
    }
}

}  // namespace

std::string Document::snapshot() const {
    // Records are written one by one straight into the text rather than as one
    // tree: the text is the same, and a large drawing needs no second copy of
    // itself in memory. About 190 bytes per record is typical.
    std::string text;
    text.reserve(entities.size() * 192 + 1024);
    text += "{\"e\":[";
    // Text that is not valid UTF-8 (a layer name from a damaged file, say) is
    // written with replacement characters rather than making every edit fail.
    nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(text), ' ',
                                              nlohmann::detail::error_handler_t::replace);
    bool first = true;
    for (const EntityPtr& e : entities) {
        Json record = e->to_dict();
        record["id"] = e->id;
        if (!first) text += ',';
        first = false;
        writer.dump(record, false, false, 0);
    }
    text += "],\"l\":";
    writer.dump(layers.to_dict(), false, false, 0);
    text += ",\"cl\":";
    writer.dump(Json(current_layer), false, false, 0);
    text += '}';
    return text;
}

void Document::restore(std::string_view snap) {
    // Each entity record is read as soon as the parser has it and then
    // dropped, so a large drawing is never held twice as a JSON tree.
    std::vector<geom::MutableEntityPtr> rebuilt;
    std::string top_key;
    auto read_record = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) top_key = parsed.get<std::string>();
        if (event != Json::parse_event_t::object_end || depth != 2 || top_key != "e") return true;
        geom::MutableEntityPtr e = geom::entity_from_dict(parsed);
        if (!e) return false;
        if (auto id = parsed.find("id"); id != parsed.end()) {
            if (!id->is_string()) throw base::ValueError("An undo snapshot holds an entity id that is not text.");
            e->id = id->get<std::string>();
        }
        rebuilt.push_back(std::move(e));
        return false;
    };
    Json state = Json::parse(snap, read_record);
    if (!state.is_object() || !state.contains("e") || !state["e"].is_array()) {
        throw base::ValueError("An undo snapshot must be a mapping with a list of entities.");
    }
    LayerTable restored_layers = LayerTable::from_dict(state.at("l"));
    const Json& current = state.at("cl");
    if (!current.is_string()) throw base::ValueError("An undo snapshot's current layer must be text.");

    hand_on_text_outlines(entities, rebuilt);
    entities.assign(rebuilt.begin(), rebuilt.end());
    layers = std::move(restored_layers);
    current_layer = current.get<std::string>();
}

void Document::checkpoint() {
    undo_stack.push_back(entities, layers, current_layer, &redo_stack);
    if (undo_stack.size() > UNDO_LIMIT) undo_stack.pop_front();
    redo_stack.clear();
    modified = true;
}

void Document::step_history(SnapshotStack& from, SnapshotStack& to) {
    if (const EntityMove* back = from.back_move()) {
        // A move is undone by moving back: the entities from before it are kept nowhere.
        const EntityMove move = *back;
        DrawingState target = from.back();
        to.push_move({move.positions, {-move.d.x, -move.d.y}}, entities, layers, current_layer, &from);
        layers = std::move(target.layers);
        current_layer = std::move(target.current_layer);
        modified = true;
        apply_move(move, &from);
        return;
    }
    // Everything that can fail (taking memory) happens before the drawing
    // changes; what follows cannot fail.
    DrawingState target = from.back();
    std::optional<std::vector<EntityPtr>> below = from.below(target.entities);
    to.push_back(entities, layers, current_layer, &from);
    entities = std::move(target.entities);
    layers = std::move(target.layers);
    current_layer = std::move(target.current_layer);
    from.pop_back_with(std::move(below));
    modified = true;
    changed();
}

void Document::move_entities(EntityMove move) {
    if (entities.empty() || (move.d.x == 0.0 && move.d.y == 0.0)) return;
    for (std::size_t k = 0; k < move.positions.size(); ++k) {
        if (move.positions[k] >= entities.size() || (k > 0 && move.positions[k] <= move.positions[k - 1]))
            throw base::ValueError("A move names its positions out of order or beyond the drawing.");
    }
    if (move.positions.size() == entities.size()) move.positions.clear();  // everything, said once
    undo_stack.push_move({move.positions, {-move.d.x, -move.d.y}}, entities, layers, current_layer, &redo_stack);
    if (undo_stack.size() > UNDO_LIMIT) undo_stack.pop_front();
    redo_stack.clear();
    modified = true;
    apply_move(move, nullptr);
}

void Document::apply_move(const EntityMove& move, SnapshotStack* stepped_from) {
    for (const auto& listener : before_move) {
        try {
            listener(move);
        } catch (...) {
            // It keeps what it holds: the move costs more memory, nothing else.
        }
    }
    const geom::Affine M = geom::Affine::translate(move.d.x, move.d.y);
    const auto move_one = [&](std::size_t i) {
        geom::MutableEntityPtr image = entities[i]->transformed(M);
        geom::take_identity(*image, *entities[i]);
        entities[i] = std::move(image);  // the entity from before goes now, unless held elsewhere
    };
    try {
        last_move_ = move;
        if (move.positions.empty()) {
            for (std::size_t i = 0; i < entities.size(); ++i) move_one(i);
        } else {
            for (std::size_t i : move.positions) move_one(i);
        }
        if (stepped_from != nullptr) stepped_from->pop_back_with(stepped_from->below(entities));
    } catch (...) {
        last_move_.reset();
        // Out of memory part of the way: some entities may have moved, the
        // others not, and no step of the history leads from this drawing to
        // where it was.
        undo_stack.clear();
        redo_stack.clear();
        try {
            changed();
        } catch (...) {
        }
        throw;
    }
    struct Forget {
        std::optional<EntityMove>& move;
        ~Forget() { move.reset(); }
    } forget{last_move_};
    changed();
}

bool Document::undo() {
    if (undo_stack.empty()) return false;
    step_history(undo_stack, redo_stack);
    return true;
}

bool Document::redo() {
    if (redo_stack.empty()) return false;
    step_history(redo_stack, undo_stack);
    return true;
}

}  // namespace zorncad::document
