/*
 * Connects the editing commands to their names and holds the helpers they share. bind() fills the
 * table from which the window runs them, and each entry calls back into this object, which must
 * therefore outlive the table. The commands use record() for Repeat Last and select() to leave
 * their results selected.
 */
#include "zorncad/commands/edit_commands.h"

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"

namespace zorncad::commands {

// The job is given the address of the canvas itself, to which the context only refers, so it stays
// valid once the parameter is gone.
EditCommands::EditCommands(Context context, dialogs::Prompter& prompter, SelectionCommands& frame, QWidget* parent,
                           MoveStart start_move)
    : reworking(&context.canvas), context_(std::move(context)), prompter_(prompter), frame_(frame), parent_(parent),
      start_move_(std::move(start_move)) {}

void EditCommands::bind(CommandTable& table) {
    const std::vector<std::pair<const char*, void (EditCommands::*)()>> plain_commands = {
        {"edit_copy", &EditCommands::edit_copy},
        {"edit_cut", &EditCommands::edit_cut},
        {"edit_paste", &EditCommands::edit_paste},
        {"do_join", &EditCommands::do_join},
        {"do_explode", &EditCommands::do_explode},
        {"do_reverse", &EditCommands::do_reverse},
        {"do_round_corners", &EditCommands::do_round_corners},
        {"do_union", &EditCommands::do_union},
        {"do_intersect", &EditCommands::do_intersect},
        {"do_offset_selection", &EditCommands::do_offset_selection},
        {"do_auto_bridge", &EditCommands::do_auto_bridge},
        {"do_array", &EditCommands::do_array},
        {"do_smooth", &EditCommands::do_smooth},
        {"do_trace", &EditCommands::do_trace},
        {"do_center_sheet", &EditCommands::do_center_sheet},
        {"do_to_origin", &EditCommands::do_to_origin},
    };
    for (const auto& command : plain_commands) {
        const auto run = command.second;  // a plain name: lambdas cannot capture structured bindings everywhere
        table[QString::fromLatin1(command.first)] = plain([this, run] { (this->*run)(); });
    }
    // These two need the action row's argument, which plain() would drop.
    table[QStringLiteral("do_align")] = [this](const QString& how, bool) { do_align(how); };
    table[QStringLiteral("do_distribute")] = [this](const QString& axis, bool) { do_distribute(axis); };
}

void EditCommands::record(actions::ActionId id) const {
    if (context_.record_action) context_.record_action(id);
}

// Selection goes by id, so commands put the entities into the document before they call this.
void EditCommands::select(const std::vector<geom::EntityPtr>& ents) const {
    std::vector<std::string> ids;
    ids.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
    context_.canvas.set_selection(ids);
}

}  // namespace zorncad::commands
