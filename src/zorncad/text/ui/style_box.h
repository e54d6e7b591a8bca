#pragma once
// The style box beside a font family box, shared by the text dialogs.
#include <QString>

class QComboBox;

namespace zorncad::text::ui {

// Refills `box` with the styles of `family` (the font registry's, or just
// "Regular") without signalling a change, and selects `want` when offered,
// else "Regular" when `or_regular` and offered, else the first style.
void fill_style_box(QComboBox& box, const QString& family, const QString& want, bool or_regular);

}  // namespace zorncad::text::ui
