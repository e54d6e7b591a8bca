#pragma once
// What some tools ask of the main window beyond the canvas's CanvasHost. The
// main window implements it beside CanvasHost; a canvas whose host does not
// (tests, a bare canvas) simply leaves these requests undone.
#include "geom/core/points.h"

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::tools {

class ToolWindow {
public:
    virtual ~ToolWindow() = default;
    // Ask for a text and add it with its insertion point at p (world inches).
    virtual void new_text_at(geom::Pt p) = 0;
    // Rebuild the Tool Options form: a tool changed an option from typed text.
    virtual void refresh_tool_options() = 0;
};

// The canvas's host when it is a ToolWindow, else null.
ToolWindow* tool_window(canvas::Canvas& cv);

}  // namespace zorncad::tools
