#pragma once
// The Tool Options dock's form: one row per option row of the running tool,
// each field writing straight into the tool's option values (the canvas's
// option store). The form keeps nothing of its own and is rebuilt whenever
// the running tool, the display unit or a typed option changes.
class QFormLayout;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::docks {

// Empties `form` and fills it for the canvas's running tool: "Pick a tool"
// without one, "<NAME>: no options" for a tool without option rows, else a
// field per row ("len" in the display unit, "int", "float", "buttons",
// "bool", any other kind a choice box). Filling stores no option value.
void refresh_tool_options(QFormLayout& form, canvas::Canvas& cv);

}  // namespace zorncad::docks
