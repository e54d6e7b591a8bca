#include "zorncad/commands/ui/smooth_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <exception>
#include <memory>

#include "geom/edit/smoothing.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/stop.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/platform/settings.h"

namespace zorncad::commands::ui {

SmoothDialog::SmoothDialog(const canvas::Canvas& cv, const std::vector<geom::EntityPtr>& ents, QSettings& settings,
                           QWidget* parent)
    : QDialog(parent), cv_(cv), settings_(settings) {
    for (const geom::EntityPtr& e : ents)
        if (e->is<geom::Poly>()) ents_.push_back(e);
    setWindowTitle(QStringLiteral("Smooth / Simplify"));
    resize(820, 500);
    auto* layout = new QHBoxLayout(this);

    // The range in inches, converted with the value: a millimetre drawing may
    // allow up to 25.4 mm, not 1 mm.
    tol = dialogs::length_field(cv, platform::stored_float(settings, QStringLiteral("sm_tol"), SMOOTH_TOL_DEFAULT),
                                0.0001, 1.0, 4, 0.001);
    passes = new QSpinBox;
    passes->setRange(0, 6);
    passes->setValue(platform::stored_int(settings, QStringLiteral("sm_passes"), SMOOTH_PASSES_DEFAULT));
    fit = new QCheckBox(QStringLiteral("Turn curves into true arcs"));
    fit->setChecked(true);
    info = new QLabel;

    auto* left = new QWidget;
    left->setFixedWidth(320);
    auto* form = new QFormLayout(left);
    form->addRow(QStringLiteral("Allowed deviation"), tol);
    form->addRow(QStringLiteral("Smoothing passes"), passes);
    form->addRow(fit);
    form->addRow(info);
    form->addRow(
        new QLabel(QStringLiteral("Cleans up traced / imported art: fewer nodes,\n"
                                  "smoother cuts, less torch stutter.")));
    layout->addWidget(left);
    layout->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("OK")), 1);
    previews_ = new dialogs::PreviewWorker(*this, *findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), *info,
                                           [this](const std::exception& e) {
                                               result.clear();
                                               info->setText(QString::fromUtf8(e.what()));
                                               prev->set_ents({}, QString());
                                           });

    connect(tol, &QDoubleSpinBox::valueChanged, this, &SmoothDialog::refresh);
    connect(passes, &QSpinBox::valueChanged, this, &SmoothDialog::refresh);
    connect(fit, &QCheckBox::toggled, this, &SmoothDialog::refresh);
    refresh();
}

void SmoothDialog::refresh() {
    const double tol_in = tol->value() * cv_.ufac();
    settings_.setValue(QStringLiteral("sm_tol"), tol_in);
    settings_.setValue(QStringLiteral("sm_passes"), passes->value());
    // Polylines are never changed once made, so the worker reads them as they are.
    previews_->run([polys = ents_, tol_in, rounds = passes->value(), arcs = fit->isChecked(), picture = prev->size(),
                    ratio = prev->devicePixelRatioF(), this] {
        std::size_t before = 0;
        std::size_t after = 0;
        auto made = std::make_shared<decltype(result)>();
        std::vector<geom::EntityPtr> shown;
        for (const geom::EntityPtr& e : polys) {
            geos::stop_if_cancelled();  // fields changed since: this smoothing is not wanted
            before += geom::node_count(*e);
            std::shared_ptr<geom::Poly> smoothed = geom::smooth_entity(*e, tol_in, rounds, arcs);
            if (!smoothed) continue;
            after += geom::node_count(*smoothed);
            shown.push_back(smoothed);
            made->emplace_back(e->id, std::move(smoothed));
        }
        QImage ahead = dialogs::preview_picture(shown, picture, ratio);
        return [this, made, before, after, shown = std::move(shown), ahead = std::move(ahead)] {
            result = std::move(*made);
            info->setText(QStringLiteral("Nodes: %1 \u2192 %2").arg(before).arg(after));
            prev->set_ents(shown, QStringLiteral("%1 shapes").arg(result.size()), ahead);
        };
    });
}

bool SmoothDialog::busy() const { return previews_->busy(); }

void SmoothDialog::settle() { previews_->settle(); }

void SmoothDialog::accept() {
    // What replaces the polylines is what the fields say.
    settle();
    QDialog::accept();
}

}  // namespace zorncad::commands::ui
