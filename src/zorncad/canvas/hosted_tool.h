#pragma once
// What the canvas calls on its active tool. The canvas hosts one tool at a
// time: it hands the tool snapped and constrained world points, typed text and
// Enter, shows its prompt and paints its previews. The tools implement this
// interface; the canvas knows nothing else of them.
#include <optional>
#include <string>

#include "geom/core/points.h"

class QPainter;

namespace zorncad::canvas {

class HostedTool {
public:
    virtual ~HostedTool() = default;

    // Waiting for a selection: clicks select instead of giving points, and
    // Enter ends the selection phase (the canvas then calls begin()).
    bool selecting = false;

    // Installed on the canvas: the selection phase or begin().
    virtual void start() = 0;
    // The selection phase is over (or was not needed).
    virtual void begin() = 0;
    // Replaced by another tool or cancelled with Escape.
    virtual void cancel() = 0;
    // Base of relative input, constraints and perpendicular snaps; nothing before the first pick.
    virtual std::optional<geom::Pt> anchor() const = 0;
    // The command-line prompt, the tool's name first.
    virtual std::string full_prompt() const = 0;
    virtual void on_point(geom::Pt p) = 0;
    virtual void on_move(geom::Pt p) = 0;
    virtual void on_enter() = 0;
    // True when the tool took the text (as typed, untrimmed).
    virtual bool on_text(const std::string& text) = 0;
    // World preview (painter in inches, Y up).
    virtual void paint(QPainter& qp) = 0;
    // Overlay in widget pixels.
    virtual void paint_screen(QPainter& qp) = 0;
};

}  // namespace zorncad::canvas
