#pragma once
// The local cache of the online library: thumbnails and design files named
// after the design's id and change stamp, so a changed design gets new files.
// Server values become file names only after checking: the id must be an
// integer and the stamp is cut down to letters, digits, ".", "_" and "-".
#include <QByteArray>
#include <QString>
#include <optional>

#include "zorncad/online/library_client.h"

namespace zorncad::online {

// The cache folder: $LOCALAPPDATA (when set and not empty), else the user's
// data folder, then Halvane/Mendrel/library_cache; made (mode 0700) when
// missing. std::runtime_error when it cannot be made. Safe to call from two
// threads at once.
QString cache_dir();

// The design's id in decimal; nothing unless "id" is an integer.
std::optional<qint64> design_id(const Json& record);

// "<id>_<updated>" for a record whose id is an integer and whose "updated"
// (a number, or a text filtered to safe characters) leaves a usable name;
// nothing otherwise.
std::optional<QString> cache_stem(const Json& record);

// The cache file of the record with this suffix (".png", ".zorncad.gz") in
// `folder`; nothing when the record gives no safe name.
std::optional<QString> cache_file(const QString& folder, const Json& record, const QString& suffix);

// Replaces the file at once through a temporary file beside it and a rename,
// so readers see the old content or the whole new one, never a part; false
// when it could not be written (the old file is then unchanged).
bool write_cache_file(const QString& path, const QByteArray& bytes);

}  // namespace zorncad::online
