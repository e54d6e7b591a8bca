/*
 * Packs and unpacks gzip data held in memory with zlib. Compression is one call into a buffer
 * sized for the worst case. Unpacking goes through GzipReader, which reuses one buffer for its
 * pieces and counts what it has produced against the cap; gzip_decompress just joins those pieces,
 * so both share the same checks and errors.
 */
#include "zorncad/online/gzip_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/errors.h"

namespace zorncad::online {

namespace {

// Used in both directions; with 16 added, inflate accepts only the gzip wrapper, not zlib or raw
// deflate data.
constexpr int GZIP_WINDOW = 15 + 16;  // deflate window of 2^15, gzip wrapper
constexpr int CHUNK = 256 * 1024;

}  // namespace

QByteArray gzip_compress(const QByteArray& data) {
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, GZIP_WINDOW, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Cannot start gzip compression.");
    QByteArray out;
    // deflateBound gives the most the output can need, so a single deflate call with Z_FINISH can
    // reach Z_STREAM_END. The excess is cut off below.
    out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = static_cast<qsizetype>(zs.total_out);
    // Runs before the result is checked, so the zlib state is freed on failure as well.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip compression failed.");
    out.resize(written);
    return out;
}

struct GzipReader::Inflater {
    z_stream zs{};
    qint64 cap = 0;
    qint64 unpacked = 0;
    bool ended = false;
    std::vector<char> piece = std::vector<char>(CHUNK);

    // Also runs when inflateInit2 failed; the zeroed stream then has no state, and inflateEnd just
    // returns an error code.
    ~Inflater() { inflateEnd(&zs); }
};

GzipReader::GzipReader(const QByteArray& gz, qint64 cap) {
    if (gz.size() < 2 || static_cast<unsigned char>(gz[0]) != 0x1f || static_cast<unsigned char>(gz[1]) != 0x8b)
        throw base::ValueError("The design file is not gzip data.");
    // zlib counts its input in a uInt, so a longer stream would be truncated by the cast below.
    if (gz.size() > std::numeric_limits<uInt>::max()) throw base::ValueError("The design file is too large.");
    auto inflater = std::make_unique<Inflater>();
    if (inflateInit2(&inflater->zs, GZIP_WINDOW) != Z_OK) throw std::runtime_error("Cannot start gzip decompression.");
    inflater->cap = cap;
    inflater->zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    inflater->zs.avail_in = static_cast<uInt>(gz.size());
    inflater_ = std::move(inflater);
}

GzipReader::~GzipReader() = default;

std::string_view GzipReader::next() {
    Inflater& in = *inflater_;
    for (;;) {
        if (in.ended) return {};
        if (in.unpacked >= in.cap)
            throw base::ValueError("The design file unpacks to more than " + std::to_string(in.cap / (1024 * 1024)) +
                                   " MiB.");
        // The room shrinks near the cap: with a cap of 600 KiB the rooms are 256, 256 and 88 KiB,
        // so no more than the cap is ever unpacked.
        const auto room = static_cast<uInt>(std::min<qint64>(CHUNK, in.cap - in.unpacked));
        in.zs.next_out = reinterpret_cast<Bytef*>(in.piece.data());
        in.zs.avail_out = room;
        const int rc = inflate(&in.zs, Z_NO_FLUSH);
        const uInt made = room - in.zs.avail_out;
        in.unpacked += made;
        if (rc == Z_STREAM_END) {
            in.ended = true;
        } else if (rc != Z_OK || (in.zs.avail_in == 0 && in.zs.avail_out != 0)) {
            // Input used up with room left means inflate wanted more bytes. Input used up with a
            // full buffer is no error, since zlib may still hold output for the next call.
            throw base::ValueError(rc == Z_OK || rc == Z_BUF_ERROR ? "The design file is cut short."
                                                                    : "The design file's gzip data is corrupt.");
        }
        // Callers take an empty view as the end, so a round that made nothing loops instead. Bytes
        // made by the final round are returned first, and the next call reports the end.
        if (made > 0) return {in.piece.data(), made};
    }
}

QByteArray gzip_decompress(const QByteArray& gz, qint64 cap) {
    GzipReader reader(gz, cap);
    QByteArray out;
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        out.append(piece.data(), static_cast<qsizetype>(piece.size()));
    return out;
}

}  // namespace zorncad::online
