#include "zorncad/online/gzip_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "base/errors.h"

namespace zorncad::online {

namespace {

constexpr int GZIP_WINDOW = 15 + 16;  // deflate window of 2^15, gzip wrapper
constexpr int CHUNK = 256 * 1024;

}  // namespace

QByteArray gzip_compress(const QByteArray& data) {
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, GZIP_WINDOW, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Cannot start gzip compression.");
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const auto written = static_cast<qsizetype>(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip compression failed.");
    out.resize(written);
    return out;
}

QByteArray gzip_decompress(const QByteArray& gz, qint64 cap) {
    if (gz.size() < 2 || static_cast<unsigned char>(gz[0]) != 0x1f || static_cast<unsigned char>(gz[1]) != 0x8b)
        throw base::ValueError("The design file is not gzip data.");
    if (gz.size() > std::numeric_limits<uInt>::max()) throw base::ValueError("The design file is too large.");
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW) != Z_OK) throw std::runtime_error("Cannot start gzip decompression.");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    zs.avail_in = static_cast<uInt>(gz.size());
    QByteArray out;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const qsizetype have = out.size();
        if (have >= cap) {
            inflateEnd(&zs);
            throw base::ValueError("The design file unpacks to more than " + std::to_string(cap / (1024 * 1024)) +
                                   " MiB.");
        }
        const qsizetype room = std::min<qint64>(CHUNK, cap - have);
        out.resize(have + room);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + room - static_cast<qsizetype>(zs.avail_out));
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) {
            inflateEnd(&zs);
            throw base::ValueError(rc == Z_OK || rc == Z_BUF_ERROR ? "The design file is cut short."
                                                                    : "The design file's gzip data is corrupt.");
        }
    }
    inflateEnd(&zs);
    return out;
}

}  // namespace zorncad::online
