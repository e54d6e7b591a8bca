#pragma once
// Two fields in one form row.

class QWidget;

namespace zorncad::dialogs {

// A new parentless widget holding a and then b side by side in a horizontal
// layout without margins, neither stretched; it takes ownership of both.
QWidget* side_by_side(QWidget* a, QWidget* b);

}  // namespace zorncad::dialogs
