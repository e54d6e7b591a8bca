#pragma once
// Text entities into the drawing: a new text at a picked point, the edit of
// an existing text, and text laid along a guide entity as cut outlines. The
// words and styles come from the text dialogs through the Prompter; each
// command changes the drawing at most once, as one undo step.
#include <QString>

#include "geom/core/points.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"

namespace zorncad::commands {

class TextCommands {
public:
    TextCommands(Context context, dialogs::Prompter& prompter);

    // Adds do_text_on_path.
    void bind(CommandTable& table);

    // Asks for a new text (starting from the remembered defaults) and adds it
    // at `p` on the current layer, placed by a translation, as the whole
    // selection; with "remember as default" ticked stores the text defaults.
    // True when a text was added, false when the dialog was cancelled.
    bool new_text_at(geom::Pt p);
    // Opens the text dialog on a Text entity, its sizes shown as drawn, and
    // replaces it under its id with the edited text, keeping its placement,
    // layer, cut side and lead override. Anything but a Text is ignored.
    void edit_text(const geom::EntityPtr& e);
    // Lays text along the one selected entity that is not a text and adds the
    // outlines as the new selection.
    void do_text_on_path();

private:
    Context context_;
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::commands
