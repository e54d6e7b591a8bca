#pragma once
// The launcher table: one row per menu command that opens a generator dialog
// and places what it made at the view centre. A row names the command, the
// action Repeat Last runs again, and how its dialog is opened and read.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "zorncad/actions/action_rows.h"
#include "zorncad/dialogs/prompter.h"

class QWidget;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::launchers {

// What an accepted generator dialog made, and the name its history line gives it.
struct Made {
    std::vector<geom::EntityPtr> ents;
    QString what;
};

struct LauncherRow {
    QString command;  // the action table's command name
    actions::ActionId action;  // the action recorded for Repeat Last
    // Builds the dialog for the canvas under `parent` with the action's
    // argument and runs it through the prompter. When it was accepted with
    // something made, stores the dialog's values and gives back what it made;
    // otherwise nothing, and nothing is stored.
    std::function<std::optional<Made>(canvas::Canvas& cv, QWidget* parent, dialogs::Prompter& prompter,
                                      const QString& arg)>
        open;
};

// A row for a dialog class that keeps `result` (the entities of its latest
// preview) and has save(). `make` builds it (with the prompter its own
// questions go to, and the action's argument); `what` names its result.
template <class Dialog>
LauncherRow dialog_row(
    QString command, actions::ActionId action,
    std::function<std::unique_ptr<Dialog>(canvas::Canvas&, QWidget*, dialogs::Prompter&, const QString&)> make,
    std::function<QString(const Dialog&)> what) {
    auto open = [make = std::move(make), what = std::move(what)](canvas::Canvas& cv, QWidget* parent,
                                                                 dialogs::Prompter& prompter,
                                                                 const QString& arg) -> std::optional<Made> {
        const std::unique_ptr<Dialog> dialog = make(cv, parent, prompter, arg);
        if (!prompter.run_dialog(*dialog) || dialog->result.empty()) return std::nullopt;
        dialog->save();
        return Made{dialog->result, what(*dialog)};
    };
    return {std::move(command), action, std::move(open)};
}

// The same for a dialog that asks the user nothing itself.
template <class Dialog>
LauncherRow dialog_row(QString command, actions::ActionId action,
                       std::function<std::unique_ptr<Dialog>(canvas::Canvas&, QWidget*, const QString&)> make,
                       std::function<QString(const Dialog&)> what) {
    return dialog_row<Dialog>(
        std::move(command), action,
        [make = std::move(make)](canvas::Canvas& cv, QWidget* parent, dialogs::Prompter&, const QString& arg) {
            return make(cv, parent, arg);
        },
        std::move(what));
}

// The maker of a dialog built with the canvas and the window alone.
template <class Dialog>
std::unique_ptr<Dialog> plain_dialog(canvas::Canvas& cv, QWidget* parent, const QString&) {
    return std::make_unique<Dialog>(cv, parent);
}

// A result name that does not depend on the dialog.
template <class Dialog>
std::function<QString(const Dialog&)> named(const QString& what) {
    return [what](const Dialog&) { return what; };
}

// The maker of a dialog built with the canvas, the prompter and the window.
template <class Dialog>
std::unique_ptr<Dialog> prompting_dialog(canvas::Canvas& cv, QWidget* parent, dialogs::Prompter& prompter,
                                         const QString&) {
    return std::make_unique<Dialog>(cv, prompter, parent);
}

// Every row, in menu order.
const std::vector<LauncherRow>& launcher_rows();

// The sign-maker rows: sign wizard, clipart, trophies, address signs.
std::vector<LauncherRow> sign_rows();

// The fabrication rows: fire pit ring, brackets and base plates, flat patterns.
std::vector<LauncherRow> fabrication_rows();

}  // namespace zorncad::launchers
