// Copy, cut and paste inside the program: the clipboard is the canvas's list
// of entity records and never leaves the program.
#include <exception>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_record.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/edit_commands.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {

void EditCommands::edit_copy() {
    std::vector<nlohmann::ordered_json> records;
    for (const geom::EntityPtr& e : context_.canvas.selected()) records.push_back(e->to_dict());
    context_.canvas.clipboard = std::move(records);
    if (!context_.canvas.clipboard.empty())
        context_.log_line(QStringLiteral("Copied %1 object(s).").arg(context_.canvas.clipboard.size()));
}

void EditCommands::edit_cut() {
    edit_copy();
    frame_.delete_selection();
}

void EditCommands::edit_paste() {
    if (context_.canvas.clipboard.empty()) return;
    std::vector<geom::EntityPtr> fresh;
    for (const nlohmann::ordered_json& record : context_.canvas.clipboard) {
        try {
            if (geom::EntityPtr e = geom::entity_from_dict(record)) fresh.push_back(std::move(e));
        } catch (const std::exception&) {
            // A record that does not read back is left out; the others are pasted.
        }
    }
    if (fresh.empty()) return;
    context_.doc.add(fresh);
    select(fresh);
    const std::optional<geom::Box> box = context_.doc.extents(fresh);
    // Without a box there is no base point: the paste stays where it landed.
    if (!box || !start_move_) {
        context_.log_line(QStringLiteral("Pasted %1 object(s) in place.").arg(fresh.size()));
        return;
    }
    start_move_({box->x0, box->y0});
    context_.log_line(QStringLiteral("Pasted \u2014 click to place (Esc keeps it in place)."));
}

}  // namespace zorncad::commands
