#pragma once
// Unpacking reply bodies sent with a Content-Encoding. The client unpacks them
// itself, a piece at a time as they arrive, rather than leave it to Qt: Qt
// unpacks on its own thread, out of reach of the body cap, so a small
// compressed body could grow to gigabytes (or stall the exchange) before the
// cap saw a byte of it.
#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

// What the client asks servers for: the encodings BodyDecoder knows.
inline constexpr char ACCEPTED_ENCODINGS[] = "gzip, deflate";

class BodyDecoder {
public:
    // Takes each unpacked piece; returns false to stop the unpacking.
    using Sink = std::function<bool(QByteArrayView piece)>;

    // The decoder of a Content-Encoding value; nothing for a body sent as it
    // is (no encoding, "identity"). Throws std::invalid_argument naming an
    // encoding it does not know.
    static std::unique_ptr<BodyDecoder> for_encoding(const QByteArray& content_encoding);

    ~BodyDecoder();
    BodyDecoder(const BodyDecoder&) = delete;
    BodyDecoder& operator=(const BodyDecoder&) = delete;

    // Unpacks `packed`, handing the result to `sink` in pieces of at most
    // 64 KiB, so no more than one piece is made past the point where the sink
    // stops. Throws std::invalid_argument when the data is not of the encoding.
    void feed(QByteArrayView packed, const Sink& sink);
    // True once the compressed stream has reached its end.
    bool finished() const { return finished_; }

private:
    // zlib's window bits; 0 to choose them by the first two bytes ("deflate").
    explicit BodyDecoder(int window_bits);
    void start(int window_bits);
    struct Stream;
    std::unique_ptr<Stream> stream_;
    QByteArray head_;  // the first byte of "deflate" data, until the second comes
    bool finished_ = false;
};

}  // namespace net
