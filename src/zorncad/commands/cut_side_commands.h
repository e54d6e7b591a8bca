#pragma once
// The cut side of the selection by hand: Cut Inside, Cut Outside, Cut On
// Line and Cut Auto (Ctrl+1 to Ctrl+4) and the Properties dock's cut-side box.
#include <QString>
#include <string>

#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"

namespace zorncad::commands {

class CutSideCommands {
public:
    explicit CutSideCommands(Context context);

    // Adds set_cut, which takes the side from the action's argument.
    void bind(CommandTable& table);

    // Gives every editable selected entity (visible, unlocked layer) the cut
    // side "auto", "inside", "outside" or "online" under its own id, as one
    // undo step, and writes "Cut side → <SIDE> for <n> object(s)."; with
    // nothing editable selected writes "Select an object first." and changes
    // nothing. ValueError for any other side.
    void set_cut(const std::string& side);

private:
    Context context_;
};

}  // namespace zorncad::commands
