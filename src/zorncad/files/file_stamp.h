#pragma once
// What a file on disk looked like at one moment, to tell later whether anyone
// has written it since: a save from another window replaces the file (a new
// inode) or rewrites it (a new modification time or size).
#include <QString>
#include <cstdint>
#include <optional>

namespace zorncad::files {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;  // modification time, nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; nothing when there is no such file.
std::optional<FileStamp> file_stamp(const QString& path);

}  // namespace zorncad::files
