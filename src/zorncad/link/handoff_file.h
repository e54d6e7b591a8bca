#pragma once
// Names of the DXF files handed to the sibling program.
#include <QDateTime>
#include <QString>
#include <optional>

namespace zorncad::link {

// "<base>_<yyyyMMdd-HHmmss>.dxf": the base is the drawing file's name without
// its last extension, "drawing" for a drawing without a file. Only letters,
// digits, blanks, '-', '_' and '.' are kept (others become '_'), leading dots
// and blanks are dropped and the base is cut to 80 characters, so the name
// never leaves the hand-off folder and never holds a line break.
QString handoff_file_name(const std::optional<QString>& drawing_path, const QDateTime& when);

}  // namespace zorncad::link
