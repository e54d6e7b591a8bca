#pragma once
// The local part library: a folder with one native drawing file per part,
// named after the part. No index: the folder's content is the library.
#include <QString>
#include <QStringList>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::document {
class Document;
}

namespace zorncad::shop {

inline constexpr const char* PART_EXTENSION = ".zorncad";

// The typed name made safe as a file name: trimmed; only letters, numbers,
// blanks and - _ # . ( ) kept (no separators, quotes or control characters);
// leading dots dropped (no hidden files, no "." or ".."); cut to fit a file
// name of 255 bytes with the extension; trimmed again. Empty when nothing is left.
QString clean_part_name(const QString& typed);

// The file of part `name` (a cleaned name) in `folder`. ValueError when the
// name is not a cleaned one or the file would lie outside the folder (a link
// of that name pointing elsewhere).
QString part_file_path(const QString& folder, const QString& name);

// The names of the folder's entries that end in ".zorncad" in any case,
// sorted by character code; empty when the folder cannot be listed.
QStringList library_files(const QString& folder);

// The part name of an entry: without its last extension; dots at the very
// start do not begin one (".zorncad" stays ".zorncad").
QString part_name_of(const QString& entry);

// Writes `ents` as a part file: moved so that the lower-left corner of their
// box lies at (0, 0), with the drawing's units, sheet, layer table and current
// layer and an empty meta. The drawing is not changed.
void save_part(const QString& path, const document::Document& drawing, const std::vector<geom::EntityPtr>& ents);

}  // namespace zorncad::shop
