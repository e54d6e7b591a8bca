#pragma once
// The Settings command: runs the settings dialog and, after OK, applies it
// and brings the window's unit readout, docks and canvas up to date.
#include <functional>

#include "zorncad/commands/command_table.h"
#include "zorncad/commands/context.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/commands/ui/settings_dialog.h"

namespace zorncad::commands {

class SettingsCommand {
public:
    // `refresh_panels` brings the window's docks up to date after a change.
    SettingsCommand(Context context, dialogs::Prompter& prompter, commands::ui::SettingsDefaults defaults,
                    std::function<void()> refresh_panels = nullptr);

    // Adds open_settings.
    void bind(CommandTable& table);

    void open_settings();

private:
    Context context_;
    dialogs::Prompter& prompter_;
    commands::ui::SettingsDefaults defaults_;
    std::function<void()> refresh_panels_;
};

}  // namespace zorncad::commands
