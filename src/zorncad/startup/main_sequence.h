#pragma once
// The program's start-up: self-test mode, or error hook, application object,
// hand-off to a copy already running, splash, theme, main window, the file
// named on the command line, and the event loop.
#include <QString>
#include <QStringList>
#include <optional>

namespace zorncad::window {
class MainWindow;
}

namespace zorncad::startup {

// The first argument after the program path that names an existing path,
// made absolute; nothing when none does.
std::optional<QString> choose_file_argument(const QStringList& args);

// The arguments skipped on the way to that choice because they name nothing,
// made absolute; options (beginning with '-') are left out.
QStringList missing_file_arguments(const QStringList& args);

// What a later start hands to the running copy: the chosen file, else the
// first named file that does not exist (the running copy reports it), else
// nothing (a show line).
std::optional<QString> hand_off_target(const QStringList& args);

// A history line for each named file that does not exist, then the chosen
// file opened in the window.
void open_start_files(window::MainWindow& main_window, const QStringList& args);

// The start of the window's session: the offer of the work a session that did
// not close normally autosaved (its read awaited), then open_start_files.
void start_session(window::MainWindow& main_window, const QStringList& args);

// True when the arguments ask for the self-test: "--selftest" first, a report path after it.
bool selftest_requested(const QStringList& args);

// The whole start; returns the process exit code. A failure while the window
// is built is reported through fatal() and gives 1; failures before the
// application object exists escape to the caller.
int run_program(int& argc, char** argv);

}  // namespace zorncad::startup
