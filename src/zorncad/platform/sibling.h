#pragma once
// Finding and starting the sibling cutting program. Only installed
// executables are supported: an older script install is never run, and
// programs are started from an argument vector, never through a shell.
#include <QString>
#include <QStringList>
#include <optional>

namespace zorncad::platform {

// The places looked at, in order: the folder named by ZORN_MENDREL_EXE, the
// folder of this program, Halvane/Torvane under ProgramW6432 and ProgramFiles
// (when set), then the search path. Each folder is tried with the names
// "Torvane" and "torvane".
QStringList sibling_candidates();

// The first candidate that is an executable file, or empty.
QString default_torvane();

// True when an installed sibling was found (it can receive drawings);
// nothing when none was found.
std::optional<bool> torvane_link_installed();

// Starts `prog` with `args`, detached, in the program's own folder.
// std::runtime_error when the process cannot be created.
void launch(const QString& prog, const QStringList& args);

}  // namespace zorncad::platform
