#include "zorncad/generators/signs/ui/backer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/generators/signs/backer.h"
#include "zorncad/generators/signs/ui/current_error.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {

BackerDialog::BackerDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> top, QWidget* parent)
    : DebouncedDialog(canvas, 250, parent), ents(std::move(top)) {
    setWindowTitle(QStringLiteral("Two-Layer Sign \u2014 Backer Plate"));
    resize(900, 540);
    const platform::Settings s;
    border = stored_length(s, cv, QStringLiteral("bk_border"), 0.5, 0, 100, 4, 0.0625);
    corner = stored_choice(s, QStringLiteral("bk_corner"), QStringLiteral("round"),
                           {QStringLiteral("round"), QStringLiteral("sharp"), QStringLiteral("bevel")});
    rivets = new QCheckBox(QStringLiteral("Rivet holes through both layers"));
    rivets->setChecked(platform::stored_flag(s, QStringLiteral("bk_riv"), true));
    rdia = stored_length(s, cv, QStringLiteral("bk_rdia"), 0.1875, 0.01, 10, 4, 0.03125);
    rinset = stored_length(s, cv, QStringLiteral("bk_rinset"), 0.375, 0, 100, 4, 0.0625);
    rspace = stored_length(s, cv, QStringLiteral("bk_rspace"), 6.0, 0.25, 1000, 3, 0.5);
    rweb = stored_length(s, cv, QStringLiteral("bk_rweb"), 0.1, 0, 10, 4, 0.03125);
    layer = new QLineEdit(s.value(QStringLiteral("bk_layer"), QStringLiteral("BACKER")).toString());
    info = new QLabel;
    info->setWordWrap(true);
    auto* note =
        new QLabel(QStringLiteral("The backer is placed to the right of the top layer.\n"
                                  "Rivet holes are added to BOTH so they line up."));
    note->setWordWrap(true);

    auto* panel = new QWidget;
    panel->setFixedWidth(380);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Backer border (past the top layer)"), border);
    form->addRow(QStringLiteral("Corners"), corner);
    form->addRow(rivets);
    form->addRow(QStringLiteral("Rivet hole diameter"), rdia);
    form->addRow(QStringLiteral("Rivet inset from top edge"), rinset);
    form->addRow(QStringLiteral("Rivet spacing (approx.)"), rspace);
    form->addRow(QStringLiteral("Min metal around rivet"), rweb);
    form->addRow(QStringLiteral("Backer layer"), layer);
    form->addRow(info);
    form->addRow(note);
    auto* top_layout = new QHBoxLayout(this);
    top_layout->addWidget(panel);
    top_layout->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Make backer")), 1);

    for (QDoubleSpinBox* box : {border, rdia, rinset, rspace, rweb})
        connect(box, &QDoubleSpinBox::valueChanged, this, &BackerDialog::restart);
    connect(corner, &QComboBox::currentIndexChanged, this, &BackerDialog::restart);
    connect(rivets, &QCheckBox::toggled, this, &BackerDialog::restart);
    refresh();
}

std::string BackerDialog::layer_name() const {
    const QString name = layer->text().trimmed();
    return name.isEmpty() ? std::string("BACKER") : name.toStdString();
}

void BackerDialog::refresh() {
    const double f = cv.ufac();
    try {
        Backer made = make_backer(ents, border->value() * f, corner->currentText().toStdString(),
                                  rivets->isChecked() ? rdia->value() * f : 0.0, rinset->value() * f,
                                  rspace->value() * f, rweb->value() * f, 1.0, layer_name());
        backer = std::move(made.backer);
        top_holes = std::move(made.top_holes);
        if (made.info)
            info->setText(QStringLiteral("Backer ") +
                          QString::fromStdString(cv.fmt(made.info->width) + " x " + cv.fmt(made.info->height) + " ") +
                          QString::fromUtf8(cv.display_unit()) + QStringLiteral("   \u2022   ") +
                          QString::number(made.info->rivets) + QStringLiteral(" rivets"));
    } catch (...) {
        backer.clear();
        top_holes.clear();
        info->setText(QStringLiteral("Error: ") + current_error());
    }
    std::vector<geom::EntityPtr> shown = ents;
    shown.insert(shown.end(), top_holes.begin(), top_holes.end());
    shown.insert(shown.end(), backer.begin(), backer.end());
    prev->set_ents(std::move(shown));
}

void BackerDialog::save() const {
    const double f = cv.ufac();
    platform::Settings s;
    s.setValue(QStringLiteral("bk_border"), border->value() * f);
    s.setValue(QStringLiteral("bk_corner"), corner->currentText());
    s.setValue(QStringLiteral("bk_riv"), platform::bool_text(rivets->isChecked()));
    s.setValue(QStringLiteral("bk_rdia"), rdia->value() * f);
    s.setValue(QStringLiteral("bk_rinset"), rinset->value() * f);
    s.setValue(QStringLiteral("bk_rspace"), rspace->value() * f);
    s.setValue(QStringLiteral("bk_rweb"), rweb->value() * f);
    s.setValue(QStringLiteral("bk_layer"), QString::fromStdString(layer_name()));
}

}  // namespace zorncad::generators::signs::ui
