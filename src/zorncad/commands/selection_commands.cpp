#include "zorncad/commands/selection_commands.h"

#include <utility>

#include "geom/edit/curve_edit.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {

SelectionCommands::SelectionCommands(Context context) : context_(std::move(context)) {}

void SelectionCommands::bind(CommandTable& table) {
    table[QStringLiteral("undo")] = plain([this] { undo(); });
    table[QStringLiteral("redo")] = plain([this] { redo(); });
    table[QStringLiteral("delete_selection")] = plain([this] { delete_selection(); });
}

std::vector<geom::EntityPtr> SelectionCommands::editable_selection() const {
    std::vector<geom::EntityPtr> out;
    for (const geom::EntityPtr& e : context_.canvas.selected())
        if (context_.doc.editable(*e)) out.push_back(e);
    return out;
}

std::optional<std::vector<geom::EntityPtr>> SelectionCommands::sel_or_warn(int n) const {
    std::vector<geom::EntityPtr> ents = editable_selection();
    if (static_cast<long long>(ents.size()) >= n) return ents;
    context_.log_line(n == 1 ? QStringLiteral("Select an object first.")
                             : QStringLiteral("Select at least %1 objects first.").arg(n));
    return std::nullopt;
}

void SelectionCommands::transform_selection(const geom::Affine& M, const QString&, bool copy) {
    if (!copy && M.is_translation()) {
        move_selection({M.e, M.f});
        return;
    }
    const std::vector<geom::EntityPtr> ents = editable_selection();
    if (ents.empty()) return;
    if (copy) {
        std::vector<geom::EntityPtr> copies;
        copies.reserve(ents.size());
        for (const geom::EntityPtr& e : ents) {
            geom::MutableEntityPtr image = e->transformed(M);
            geom::take_identity(*image, *e);
            image->id = geom::new_id();
            copies.push_back(std::move(image));
        }
        context_.doc.add(copies);
        return;
    }
    std::vector<std::pair<geom::EntityPtr, geom::EntityPtr>> swaps;
    swaps.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) {
        geom::MutableEntityPtr image = e->transformed(M);
        geom::take_identity(*image, *e);
        swaps.emplace_back(e, std::move(image));
    }
    context_.doc.update_entities(swaps);
}

void SelectionCommands::move_selection(geom::Pt d) {
    // By position: the undo step keeps the vector, and nothing here holds on
    // to the entities from before the move.
    const document::Document& doc = context_.doc;
    const std::shared_ptr<const std::vector<bool>> chosen = context_.canvas.selected_positions();
    document::EntityMove move{{}, d};
    for (std::size_t i = 0; i < chosen->size() && i < doc.entities.size(); ++i)
        if ((*chosen)[i] && doc.editable(*doc.entities[i])) move.positions.push_back(i);
    if (!move.positions.empty()) context_.doc.move_entities(std::move(move));
}

void SelectionCommands::delete_selection() {
    const std::vector<geom::EntityPtr> ents = context_.canvas.selected();
    if (ents.empty()) return;
    context_.doc.remove(ents);
    context_.log_line(QStringLiteral("Deleted %1 object(s).").arg(ents.size()));
}

void SelectionCommands::undo() {
    if (context_.canvas.tool) context_.canvas.cancel();
    context_.log_line(context_.doc.undo() ? QStringLiteral("Undo") : QStringLiteral("Nothing to undo."));
}

void SelectionCommands::redo() {
    context_.log_line(context_.doc.redo() ? QStringLiteral("Redo") : QStringLiteral("Nothing to redo."));
}

}  // namespace zorncad::commands
