/*
 * Sets the cut side of the selected entities by swapping in changed copies. The bound command
 * passes the side from its action row to set_cut, which checks it against the label table,
 * collects the copies by id and hands them to the document in one update.
 */
#include "zorncad/commands/cut_side_commands.h"

#include <unordered_map>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"

namespace zorncad::commands {
namespace {

// How the history names each side.
const std::unordered_map<std::string, QString>& side_labels() {
    // Also the list of accepted sides: set_cut refuses a side that has no row here.
    static const std::unordered_map<std::string, QString> labels{
        {"inside", QStringLiteral("INSIDE (red)")},
        {"outside", QStringLiteral("OUTSIDE (blue)")},
        {"online", QStringLiteral("ON LINE (green)")},
        {"auto", QStringLiteral("AUTO")},
    };
    return labels;
}

}  // namespace

CutSideCommands::CutSideCommands(Context context) : context_(std::move(context)) {}

void CutSideCommands::bind(CommandTable& table) {
    table[QStringLiteral("set_cut")] = [this](const QString& side, bool) { set_cut(side.toStdString()); };
}

void CutSideCommands::set_cut(const std::string& side) {
    const auto label = side_labels().find(side);
    if (label == side_labels().end()) throw base::ValueError("Unknown cut side: '" + side + "'");
    std::unordered_map<std::string, geom::EntityPtr> mapping;
    std::size_t count = 0;
    for (const geom::EntityPtr& e : context_.canvas.selected()) {
        if (!context_.doc.editable(*e)) continue;
        // Entities are shared as const, so the change is made on a copy. It must carry the
        // original's id, which is also its key in the update.
        geom::MutableEntityPtr fresh = e->copy();
        fresh->id = e->id;
        fresh->cut = side;
        mapping[e->id] = std::move(fresh);
        ++count;
    }
    if (count == 0) {
        context_.log_line(QStringLiteral("Select an object first."));
        return;
    }
    context_.doc.update_entities(mapping);
    context_.log_line(QStringLiteral("Cut side \u2192 ") + label->second + QStringLiteral(" for ") +
                      QString::number(count) + QStringLiteral(" object(s)."));
}

}  // namespace zorncad::commands
