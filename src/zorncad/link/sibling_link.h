#pragma once
// The link to the sibling cutting-path program: "Send to Torvane" writes the
// drawing's exportable entities as a DXF in the hand-off folder and hands it to
// the sibling, over its socket when it runs, else by starting it with the file.
#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::link {

class SiblingLink {
public:
    SiblingLink(commands::Context context, dialogs::Prompter& prompter);

    // Adds send_to_torvane.
    void bind(commands::CommandTable& table);

    // Records itself for Repeat Last, writes "<drawing>_<time stamp>.dxf" with the
    // settings of the DXF export ("exp_units", "exp_ver", "exp_sides") and hands
    // it over. Without a running sibling or a usable program path it offers the
    // settings, where the window has them.
    void send_to_torvane();

private:
    commands::Context context_;
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::link
