#pragma once
// What the sign dialogs say about mounting holes that the plate has no room for.
#include <QString>

#include "zorncad/generators/signs/complete_sign.h"

namespace zorncad::generators::signs::ui {

// Empty when every hole of the sign's hole mode is made; else a sentence
// saying how many are left out on `plates` such plates and why, for the line
// under the preview.
QString unplaced_holes_note(const SignSpec& spec, int plates = 1);

}  // namespace zorncad::generators::signs::ui
