#include "zorncad/dialogs/dspin.h"

#include <QDoubleSpinBox>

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

}  // namespace zorncad::dialogs
