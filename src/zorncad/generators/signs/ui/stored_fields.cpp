#include "zorncad/generators/signs/ui/stored_fields.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSettings>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::signs::ui {

QDoubleSpinBox* stored_length(const QSettings& s, const canvas::Canvas& cv, const QString& key, double inches,
                              double lo, double hi, int decimals, double step) {
    return length_field(cv, platform::stored_float(s, key, inches), lo, hi, decimals, step);
}

QComboBox* stored_choice(const QSettings& s, const QString& key, const QString& fallback, const QStringList& items) {
    auto* box = new QComboBox;
    box->addItems(items);
    if (const int at = box->findText(s.value(key, fallback).toString()); at >= 0) box->setCurrentIndex(at);
    return box;
}

QString stored_family(const QSettings& s, const QString& key) {
    return s.value(key, s.value(QStringLiteral("text_family"), QStringLiteral("Arial"))).toString();
}

}  // namespace zorncad::generators::signs::ui
