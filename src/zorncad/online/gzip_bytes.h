#pragma once
// gzip streams (RFC 1952) in memory.
#include <QByteArray>

namespace zorncad::online {

// Most bytes a stored design may unpack to: a small download must not grow
// without bound in memory.
inline constexpr qint64 UNPACK_CAP = 256LL * 1024 * 1024;

// One gzip stream at compression level 9.
QByteArray gzip_compress(const QByteArray& data);

// The content of one gzip stream. base::ValueError when the bytes are not
// gzip, are cut short or corrupt, or unpack to more than `cap` bytes.
QByteArray gzip_decompress(const QByteArray& gz, qint64 cap = UNPACK_CAP);

}  // namespace zorncad::online
