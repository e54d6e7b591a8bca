#pragma once
// Finding and starting the sibling cutting program: an installed executable,
// or an older install of its Python scripts. Programs are started from an
// argument vector, never through a shell.
#include <QString>
#include <QStringList>
#include <optional>

namespace zorncad::platform {

// The places looked at, in order: the folder named by ZORN_MENDREL_EXE, the
// folder of this program, Halvane/Torvane under ProgramW6432 and ProgramFiles
// (when set), each tried with the names "Torvane" and "torvane", then those
// names on the search path, then the script install
// Halvane/Torvane/app/run.py under each of program_data_dirs().
QStringList sibling_candidates();

// The first candidate that is an executable file, or a script install's
// run.py that is a file; empty when none is.
QString default_torvane();

// Whether the installed sibling can receive drawings over its socket: true for
// an installed executable; for a script install, whether the file
// torvex/app.py beside its run.py holds "mendrel_link". Nothing when none is
// installed or that file cannot be read.
std::optional<bool> torvane_link_installed();

// Starts `prog` with `args`, detached, in the program's own folder. A .py or
// .pyw script runs through the python3 of its install (venv/bin/python3 in
// the folder above the script's), else the python3 on the search path;
// anything else must be an executable file. std::runtime_error when the
// process cannot be created.
void launch(const QString& prog, const QStringList& args);

}  // namespace zorncad::platform
