/*
 * Binds the launcher commands and holds the steps they share. A generator command goes from the
 * table to gen, which records the action, opens the row's dialog and passes what was made to
 * place_new. Commands that work on a selection can take it from the filters here, which log a
 * message when nothing is left, and mark their results through select.
 */
#include "zorncad/launchers/launchers.h"

#include <utility>

#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"

namespace zorncad::launchers {

// context is moved from first, so canvas_ and doc_ are taken from context_; this relies on
// context_ being declared before them.
Launchers::Launchers(commands::Context context, dialogs::Prompter& prompter, QWidget* parent, MoveStart start_move)
    : context_(std::move(context)), canvas_(context_.canvas), doc_(context_.doc), prompter_(prompter), parent_(parent),
      start_move_(std::move(start_move)) {}

void Launchers::bind(commands::CommandTable& table) {
    using commands::plain;
    table[QStringLiteral("do_shape_wizard")] = plain([this] { do_shape_wizard(); });
    // Each command keeps a reference to its row, which works because launcher_rows() returns a
    // static table; a loop over copies would leave the references dangling.
    for (const LauncherRow& row : launcher_rows())
        table[row.command] = [this, &row](const QString& arg, bool) { gen(row, arg); };
    table[QStringLiteral("do_layered")] = plain([this] { do_layered(); });
    table[QStringLiteral("do_pattern_fill")] = plain([this] { do_pattern_fill(); });
    table[QStringLiteral("do_holes_along")] = plain([this] { do_holes_along(); });
    table[QStringLiteral("do_sequence")] = plain([this] { do_sequence(); });
    table[QStringLiteral("do_backer")] = plain([this] { do_backer(); });
}

void Launchers::gen(const LauncherRow& row, const QString& arg) {
    record(row.action);
    if (const std::optional<Made> made = row.open(canvas_, parent_, prompter_, arg)) place_new(made->ents, made->what);
}

void Launchers::record(actions::ActionId id) {
    if (context_.record_action) context_.record_action(id);
}

std::vector<geom::EntityPtr> Launchers::editable_selection() {
    std::vector<geom::EntityPtr> out;
    // Neighbours in a drawing mostly share a layer: its table is read once per run of them.
    const std::string* layer = nullptr;
    // The last answer is reused while the layer stays the same: layers A, A, B, A ask the document
    // three times. This holds only as long as editable() depends on nothing but the entity's
    // layer.
    bool editable = false;
    for (const geom::EntityPtr& e : canvas_.selected()) {
        if (layer == nullptr || e->layer != *layer) {
            layer = &e->layer;
            editable = doc_.editable(*e);
        }
        if (editable) out.push_back(e);
    }
    if (out.empty()) context_.log_line(QStringLiteral("Select an object first."));
    return out;
}

std::vector<geom::EntityPtr> Launchers::closed_selection(const QString& warning) {
    std::vector<geom::EntityPtr> closed;
    for (const geom::EntityPtr& e : editable_selection())
        if (e->is_closed()) closed.push_back(e);
    if (closed.empty()) context_.log_line(warning);
    return closed;
}

void Launchers::select(const std::vector<geom::EntityPtr>& ents) {
    std::vector<std::string> ids;
    ids.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) ids.push_back(e->id);
    canvas_.set_selection(ids);
}

}  // namespace zorncad::launchers
