#pragma once
// The link to the sibling cutting-path program: "Send to Torvane" writes the
// drawing's exportable entities as a DXF in the hand-off folder and hands it to
// the sibling, over its socket when it runs, else by starting it with the file;
// a sibling installed without the link is not handed the file: the user is
// offered its folder instead.
// The file is written and offered on the socket by a worker (see `sending`).
#include <optional>

#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/background_job.h"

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
    // settings, where the window has them. A cancel leaves no file.
    void send_to_torvane();
    // The running export and hand-over.
    dialogs::BackgroundJob sending;

private:
    // What follows a written file: the history, the folder offered to a sibling
    // without the link (`link` false), or the sibling started with it.
    void hand_over(const QString& path, int count, std::optional<bool> link, bool sent);
    // Asks whether to open the folder of the file for a sibling that can't receive it.
    void offer_handoff_folder(const QString& path);

    commands::Context context_;
    dialogs::Prompter& prompter_;
};

}  // namespace zorncad::link
