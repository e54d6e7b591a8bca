/*
 * Loads one picture from a local path in narrowing steps: path and file kind, size, a damage check
 * on the raw bytes, then the decode. The first step that fails ends the call with a null image and
 * its reason.
 */
#include "zorncad/canvas/underlay_images.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <optional>
#include <string>

#include "zorncad/files/picture_check.h"

namespace zorncad::canvas {

QImage read_underlay_image(const QString& path, QString* failure) {
    const auto fail = [failure](const QString& why) {
        if (failure) *failure = why;
        return QImage();
    };
    const QString unreadable = QStringLiteral("Could not read that image.");
    if (path.isEmpty() || path.contains(QLatin1String("://"))) return fail(unreadable);
    const QFileInfo info(path);
    // symLinkTarget is followed by isFile; a device, pipe or folder is refused.
    if (!info.exists() || !info.isFile() || info.size() > UNDERLAY_MAX_FILE_BYTES) return fail(unreadable);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return fail(unreadable);
    // The size test looked at the file earlier; this cap bounds the read itself should the file
    // have grown since.
    QByteArray bytes = file.read(UNDERLAY_MAX_FILE_BYTES);
    if (const std::optional<std::string> why = files::picture_damage(bytes))
        return fail(QStringLiteral("The picture is damaged: ") + QString::fromStdString(*why) + QLatin1Char('.'));
    // The buffer reads `bytes` in place, so `bytes` must outlive the reader. What was checked is
    // also exactly what gets decoded.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(UNDERLAY_ALLOCATION_LIMIT_MB);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image)) return fail(unreadable);
    return image;
}

}  // namespace zorncad::canvas
