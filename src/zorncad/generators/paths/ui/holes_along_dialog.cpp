/*
 * Keeps a preview and the list `holes` in step with the fields for placing holes along the edges
 * of given shapes. Every field change runs refresh, which hands a snapshot of the values to the
 * preview worker. The job places the holes and draws a picture, and the function it returns puts
 * both into the dialog; an error goes to show_failure instead, which empties the list. accept
 * waits for outstanding work before closing. Fields show display units, and ufac_ turns their
 * lengths into inches for placing and saving.
 */
#include "zorncad/generators/paths/ui/holes_along_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/generators/common/path_holes.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::paths::ui {

// Members are initialised in the order the class declares them, so work_shapes_ can be built from
// `ents`. It must not read `shapes`, which has been moved from by then.
HolesAlongDialog::HolesAlongDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> shapes, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(std::move(shapes)), ufac_(canvas.ufac()),
      work_shapes_(dialogs::worker_copy(ents)) {
    setWindowTitle(QStringLiteral("Holes Along Edge (rivets / mounting)"));
    resize(820, 480);
    const platform::Settings s;
    const QString unit = QString::fromUtf8(cv.display_unit());
    const double k = 1.0 / ufac_;
    // Only the stored value is converted from inches; the limits and the step apply to the number
    // as displayed. With millimetres shown, 0.25 in appears as 6.35.
    auto length = [&](const char* key, double inches, double lo, double hi, int dec, double step) {
        return dialogs::dspin(platform::stored_float(s, QString::fromLatin1(key), inches) * k, lo, hi, dec, step, unit);
    };
    dia = length("ha_dia", 0.25, 0.01, 50, 4, 0.03125);
    inset = length("ha_inset", 0.5, 0, 100, 4, 0.0625);
    by_count = new QCheckBox(QStringLiteral("Exact number of holes"));
    by_count->setChecked(platform::stored_flag(s, QStringLiteral("ha_bycount"), false));
    count = new QSpinBox;
    count->setRange(1, 5000);
    count->setValue(platform::stored_int(s, QStringLiteral("ha_count"), 8));
    space = length("ha_space", 4.0, 0.1, 1000, 3, 0.5);
    web = length("ha_web", 0.1, 0, 10, 4, 0.03125);
    info = new QLabel;

    auto* panel = new QWidget;
    panel->setFixedWidth(340);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Hole diameter"), dia);
    form->addRow(QStringLiteral("Inset from edge (to center)"), inset);
    form->addRow(QStringLiteral("Spacing (approx.)"), space);
    form->addRow(by_count);
    form->addRow(QStringLiteral("Number of holes"), count);
    form->addRow(QStringLiteral("Min metal around hole"), web);
    form->addRow(info);

    auto* top = new QHBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Add holes")), 1);
    // This has to follow preview_column: the OK button is looked up among the dialog's children
    // and must exist by now, as must `info`.
    previews_ = new dialogs::PreviewWorker(*this, *findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), *info,
                                           [this](const std::exception& e) { show_failure(e); });

    // Connected only after the fields are filled and previews_ exists, so loading stored values
    // cannot start a refresh too early. The call at the end makes the first preview.
    for (QDoubleSpinBox* box : {dia, inset, space, web})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { refresh(); });
    connect(count, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(by_count, &QCheckBox::toggled, this, [this] { refresh(); });
    refresh();
}

void HolesAlongDialog::refresh() {
    const bool exact = by_count->isChecked();
    count->setEnabled(exact);
    space->setEnabled(!exact);
    // Exactly one of spacing and n holds a value: unticked with 4 in shown gives spacing 4.0 and
    // no n, ticked with 8 gives n = 8 and no spacing.
    const std::optional<double> spacing = exact ? std::nullopt : std::optional(space->value() * ufac_);
    const std::optional<long long> n = exact ? std::optional<long long>(count->value()) : std::nullopt;
    // Every widget is read here and its value captured, because Qt widgets may only be used on the
    // GUI thread. The job itself works on work_shapes_ and these values; `this` is there for the
    // function it returns.
    previews_->run([shapes = work_shapes_, spacing, n, hole = dia->value() * ufac_, in = inset->value() * ufac_,
                    metal = web->value() * ufac_, layer = cv.doc.current_layer, picture = prev->size(),
                    ratio = prev->devicePixelRatioF(), this] {
        const std::vector<std::shared_ptr<geom::Circle>> circles =
            common::holes_along(shapes, hole, in, spacing, n, metal, layer);
        // The returned lambda is not mutable, so its captures are const. Holding the list through
        // a pointer still lets it be moved into `holes`, after which `made` is empty.
        auto made = std::make_shared<std::vector<geom::EntityPtr>>(circles.begin(), circles.end());
        std::vector<geom::EntityPtr> drawn = shapes;
        drawn.insert(drawn.end(), made->begin(), made->end());
        QImage ahead = dialogs::preview_picture(drawn, picture, ratio);
        return [this, made, ahead = std::move(ahead)] {
            holes = std::move(*made);
            const QString text = QString::number(holes.size()) + QStringLiteral(" holes");
            info->setText(text);
            // The preview is given the dialog's own shapes from `ents`, not the worker's copies
            // that the finished picture was drawn from.
            std::vector<geom::EntityPtr> shown = ents;
            shown.insert(shown.end(), holes.begin(), holes.end());
            prev->set_ents(std::move(shown), text, ahead);
        };
    });
}

void HolesAlongDialog::show_failure(const std::exception& error) {
    // Nothing is added from values the holes cannot be placed with.
    holes.clear();
    const QString message = dialogs::check_the_numbers(error);
    info->setText(message);
    // The shapes stay in view without holes, with the message as caption.
    prev->set_ents(ents, message);
}

bool HolesAlongDialog::busy() const { return previews_->busy(); }

void HolesAlongDialog::settle() { previews_->settle(); }

void HolesAlongDialog::accept() {
    // What is added is what was typed.
    settle();
    // Closing comes after the wait, because results that arrive during it can still replace or
    // empty `holes`.
    QDialog::accept();
}

// Multiplying by ufac_ undoes the constructor's factor k, so 6.35 mm is stored as 0.25 and keeps
// its size when the display unit changes. The keys must stay the same as those the constructor
// reads.
void HolesAlongDialog::save() const {
    platform::Settings s;
    s.setValue(QStringLiteral("ha_dia"), dia->value() * ufac_);
    s.setValue(QStringLiteral("ha_inset"), inset->value() * ufac_);
    s.setValue(QStringLiteral("ha_bycount"), platform::bool_text(by_count->isChecked()));
    s.setValue(QStringLiteral("ha_count"), count->value());
    s.setValue(QStringLiteral("ha_space"), space->value() * ufac_);
    s.setValue(QStringLiteral("ha_web"), web->value() * ufac_);
}

}  // namespace zorncad::generators::paths::ui
