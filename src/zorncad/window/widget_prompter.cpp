/*
 * Asks the user for options through modal dialogs and hands the answers back as plain choice
 * values. Each method builds its dialog on the stack, blocks in exec() and reads the widgets only
 * after acceptance. Closing or cancelling gives an empty optional, which callers must treat as "do
 * nothing" rather than as default choices.
 */
#include "zorncad/window/widget_prompter.h"

#include <QCheckBox>

#include <nlohmann/json.hpp>

#include "zorncad/commands/ui/export_dialog.h"
#include "zorncad/commands/ui/print_dialog.h"
#include "zorncad/commands/ui/text_dialog.h"
#include "zorncad/generators/paths/ui/text_on_path_dialog.h"

namespace zorncad::window {

std::optional<dialogs::ExportChoices> WidgetPrompter::export_options(canvas::Canvas& cv, bool has_sel) {
    commands::ui::ExportDialog dialog(cv, has_sel, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choices();
}

std::optional<dialogs::PrintChoices> WidgetPrompter::print_options(canvas::Canvas& cv, bool has_sel) {
    commands::ui::PrintDialog dialog(cv, has_sel, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choices();
}

std::optional<dialogs::TextChoice> WidgetPrompter::text_params(canvas::Canvas& cv,
                                                               const std::optional<geom::Record>& params) {
    commands::ui::TextDialog dialog(cv, params, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The state of the dialog's default checkbox travels beside the text parameters, not inside
    // them.
    return dialogs::TextChoice{dialog.params(), dialog.cb_default->isChecked()};
}

std::optional<dialogs::TextOnPathChoice> WidgetPrompter::text_on_path(canvas::Canvas& cv,
                                                                      const geom::EntityPtr& guide) {
    generators::paths::ui::TextOnPathDialog dialog(cv, guide, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The range is copied into the choice because the dialog, and its result with it, is destroyed
    // on return.
    return dialogs::TextOnPathChoice{{dialog.result.begin(), dialog.result.end()}, dialog.values()};
}

}  // namespace zorncad::window
