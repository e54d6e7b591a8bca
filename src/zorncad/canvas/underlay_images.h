#pragma once
// Reading underlay pictures named inside a drawing. The path comes from the
// drawing file, so only an existing regular local file of modest size is read,
// and the decoder may allocate only a bounded amount.
#include <QImage>
#include <QString>

namespace zorncad::canvas {

// Largest picture file read, bytes.
inline constexpr qint64 UNDERLAY_MAX_FILE_BYTES = 256LL * 1024 * 1024;
// Largest decoded picture, megabytes of pixels.
inline constexpr int UNDERLAY_ALLOCATION_LIMIT_MB = 256;

// The picture, or a null image when the path is not an existing regular local
// file within the size cap, the file is damaged (cut short, say), or it does
// not decode within the limit; then `failure`, when given, receives why.
QImage read_underlay_image(const QString& path, QString* failure = nullptr);

}  // namespace zorncad::canvas
