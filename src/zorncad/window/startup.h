#pragma once
// The program's start-up: self-test mode, or error hook, application object,
// hand-off to a copy already running, splash, theme, main window, the file
// named on the command line, and the event loop.
#include <QString>
#include <QStringList>
#include <optional>

namespace zorncad::window {

// The first argument after the program path that names an existing path,
// made absolute; nothing when none does.
std::optional<QString> choose_file_argument(const QStringList& args);

// True when the arguments ask for the self-test: "--selftest" first, a report path after it.
bool selftest_requested(const QStringList& args);

// Hands the file (or a show request) to a running copy. True only when a
// copy answered and the whole line went out; a path holding a line break is
// never sent.
bool hand_off_to_running_copy(const std::optional<QString>& file);

// The whole start; returns the process exit code. A failure while the window
// is built is reported through fatal() and gives 1; failures before the
// application object exists escape to the caller.
int run_program(int& argc, char** argv);

}  // namespace zorncad::window
