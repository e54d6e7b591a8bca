// The shape wizard: the shape placed with the mouse, or with its lower-left
// corner at the typed X, Y.
#include <QDoubleSpinBox>
#include <QRadioButton>

#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/generators/shapes/ui/shape_wizard_dialog.h"
#include "zorncad/launchers/launchers.h"

namespace zorncad::launchers {

void Launchers::do_shape_wizard() {
    record(actions::ActionId::ShapeWizard);
    generators::shapes::ui::ShapeWizardDialog dialog(canvas_, parent_);
    if (!prompter_.run_dialog(dialog)) return;
    // Remembered even when the values build no shape.
    dialog.save();
    const std::vector<geom::EntityPtr> shape = dialog.entities();
    if (shape.empty()) return;
    const double u = canvas_.ufac();
    if (!dialog.place_xy->isChecked()) {
        hang_on_cursor(shape);
        context_.log_line(dialog.kind() +
                          QStringLiteral(" \u2014 click to place (snaps work; Esc leaves it where it is)."));
        return;
    }
    const std::vector<geom::EntityPtr> placed =
        doc_.add(moved_copies(shape, dialog.px->value() * u, dialog.py->value() * u));
    select(placed);
    context_.log_line(dialog.kind() + QStringLiteral(" ") + QString::fromStdString(canvas_.fmt(dialog.W->value() * u)) +
                      QStringLiteral(" x ") + QString::fromStdString(canvas_.fmt(dialog.H->value() * u)) +
                      QStringLiteral(" inserted."));
}

}  // namespace zorncad::launchers
