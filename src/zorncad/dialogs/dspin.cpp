#include "zorncad/dialogs/dspin.h"

#include <QDoubleSpinBox>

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

}  // namespace zorncad::dialogs
