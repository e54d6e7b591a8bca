#pragma once
// Thumbnails of the catalog list, decoded once per file version and kept at
// list size: an entry is used again while the file keeps its path,
// modification time and size. One cache serves every catalog window of the
// process, so a window opened again shows its pictures at once.
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QSize>
#include <QString>
#include <optional>

namespace zorncad::catalog::ui {

// Thumbnails larger than this are not decoded.
inline constexpr int MAX_THUMB_MB = 64;
// The size of the pictures in the catalog list; larger thumbnails are scaled down to fit.
inline constexpr QSize THUMB_SIZE(150, 120);

class ThumbnailCache {
public:
    // The cache of the process's catalog windows (GUI thread only).
    static ThumbnailCache& shared();

    // The icon of the picture at `path`; a null icon when there is no such file
    // and an empty one when it is not a readable picture. Decodes the file
    // unless its current version is cached.
    QIcon icon(const QString& path);
    // The icon when no decoding is needed (no such file, or its current
    // version cached); nothing when the file must be decoded first.
    std::optional<QIcon> cached(const QString& path);

private:
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        QIcon icon;
    };
    QHash<QString, Entry> entries_;
};

}  // namespace zorncad::catalog::ui
