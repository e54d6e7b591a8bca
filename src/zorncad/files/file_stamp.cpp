/*
 * Condenses what stat tells of a file into one value that can be compared with a later one.
 */
#include "zorncad/files/file_stamp.h"

#include <sys/stat.h>

#include <QFile>

namespace zorncad::files {

std::optional<FileStamp> file_stamp(const QString& path) {
    struct stat info {};
    // Any failure of stat gives nothing, not only a missing file. Symbolic links are followed.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace zorncad::files
