#pragma once
// The self-test's check of the engine's per-cut lead editor: its code is in
// the program and answers without a window.

namespace zorncad::cam::ui {

// std::runtime_error when the editor's defaults or its dialog class are missing.
void check_lead_editor();

}  // namespace zorncad::cam::ui
