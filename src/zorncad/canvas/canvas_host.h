#pragma once
// What the canvas asks of the window around it. The main window implements it;
// tests give the canvas a small fake, so the canvas runs without a main window.
#include <QString>

#include "geom/core/affine.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/actions/action_rows.h"

class QAction;

namespace zorncad::canvas {

class CanvasHost {
public:
    virtual ~CanvasHost() = default;

    // The window's action, or null when it has none.
    virtual QAction* action(actions::ActionId id) = 0;
    // Focus the command line and append `text` to it.
    virtual void focus_command(const QString& text) = 0;
    // Append one line to the command history.
    virtual void log(const QString& text) = 0;
    // Arrow-key nudge distance in inches.
    virtual double nudge_step() = 0;
    // Run the remembered last tool or command again; nothing when none.
    virtual void repeat_last() = 0;
    // Transform the editable selected entities as one undo step ("Move", "Nudge").
    virtual void transform_selection(const geom::Affine& M, const QString& label, bool copy = false) = 0;
    // Remove the selected entities as one undo step.
    virtual void delete_selection() = 0;
    // Open the text editor on a Text entity; anything else is ignored.
    virtual void edit_text(const geom::EntityPtr& e) = 0;
};

}  // namespace zorncad::canvas
