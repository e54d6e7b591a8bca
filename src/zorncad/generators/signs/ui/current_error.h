#pragma once
// The message of the exception being handled, for a dialog to show.
#include <QString>

namespace zorncad::generators::signs::ui {

// Call only inside a catch block.
QString current_error();

}  // namespace zorncad::generators::signs::ui
