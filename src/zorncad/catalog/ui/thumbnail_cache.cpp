#include "zorncad/catalog/ui/thumbnail_cache.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace zorncad::catalog::ui {

QIcon ThumbnailCache::icon(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        entries_.remove(path);
        return {};
    }
    const auto found = entries_.constFind(path);
    if (found != entries_.constEnd() && found->modified == info.lastModified() && found->size == info.size())
        return found->icon;
    QImageReader reader(path);
    reader.setAllocationLimit(MAX_THUMB_MB);
    const QImage image = reader.read();
    const QIcon made = image.isNull() ? QIcon(QPixmap()) : QIcon(QPixmap::fromImage(image));
    entries_.insert(path, Entry{info.lastModified(), info.size(), made});
    return made;
}

}  // namespace zorncad::catalog::ui
