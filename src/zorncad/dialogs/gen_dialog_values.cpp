// Reading the generator form back, remembering it, and the live preview.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/dialogs/gen_dialog.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/document/document.h"
#include "zorncad/platform/settings.h"

namespace zorncad::dialogs {

namespace {

// The wait cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString style_of(const QComboBox& box) {
    return box.currentText().isEmpty() ? QStringLiteral("Regular") : box.currentText();
}

}  // namespace

std::pair<QFontComboBox*, QComboBox*> GenDialog::font_boxes(const QString& key) const { return fonts_.at(key); }

QLineEdit* GenDialog::path_edit(const QString& key) const { return paths_.at(key); }

FormValues GenDialog::values() const {
    FormValues v;
    for (const Field& f : spec.fields) {
        QWidget* widget = w.at(f.key);
        switch (f.kind) {
        case FieldKind::Len: v.set(f.key, static_cast<QDoubleSpinBox*>(widget)->value() * cv.ufac()); break;
        case FieldKind::Float: v.set(f.key, static_cast<QDoubleSpinBox*>(widget)->value()); break;
        case FieldKind::Int: v.set(f.key, static_cast<QSpinBox*>(widget)->value()); break;
        case FieldKind::Text: v.set(f.key, static_cast<QLineEdit*>(widget)->text()); break;
        case FieldKind::Choice: v.set(f.key, static_cast<QComboBox*>(widget)->currentText()); break;
        case FieldKind::Art: v.set(f.key, static_cast<ArtCombo*>(widget)->art()); break;
        case FieldKind::Bool: v.set(f.key, static_cast<QCheckBox*>(widget)->isChecked()); break;
        case FieldKind::Font: {
            const auto [family, style] = fonts_.at(f.key);
            v.set(f.key, FontValue{family->currentFont().family(), style_of(*style)});
            break;
        }
        case FieldKind::File: v.set(f.key, paths_.at(f.key)->text().trimmed()); break;
        }
    }
    return v;
}

void GenDialog::save() const {
    platform::Settings s;
    const FormValues v = values();
    for (const Field& f : spec.fields) {
        const QString key = settings_key(f.key);
        switch (f.kind) {
        case FieldKind::Len:
        case FieldKind::Float: s.setValue(key, v.number(f.key)); break;
        case FieldKind::Int: s.setValue(key, v.whole(f.key)); break;
        case FieldKind::Text:
        case FieldKind::Choice: s.setValue(key, v.text(f.key)); break;
        case FieldKind::Art: s.setValue(key, v.art(f.key).value_or(QStringLiteral("(none)"))); break;
        case FieldKind::Bool: s.setValue(key, platform::bool_text(v.flag(f.key))); break;
        case FieldKind::Font:
            // The style as the box shows it: an empty box is stored empty, not as "Regular".
            s.setValue(key, v.font(f.key).family);
            s.setValue(key + QStringLiteral("_style"), fonts_.at(f.key).second->currentText());
            break;
        case FieldKind::File:
            // As typed: only the values handed to build() are trimmed.
            s.setValue(key, paths_.at(f.key)->text());
            break;
        }
    }
}

void GenDialog::refresh() {
    if (previews_ != nullptr) {
        previews_->run(on_worker(worker_build(values())));
        return;
    }
    const BusyCursor busy;
    try {
        show_built(build(values()));
    } catch (const std::exception& e) {
        show_failure(e);
    }
    emit refreshed();
}

std::function<std::function<void()>()> GenDialog::on_worker(WorkerBuild build) {
    return [this, build = std::move(build), size = prev->size(), ratio = prev->devicePixelRatioF()] {
        WorkerBuilt made = build();
        // Drawn and measured here: thousands of filled outlines hold the GUI
        // thread for a large part of a second. Nothing of the dialog is read:
        // it may have closed meanwhile.
        Ahead ahead{preview_picture(made.ents, size, ratio), document::extents_of(made.ents)};
        return [this, made = std::move(made), ahead = std::move(ahead)]() mutable {
            QString info = made.take();
            show_built({std::move(made.ents), std::move(info)}, std::move(ahead));
        };
    };
}

void GenDialog::show_built(Built made, std::optional<Ahead> ahead) {
    result = std::move(made.ents);
    info_text = std::move(made.info);
    QString size;
    const std::optional<geom::Box> box = ahead ? ahead->box : document::extents_of(result);
    if (box && !result.empty())
        size = QString::fromStdString(cv.fmt(box->x1 - box->x0)) + QStringLiteral(" x ") + fmt(box->y1 - box->y0);
    prev->set_ents(result, size, ahead ? std::move(ahead->picture) : QImage());
    info->setText(info_text);
}

void GenDialog::show_failure(const std::exception& e) {
    // The form keeps the user's values; nothing is placed from a failed build.
    result.clear();
    info_text.clear();
    prev->set_ents({}, QString());
    info->setText(QStringLiteral("Check the settings: ") + QString::fromUtf8(e.what()));
}

bool GenDialog::busy() const { return timer->isActive() || (previews_ != nullptr && previews_->busy()); }

void GenDialog::settle() {
    if (timer->isActive()) {
        timer->stop();
        refresh();
    }
    if (previews_ != nullptr) previews_->settle();
}

void GenDialog::update_visible() {
    if (!ready_ || w.empty()) return;
    const std::optional<std::set<QString>> keys = visible_keys(values());
    if (!keys) return;
    for (const Field& f : spec.fields) form->setRowVisible(w.at(f.key), keys->count(f.key) > 0);
}

void GenDialog::changed() {
    update_visible();
    if (timer != nullptr) timer->start();
    if (previews_ != nullptr) previews_->hold();
}

QString GenDialog::fmt(double inches) const {
    return QString::fromStdString(cv.fmt(inches)) + QLatin1Char(' ') + QString::fromUtf8(cv.display_unit());
}

void GenDialog::accept() {
    settle();
    QDialog::accept();
}

}  // namespace zorncad::dialogs
