#pragma once

#include <QIcon>
#include <QString>

// Toolbar and menu icons drawn in code: no picture file is read for any of them.
namespace zorncad::icons {

// The icon for `name` (compared exactly, case included), holding a 24 and a 48 pixel picture.
// A key without a drawing gets a lettered icon. Each key is painted once and cached for the
// life of the process. Needs the GUI application object; GUI thread only.
QIcon icon(const QString& name);

// The application icon: "assets/mendrel.ico", then "assets/mendrel.png", in the program's
// folder (the executable's), else the drawn star. Never fails; looks for the files each call.
QIcon app_icon();

// As app_icon(), with the program's folder given.
QIcon app_icon_from(const QString& program_dir);

}  // namespace zorncad::icons
