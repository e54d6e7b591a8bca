#pragma once
// The factory of the dialogs' decimal fields, above all their length fields.
// A length field shows inches divided by the canvas's ufac, carries the
// display unit as suffix, and is read back as value() * ufac.
#include <QObject>
#include <QString>

class QDoubleSpinBox;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {

// A new parentless spin box: range lo..hi, dec decimals, single step `step`,
// starting at val (held within the range, shown to dec decimals), reporting
// changes only when an edit is finished; " " + suffix after the number when a
// suffix is given.
QDoubleSpinBox* dspin(double val, double lo = -1000000.0, double hi = 1000000.0, int dec = 4, double step = 0.0625,
                      const QString& suffix = QString());

// A length field starting at `inches`, shown in the canvas's unit with the
// unit as suffix. The range lo..hi is in inches and converted like the value,
// so an inch default fits in a millimetre drawing too; the step and decimals
// are in the display unit.
QDoubleSpinBox* length_field(const canvas::Canvas& cv, double inches, double lo, double hi, int decimals, double step);

// Number fields and choice boxes take the mouse wheel only while they have the
// keyboard focus: a wheel turned over a dock or a form passes them by (a scroll
// area around them scrolls) instead of changing a value. Installed on the
// application, it holds for every spin box and combo box of every window; such
// a field then gets the focus by a click or Tab, never by the wheel.
class FieldWheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zorncad::dialogs
