#pragma once
// Form helpers the shop dialogs share: the material and gauge lists, and the
// monospace result label.
#include <QString>

class QComboBox;
class QLabel;
class QSettings;

namespace zorncad::shop::ui {

// A combo box of the material names (or the gauge names) in table order, the
// text stored under `key` selected; `fallback` when the key is absent, the
// first entry when the text names no entry.
QComboBox* material_box(const QSettings& settings, const QString& key, const QString& fallback);
QComboBox* gauge_box(const QSettings& settings, const QString& key, const QString& fallback);

// A selectable label in a monospace face, so padded columns line up.
QLabel* monospace_label();

}  // namespace zorncad::shop::ui
