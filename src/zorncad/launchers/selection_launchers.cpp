// The launchers that work on the selection: pattern fill and holes along an
// edge add holes beside the selected shapes; numbered copies replace the
// selected tag by its copies.
#include <QSpinBox>
#include <algorithm>

#include "geom/entities/entity_text.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/parts/ui/pattern_fill_dialog.h"
#include "zorncad/generators/paths/ui/holes_along_dialog.h"
#include "zorncad/generators/paths/ui/sequence_dialog.h"
#include "zorncad/launchers/launchers.h"

namespace zorncad::launchers {

template <class Dialog>
void Launchers::add_holes(actions::ActionId id, const QString& warning, const QString& done) {
    record(id);
    const std::vector<geom::EntityPtr> shapes = closed_selection(warning);
    if (shapes.empty()) return;
    Dialog dialog(canvas_, shapes, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.holes.empty()) return;
    dialog.save();
    // The selected shapes stay as they are, and stay selected.
    context_.log_line(done.arg(doc_.add(dialog.holes).size()));
}

void Launchers::do_pattern_fill() {
    add_holes<generators::parts::ui::PatternFillDialog>(
        actions::ActionId::PatternFill, QStringLiteral("Select the closed shape(s) to fill with holes."),
        QStringLiteral("Pattern fill: %1 holes added."));
}

void Launchers::do_holes_along() {
    add_holes<generators::paths::ui::HolesAlongDialog>(
        actions::ActionId::HolesAlongEdge, QStringLiteral("Select the closed shape(s) to put holes around."),
        QStringLiteral("Added %1 holes along the edge."));
}

void Launchers::do_sequence() {
    record(actions::ActionId::NumberedCopies);
    const std::vector<geom::EntityPtr> tag = editable_selection();
    if (tag.empty()) {
        context_.log_line(QStringLiteral("Select the tag (outline + text with ###) to copy."));
        return;
    }
    if (std::none_of(tag.begin(), tag.end(), [](const geom::EntityPtr& e) { return e->is<geom::Text>(); })) {
        context_.log_line(QStringLiteral("The selection needs a Text object (use ### where the number goes)."));
        return;
    }
    generators::paths::ui::SequenceDialog dialog(canvas_, tag, parent_);
    if (!prompter_.run_dialog(dialog) || dialog.result.empty()) return;
    dialog.save();
    // Copy 0 stands where the tag stood: the tag becomes the first numbered one.
    doc_.replace(tag, dialog.result);
    select(dialog.result);
    context_.log_line(QStringLiteral("Made %1 numbered copies.").arg(dialog.count->value()));
}

}  // namespace zorncad::launchers
