// Autosave of a changed drawing, and the offer of the work a session that did
// not close normally left behind.
#include <QDir>
#include <stdexcept>

#include "base/errors.h"
#include "zorncad/commands/file_commands.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/platform/identity.h"

namespace zorncad::commands {

void FileCommands::do_autosave() {
    if (!doc_.modified || doc_.entities.empty() || autosaving.busy()) return;
    // Runs from the timer: nothing may escape, since an escaped error would be
    // shown in a modal box in the middle of whatever the user is doing.
    const auto report = [this](const QString& failure) {
        // Reported once per run of failures, in the history only; the next tick tries again.
        if (autosave_failing_) return;
        autosave_failing_ = true;
        try {
            context_.log_line(QStringLiteral("Autosave failed: ") + failure);
        } catch (...) {
        }
    };
    try {
        autosaving.start(
            QStringLiteral("Autosaving"),
            [this, path = autosave_files_.target(), drawing = dialogs::worker_copy(doc_)](base::Progress& progress) {
                files::save_native(path, *drawing, &progress);
                return dialogs::BackgroundJob::Apply([this] {
                    autosave_failing_ = false;
                    // Saved while this was written: the file holds nothing the drawing's own file lacks.
                    if (!doc_.modified) autosave_files_.drop_own();
                });
            },
            [report](const std::exception& e) {
                if (dynamic_cast<const base::Cancelled*>(&e) == nullptr) report(QString::fromUtf8(e.what()));
            });
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("unknown error"));
    }
}

void FileCommands::offer_autosave() {
    const std::optional<QString> left_over = autosave_files_.claim_left_over();
    if (!left_over) return;
    const QString question =
        QStringLiteral("The last session did not close normally. Its unsaved work was autosaved to:\n%1\n\n"
                       "Open it? If not, the file stays there until the program is next closed.")
            .arg(QDir::toNativeSeparators(*left_over));
    if (!prompter_.confirm(platform::APP_NAME, question)) return;
    start_open(*left_over, OpenAs::Autosave);
}

void FileCommands::end_session() {
    autosaving.wait();
    autosave_files_.end_session();
}

}  // namespace zorncad::commands
