// The two-layer sign backer: a plate behind the selected top layer, on a
// layer of its own, with rivet holes through both.
#include <QLineEdit>

#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/signs/ui/backer_dialog.h"
#include "zorncad/launchers/launchers.h"

namespace zorncad::launchers {

// The action is recorded before the selection is checked, so Repeat Last comes back here even
// after a cancelled dialog or an unsuitable selection.
void Launchers::do_backer() {
    record(actions::ActionId::SignBacker);
    std::vector<geom::EntityPtr> top;
    for (const geom::EntityPtr& e : editable_selection())
        if (e->is_closed()) top.push_back(e);
    if (top.empty()) {
        context_.log_line(QStringLiteral("Select the TOP layer of the sign (plate, letters, art) first."));
        return;
    }
    // The list is moved into the dialog, so top must not be read after this line.
    generators::signs::ui::BackerDialog dialog(canvas_, std::move(top), parent_);
    if (!prompter_.run_dialog(dialog) || dialog.backer.empty()) return;
    dialog.save();
    const std::string layer = dialog.layer_name();
    // A layer that already has this name is kept as it is, colour included.
    if (!doc_.layers.contains(layer)) {
        doc_.checkpoint();
        document::Layer record;
        record.color = "#c46bff";  // apart from the cut layers at a glance
        doc_.layers.set(layer, record);
    }
    std::vector<geom::EntityPtr> plate;
    for (const geom::EntityPtr& e : dialog.backer) {
        // The layer is set on a copy, which leaves the dialog's own entities unchanged.
        geom::MutableEntityPtr moved = e->copy();
        moved->layer = layer;
        plate.push_back(std::move(moved));
    }
    // Plate and holes go into the document in one call. The holes are passed on as the dialog made
    // them, without the backer layer being set on them here.
    std::vector<geom::EntityPtr> added = plate;
    added.insert(added.end(), dialog.top_holes.begin(), dialog.top_holes.end());
    doc_.add(added);
    // Leaves the new holes in the top layer out of the selection.
    select(plate);
    context_.log_line(QStringLiteral("Backer plate made on layer ") + QString::fromStdString(layer) +
                      QStringLiteral(" with ") + QString::number(dialog.top_holes.size()) +
                      QStringLiteral(" matching rivet holes."));
}

}  // namespace zorncad::launchers
