#pragma once
// The error log "mendrel_error.log" and the two failure reports: `hook` for a
// failure inside the running program (the program goes on) and `fatal` for a
// failure before the window exists (the caller then ends the process).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class QObject;

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::startup {

// Folders tried for the log, in order: program data/Halvane/Torvane, then the
// private per-user temporary folder.
QStringList error_log_folders();

// One entry: an empty line, "===== [STARTUP ]<time> =====", for start-up
// failures a line naming the executable, then the report ending in a line
// end. Line feeds are written as CR LF. Time: local, ISO 8601 to the second.
QByteArray error_log_entry(const QDateTime& when, const QString& report, bool startup, const QString& executable = {});

// Appends the entry to the log in the first folder that takes it (made with
// mode 0700); the log's path, or nothing when no folder could.
std::optional<QString> append_error_log(const QByteArray& entry);

// The failure report of an exception: its kind and its message.
QString failure_report(const std::exception& e);
QString failure_report_unknown();

// Texts of the two boxes.
QString hook_box_text(const QString& message, const std::optional<QString>& log_path);
QString fatal_box_text(const QString& report, const std::optional<QString>& log_path);

// Logs a failure that escaped a command, slot, timer or event handler, copies
// the report to standard error and queues the warning box: it opens once the
// failing handler has returned to the event loop, never inside it. Never
// throws; a failure while reporting is not reported again.
void hook(const QString& message, const QString& report);

// Both boxes go through `prompter` for as long as `owner` lives (the main
// window registers itself and its prompter); otherwise plain boxes open when a
// display exists.
void set_failure_prompter(QObject* owner, dialogs::Prompter* prompter);

// Logs a start-up failure and shows it in an error box (through the registered
// prompter when there is one), or on standard error when no box can show.
void fatal(const QString& report);

}  // namespace zorncad::startup
