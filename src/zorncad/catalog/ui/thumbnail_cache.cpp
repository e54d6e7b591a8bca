/*
 * Turns picture files into icons no larger than the list shows them, kept in one table keyed by
 * path. icon() asks cached() first, which settles missing and unchanged files by a look at the
 * file alone, and decodes only when that gives nothing.
 */
#include "zorncad/catalog/ui/thumbnail_cache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace zorncad::catalog::ui {

ThumbnailCache& ThumbnailCache::shared() {
    static ThumbnailCache cache;
    return cache;
}

std::optional<QIcon> ThumbnailCache::cached(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        entries_.remove(path);
        return QIcon();
    }
    const auto found = entries_.constFind(path);
    if (found != entries_.constEnd() && found->modified == info.lastModified() && found->size == info.size())
        return found->icon;
    return std::nullopt;
}

QIcon ThumbnailCache::icon(const QString& path) {
    if (std::optional<QIcon> known = cached(path)) return *known;
    const QFileInfo info(path);
    QImageReader reader(path);
    reader.setAllocationLimit(MAX_THUMB_MB);
    // Kept at list size: a thousand full-size thumbnails would hold hundreds of megabytes.
    if (QSize fitted = reader.size(); fitted.width() > THUMB_SIZE.width() || fitted.height() > THUMB_SIZE.height()) {
        // A 600 x 600 picture becomes 120 x 120. An unknown size reads as -1 x -1 and skips this.
        fitted.scale(THUMB_SIZE, Qt::KeepAspectRatio);
        reader.setScaledSize(fitted);
    }
    const QImage image = reader.read();
    const QIcon made = image.isNull() ? QIcon(QPixmap()) : QIcon(QPixmap::fromImage(image));
    // Unreadable pictures are stored too, so they are not decoded again until the file changes.
    entries_.insert(path, Entry{info.lastModified(), info.size(), made});
    return made;
}

}  // namespace zorncad::catalog::ui
