#include "net/body_decoding.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace net {

namespace {

constexpr int GZIP_WINDOW = 15 + 16;    // a gzip wrapper around deflate data
constexpr int ZLIB_OR_GZIP = 15 + 32;   // zlib, or gzip, told by their header
constexpr int BARE_DEFLATE = -15;       // deflate data without a wrapper
constexpr int PIECE_BYTES = 64 * 1024;  // unpacked bytes handed over at a time

// "deflate" is meant as zlib data, but some servers send gzip or bare
// deflate data under that name: the first two bytes tell them apart.
int deflate_window(std::uint8_t first, std::uint8_t second) {
    const bool gzip = first == 0x1F && second == 0x8B;
    const bool zlib = (first & 0x0F) == 8 && ((first << 8) | second) % 31 == 0;
    return gzip || zlib ? ZLIB_OR_GZIP : BARE_DEFLATE;
}

}  // namespace

struct BodyDecoder::Stream {
    z_stream zs{};
    bool started = false;
};

std::unique_ptr<BodyDecoder> BodyDecoder::for_encoding(const QByteArray& content_encoding) {
    const QByteArray name = content_encoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity") return nullptr;
    if (name == "gzip" || name == "x-gzip") return std::unique_ptr<BodyDecoder>(new BodyDecoder(GZIP_WINDOW));
    if (name == "deflate") return std::unique_ptr<BodyDecoder>(new BodyDecoder(0));
    throw std::invalid_argument("unsupported Content-Encoding '" + name.left(40).toStdString() + "'");
}

BodyDecoder::BodyDecoder(int window_bits) : stream_(std::make_unique<Stream>()) {
    if (window_bits != 0) start(window_bits);
}

BodyDecoder::~BodyDecoder() {
    if (stream_->started) inflateEnd(&stream_->zs);
}

void BodyDecoder::start(int window_bits) {
    if (inflateInit2(&stream_->zs, window_bits) != Z_OK) throw std::runtime_error("Cannot start unpacking a reply.");
    stream_->started = true;
}

void BodyDecoder::feed(QByteArrayView packed, const Sink& sink) {
    if (packed.isEmpty()) return;
    if (finished_) throw std::invalid_argument("data after the end of the compressed body");
    if (!stream_->started) {
        // The kind of "deflate" data shows in its first two bytes, which may come apart.
        head_.append(packed.data(), packed.size());
        if (head_.size() < 2) return;
        start(deflate_window(static_cast<std::uint8_t>(head_[0]), static_cast<std::uint8_t>(head_[1])));
        const QByteArray all = std::exchange(head_, {});
        return feed(all, sink);
    }
    z_stream& zs = stream_->zs;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    QByteArray piece(PIECE_BYTES, Qt::Uninitialized);
    do {
        zs.next_out = reinterpret_cast<Bytef*>(piece.data());
        zs.avail_out = PIECE_BYTES;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw std::invalid_argument("the compressed body is corrupt");
        const qsizetype made = PIECE_BYTES - static_cast<qsizetype>(zs.avail_out);
        if (made > 0 && !sink(QByteArrayView(piece.constData(), made))) return;
        if (rc == Z_STREAM_END) {
            finished_ = true;
            if (zs.avail_in > 0) throw std::invalid_argument("data after the end of the compressed body");
            return;
        }
        if (rc == Z_BUF_ERROR && made == 0) return;  // all input taken, nothing more to give yet
    } while (zs.avail_in > 0 || zs.avail_out == 0);
}

}  // namespace net
