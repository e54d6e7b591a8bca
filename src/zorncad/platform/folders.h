#pragma once
// Where the program keeps files of its own making, on Linux. The Windows
// folder variables (PROGRAMDATA, ProgramFiles, ...) are honoured when set, so
// tests can point them at temporary folders; otherwise the user's standard
// data folders are used. Every folder the program creates for itself is
// private to the user (mode 0700); nothing falls back to a shared name in /tmp.
#include <QString>
#include <QStringList>

namespace zorncad::platform {

// PROGRAMDATA when set and not empty, else the user's data folder (~/.local/share).
QString program_data_dir();
// Every folder where programs keep machine or user data: PROGRAMDATA alone when
// set and not empty, else the standard data folders, the user's first
// (~/.local/share, then those of XDG_DATA_DIRS).
QStringList program_data_dirs();
// The user's home folder.
QString home_dir();
// The system's temporary folder.
QString temp_dir();
// The folder that holds the running executable.
QString program_dir();
// The maker's per-user folder under the temporary folder: "Halvane-<uid>".
QString user_temp_dir();

// Creates `folder` and its missing parents, each new level with mode 0700.
// False when a level cannot be made or is not a folder.
bool make_private_dirs(const QString& folder);

// True when `folder` is a folder that belongs to this user and that nobody
// else may read, write or enter (mode 0700 or stricter).
bool is_private_dir(const QString& folder);

// user_temp_dir(), created with mode 0700 when missing; when that name is
// taken and not private (another user may have made it first), Qt's runtime
// folder, whose owner and mode Qt checks.
QString private_user_temp_dir();

// True when `folder` exists or could be created and a
// probe file ".zorn_write_test" could be written into it and removed again.
bool can_write(const QString& folder);

// The candidates of writable_dir in the order they are tried: `preferred`
// (when not empty), program data/Halvane/Torvane/sub, home/Documents/Halvane/sub,
// private_user_temp_dir()/sub.
QStringList writable_dir_candidates(const QString& sub, const QString& preferred = {});

// The first candidate that can_write accepts (a standard one only when it
// belongs to this user); the last one when none does.
QString writable_dir(const QString& sub, const QString& preferred = {});

}  // namespace zorncad::platform
