#pragma once
// Form fields that start from the settings store: lengths kept in inches and
// shown in the drawing's unit, combo boxes and tick boxes kept as their text.
#include <QString>
#include <QStringList>
#include <string_view>

#include "zorncad/dialogs/dspin.h"

class QComboBox;
class QDoubleSpinBox;
class QSettings;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::generators::signs::ui {

using dialogs::length_field;

// The length field for the key `key`, starting at the stored inches
// (`inches` when absent or not a number).
QDoubleSpinBox* stored_length(const QSettings& s, const canvas::Canvas& cv, const QString& key, double inches,
                              double lo, double hi, int decimals, double step);

// A combo box of `items`, the stored text (or `fallback`) current when it is
// one of them, else the first item.
QComboBox* stored_choice(const QSettings& s, const QString& key, const QString& fallback, const QStringList& items);

// The texts of a table of names, in order.
template <class Table>
QStringList names_of(const Table& table) {
    QStringList out;
    for (std::string_view name : table) out << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return out;
}

// The stored family: `key`, else the text tool's default family, else "Arial".
QString stored_family(const QSettings& s, const QString& key);

}  // namespace zorncad::generators::signs::ui
