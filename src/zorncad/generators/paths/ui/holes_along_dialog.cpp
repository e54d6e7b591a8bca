#include "zorncad/generators/paths/ui/holes_along_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <utility>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/generators/common/path_holes.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::paths::ui {

HolesAlongDialog::HolesAlongDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> shapes, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(std::move(shapes)), ufac_(canvas.ufac()) {
    setWindowTitle(QStringLiteral("Holes Along Edge (rivets / mounting)"));
    resize(820, 480);
    const platform::Settings s;
    const QString unit = QString::fromUtf8(cv.display_unit());
    const double k = 1.0 / ufac_;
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
    std::vector<geom::EntityPtr> shown = ents;
    try {
        const std::optional<double> spacing = exact ? std::nullopt : std::optional(space->value() * ufac_);
        const std::optional<long long> n = exact ? std::optional<long long>(count->value()) : std::nullopt;
        std::vector<std::shared_ptr<geom::Circle>> circles = common::holes_along(
            ents, dia->value() * ufac_, inset->value() * ufac_, spacing, n, web->value() * ufac_, cv.doc.current_layer);
        holes.assign(circles.begin(), circles.end());
        const QString text = QString::number(holes.size()) + QStringLiteral(" holes");
        info->setText(text);
        shown.insert(shown.end(), holes.begin(), holes.end());
        prev->set_ents(std::move(shown), text);
    } catch (const std::exception& e) {
        // Nothing is added from values the holes cannot be placed with.
        holes.clear();
        const QString message = dialogs::check_the_numbers(e);
        info->setText(message);
        prev->set_ents(std::move(shown), message);
    }
}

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
