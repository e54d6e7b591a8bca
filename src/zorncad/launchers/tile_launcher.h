#pragma once
// Split for the Table: opens the tiling dialog on the design and puts its
// pieces and splice plates in the drawing, in place of the design or below it.
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::launchers {

// Pieces kept beside the design start this far below it, inches.
inline constexpr double KEEP_CLEARANCE = 3.0;

class TileLauncher {
public:
    // The dialog opens over `parent`.
    TileLauncher(commands::Context context, dialogs::Prompter& prompter, QWidget* parent);

    // Adds do_tile.
    void bind(commands::CommandTable& table);

    // The design is the closed shapes of the selection, or of the exported,
    // visible drawing when nothing is selected. One undo step.
    void do_tile();

private:
    commands::Context context_;
    dialogs::Prompter& prompter_;
    QWidget* parent_;
};

}  // namespace zorncad::launchers
