#pragma once
// Save Selection to Library: stores the editable selection as a named part
// file in the local part library folder, its lower-left corner at the origin.
#include <QString>
#include <functional>

#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"

namespace zorncad::commands {

// The library folder, asked for afresh on every use: the writable data
// sub-folder "Mendrel Library".
QString library_dir();

class LibraryCommands {
public:
    // `folder` names the library folder (library_dir when null).
    LibraryCommands(Context context, dialogs::Prompter& prompter, std::function<QString()> folder = nullptr);

    // Adds do_lib_save.
    void bind(CommandTable& table);

    // Asks the part name; a name that cleans to nothing or a cancelled prompt
    // ends silently; an existing part is replaced only after a Yes. The
    // drawing is not changed.
    void do_lib_save();

private:
    Context context_;
    dialogs::Prompter& prompter_;
    std::function<QString()> folder_;
};

}  // namespace zorncad::commands
