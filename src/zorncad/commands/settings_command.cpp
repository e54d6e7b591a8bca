#include "zorncad/commands/settings_command.h"

#include "zorncad/canvas/canvas.h"

namespace zorncad::commands {

SettingsCommand::SettingsCommand(Context context, dialogs::Prompter& prompter, commands::ui::SettingsDefaults defaults,
                                 std::function<void()> refresh_panels)
    : context_(std::move(context)), prompter_(prompter), defaults_(std::move(defaults)),
      refresh_panels_(std::move(refresh_panels)) {}

void SettingsCommand::bind(CommandTable& table) {
    table["open_settings"] = plain([this] { open_settings(); });
}

void SettingsCommand::open_settings() {
    commands::ui::SettingsDialog dialog(context_.canvas, prompter_, defaults_);
    if (!prompter_.run_dialog(dialog)) return;
    dialog.apply();
    context_.refresh_units_label();
    context_.refresh_title();  // a new unit or sheet leaves the drawing modified
    if (refresh_panels_) refresh_panels_();
    context_.canvas.update();
}

}  // namespace zorncad::commands
