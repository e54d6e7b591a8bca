#pragma once
// gzip streams (RFC 1952) in memory.
#include <QByteArray>
#include <memory>
#include <string_view>

namespace zorncad::online {

// Most bytes a stored design may unpack to: a small download must not grow
// without bound in memory.
inline constexpr qint64 UNPACK_CAP = 256LL * 1024 * 1024;

// One gzip stream at compression level 9.
QByteArray gzip_compress(const QByteArray& data);

// The content of one gzip stream, unpacked a piece at a time as it is asked
// for, so a reader can take it in without holding all of it. `gz` must outlive
// the reader. base::ValueError when the bytes are not gzip (at once), or when
// a piece is asked for of a stream that is cut short or corrupt or that
// unpacks to more than `cap` bytes.
class GzipReader {
public:
    explicit GzipReader(const QByteArray& gz, qint64 cap = UNPACK_CAP);
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // The next piece, valid until the next call; empty at the end.
    std::string_view next();

private:
    struct Inflater;
    std::unique_ptr<Inflater> inflater_;
};

// The whole content of one gzip stream, with the errors of GzipReader.
QByteArray gzip_decompress(const QByteArray& gz, qint64 cap = UNPACK_CAP);

}  // namespace zorncad::online
