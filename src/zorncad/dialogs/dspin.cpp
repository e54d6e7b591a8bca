#include "zorncad/dialogs/dspin.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>

#include "zorncad/canvas/canvas.h"

namespace zorncad::dialogs {

QDoubleSpinBox* dspin(double val, double lo, double hi, int dec, double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(lo, hi);
    box->setDecimals(dec);
    box->setSingleStep(step);
    box->setValue(val);
    box->setKeyboardTracking(false);
    if (!suffix.isEmpty()) box->setSuffix(QStringLiteral(" ") + suffix);
    return box;
}

QDoubleSpinBox* length_field(const canvas::Canvas& cv, double inches, double lo, double hi, int decimals, double step) {
    const double k = 1.0 / cv.ufac();
    return dspin(inches * k, lo * k, hi * k, decimals, step, QString::fromUtf8(cv.display_unit()));
}

namespace {

QWidget* value_field(QObject* object) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(object)) return spin;
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo;
    return nullptr;
}

}  // namespace

bool FieldWheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish) return false;
    QWidget* box = value_field(watched);
    if (box == nullptr) return false;
    if (event->type() == QEvent::Polish) {
        // Qt hands the focus to a wheel-focus widget before the wheel arrives.
        if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (box->hasFocus()) return false;
    event->ignore();  // handled here, not taken: it goes on to the parent
    return true;
}

}  // namespace zorncad::dialogs
