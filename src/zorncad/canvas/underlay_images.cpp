#include "zorncad/canvas/underlay_images.h"

#include <QFileInfo>
#include <QImageReader>

namespace zorncad::canvas {

QImage read_underlay_image(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1String("://"))) return {};
    const QFileInfo info(path);
    // symLinkTarget is followed by isFile; a device, pipe or folder is refused.
    if (!info.exists() || !info.isFile() || info.size() > UNDERLAY_MAX_FILE_BYTES) return {};
    QImageReader reader(info.absoluteFilePath());
    reader.setAllocationLimit(UNDERLAY_ALLOCATION_LIMIT_MB);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace zorncad::canvas
