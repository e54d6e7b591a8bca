#pragma once
// A tall form beside a preview, in a scroll area as wide as the form needs.

class QWidget;

namespace zorncad::dialogs {

// A new parentless scroll area holding `form` (it takes ownership). It scrolls
// up and down only, and asks its layout for the form's width plus room for the
// vertical scroll bar, so no field is ever cut off at the side.
QWidget* form_scroll(QWidget* form);

}  // namespace zorncad::dialogs
