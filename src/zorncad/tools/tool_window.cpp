/*
 * Cross-casts the canvas's host to ToolWindow; a null host gives null.
 */
#include "zorncad/tools/tool_window.h"

#include "zorncad/canvas/canvas.h"

namespace zorncad::tools {

ToolWindow* tool_window(canvas::Canvas& cv) { return dynamic_cast<ToolWindow*>(cv.host()); }

}  // namespace zorncad::tools
