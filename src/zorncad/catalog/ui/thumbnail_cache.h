#pragma once
// Thumbnails of the catalog list, decoded once per file version: an entry is
// used again while the file keeps its path, modification time and size.
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QString>

namespace zorncad::catalog::ui {

// Thumbnails larger than this are not decoded.
inline constexpr int MAX_THUMB_MB = 64;

class ThumbnailCache {
public:
    // The icon of the picture at `path`; a null icon when there is no such file
    // and an empty one when it is not a readable picture.
    QIcon icon(const QString& path);

private:
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        QIcon icon;
    };
    QHash<QString, Entry> entries_;
};

}  // namespace zorncad::catalog::ui
