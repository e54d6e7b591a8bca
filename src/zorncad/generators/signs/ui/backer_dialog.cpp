/*
 * Shows the fields of a backer plate and keeps a picture of the plate in step with them. An edit
 * goes through changed(), which restarts the inherited timer and holds the preview worker; when
 * the timer fires, refresh() hands the worker a job built from the current field values. The job
 * ends in show_plate(), which replaces the public results, the picture and the summary together,
 * and a failure takes the same route with an empty plate. Fields hold display units while the
 * calculation and the settings use inches, so values are multiplied by cv.ufac() on the way out.
 */
#include "zorncad/generators/signs/ui/backer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/generators/signs/ui/stored_fields.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {

// The worker's copy is made from the member, not from the parameter, which has been moved from by
// then. This relies on `ents` being declared before `work_ents_`, since members are initialised in
// declaration order.
BackerDialog::BackerDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> top, QWidget* parent)
    : DebouncedDialog(canvas, 250, parent), ents(std::move(top)), work_ents_(dialogs::worker_copy(ents)) {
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
    // The Ok button sits in the box that the preview column brings, so this lookup has to come
    // after the column is built.
    previews_ = new dialogs::PreviewWorker(*this, *findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), *info,
                                           [this](const std::exception& e) { show_failure(QString::fromUtf8(e.what())); });
    connect(previews_, &dialogs::PreviewWorker::shown, this, &BackerDialog::refreshed);

    for (QDoubleSpinBox* box : {border, rdia, rinset, rspace, rweb})
        connect(box, &QDoubleSpinBox::valueChanged, this, &BackerDialog::changed);
    connect(corner, &QComboBox::currentIndexChanged, this, &BackerDialog::changed);
    connect(rivets, &QCheckBox::toggled, this, &BackerDialog::changed);
    // The fields already hold their stored values when the signals are connected, so opening the
    // dialog starts one calculation, directly and without the timer's delay.
    refresh();
}

std::string BackerDialog::layer_name() const {
    const QString name = layer->text().trimmed();
    return name.isEmpty() ? std::string("BACKER") : name.toStdString();
}

void BackerDialog::changed() {
    restart();
    previews_->hold();
}

// The top layer, its rivet holes and the plate, as the preview shows them.
std::vector<geom::EntityPtr> BackerDialog::pictured(std::vector<geom::EntityPtr> top, const Backer& made) {
    // The list is taken by value, so the parts added here never end up in `ents` or `work_ents_`.
    top.insert(top.end(), made.top_holes.begin(), made.top_holes.end());
    top.insert(top.end(), made.backer.begin(), made.backer.end());
    return top;
}

void BackerDialog::refresh() {
    const double f = cv.ufac();
    // Widgets may be read only on the GUI thread, so the job gets each value as its own copy,
    // already in inches: 12.7 in a millimetre field arrives as 0.5. Unticked rivets are passed on
    // as a diameter of 0.
    previews_->run([this, top = work_ents_, grow = border->value() * f,
                    corners = corner->currentText().toStdString(), dia = rivets->isChecked() ? rdia->value() * f : 0.0,
                    inset = rinset->value() * f, spacing = rspace->value() * f, web = rweb->value() * f,
                    on_layer = layer_name(), size = prev->size(), ratio = prev->devicePixelRatioF()] {
        // Shared, so that copying the closure returned below does not copy the whole plate.
        auto made =
            std::make_shared<Backer>(make_backer(top, grow, corners, dia, inset, spacing, web, 1.0, on_layer));
        // Drawn here: thousands of filled outlines hold the GUI thread for a large part of a second.
        QImage ahead = dialogs::preview_picture(pictured(top, *made), size, ratio);
        // The job does not touch widgets or results itself; it returns this step to do so. The
        // picture was drawn from the worker's copy, while show_plate() lists the originals in
        // `ents`, so both must describe the same top layer.
        return [this, made, ahead = std::move(ahead)] { show_plate(std::move(*made), ahead); };
    });
}

void BackerDialog::settle() {
    // The base class goes first because it may still start a refresh() for a waiting edit. In the
    // other order the worker would be settled before it had received the newest values.
    DebouncedDialog::settle();
    previews_->settle();
}

// Covers both stages of being behind: the wait after an edit, when no job has been handed over
// yet, and the job itself.
bool BackerDialog::busy() const { return timer->isActive() || previews_->busy(); }

void BackerDialog::show_plate(Backer made, QImage ahead) {
    // Must be put together before the moves below, which empty the lists in `made`.
    std::vector<geom::EntityPtr> shown = pictured(ents, made);
    // The preview holds the last of the plate shown before, and lets it go beside the GUI thread.
    backer = std::move(made.backer);
    top_holes = std::move(made.top_holes);
    prev->set_ents(std::move(shown), QString(), std::move(ahead));
    if (made.info)
        info->setText(QStringLiteral("Backer ") +
                      QString::fromStdString(cv.fmt(made.info->width) + " x " + cv.fmt(made.info->height) + " ") +
                      QString::fromUtf8(cv.display_unit()) + QStringLiteral("   \u2022   ") +
                      QString::number(made.info->rivets) + QStringLiteral(" rivets"));
    else
        info->clear();
}

void BackerDialog::show_failure(const QString& error) {
    // The empty plate clears `backer` and `top_holes`, so nothing from an earlier success remains,
    // and leaves the top layer alone in the preview. The message has to come second because
    // show_plate() rewrites `info`.
    show_plate({});
    info->setText(QStringLiteral("Error: ") + error);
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
    // Stores the resolved name, so a field left blank comes back as "BACKER" the next time.
    s.setValue(QStringLiteral("bk_layer"), QString::fromStdString(layer_name()));
}

}  // namespace zorncad::generators::signs::ui
