// The HTTP client's bounds on what a server may make it wait for and unpack:
// a reply dripped a byte at a time, one that never ends, and a gzip body that
// unpacks to far more than the cap.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "net/http_client.h"
#include "short_request.h"
#include "support/fake_http_server.h"

using namespace std::chrono_literals;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;

namespace {

// Handlers choose by path among answers built here: gzip_of_zeros makes packed data, gzipped
// labels it with an encoding, and dripped sends a plain body slowly. streamed_failure runs the
// streaming call and notes the failure's kind, its message and how many bytes had reached the
// sink, so a test can check how much got through as well as why the client gave up. Replies that
// stay within the limits are tested beside those that break them, so a limit that is too strict
// fails as well.
constexpr int GZIP = 15 + 16;
// In zlib's terms 15 is the largest window, 32 KiB, with a zlib wrapper; adding 16 asks for a gzip
// wrapper instead, and a negative value leaves out header and checksum altogether.
constexpr int ZLIB = 15;
constexpr int BARE = -15;

// `size` zero bytes as one compressed stream (zlib's window bits say which
// wrapper), made a megabyte at a time.
QByteArray gzip_of_zeros(qint64 size, int window_bits = GZIP) {
    // Zeroed because deflateInit2 reads the allocator fields, where null means zlib's own
    // allocator.
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, window_bits, 9, Z_DEFAULT_STRATEGY);
    // The same block is fed in every round, so the input never takes more than 1 MiB, whatever the
    // size asked for.
    const QByteArray block(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    // 64 MiB takes 64 rounds, the last of which brings left to 0 and passes Z_FINISH; 50,000 bytes
    // take a single round that is also the last.
    for (qint64 left = size;;) {
        const qint64 take = std::min<qint64>(left, block.size());
        left -= take;
        // next_in may not be declared const, but deflate only reads through it, so casting the
        // const away changes nothing in block.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        zs.avail_in = static_cast<uInt>(take);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // A completely filled buffer means deflate may hold more output, so it is called again
        // until some room is left over. By then it has taken all the input of this round.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            rc = deflate(&zs, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
        if (rc == Z_STREAM_END) break;
    }
    deflateEnd(&zs);
    return out;
}

// The label is independent of the data, so a test can announce "br" or "deflate" over bytes that
// are really gzip.
HttpAnswer gzipped(QByteArray body, const QByteArray& encoding = "gzip") {
    HttpAnswer a{200, std::move(body)};
    a.content_type = "application/octet-stream";
    a.extra_headers = "Content-Encoding: " + encoding + "\r\n";
    return a;
}

// A body sent one byte per `delay_ms`.
HttpAnswer dripped(int size, int delay_ms) {
    HttpAnswer a{200, QByteArray(size, 'x')};
    a.piece_size = 1;
    a.piece_delay_ms = delay_ms;
    return a;
}

struct Failure {
    net::ErrorKind kind = net::ErrorKind::Other;
    std::string message;
    qint64 streamed = 0;  // body bytes the sink took before the end
};

Failure streamed_failure(const net::Request& rq) {
    // Declared outside the try so that the count of bytes the sink took survives the exception.
    Failure out;
    try {
        net::fetch_streamed(rq, [&](QByteArrayView piece) { out.streamed += piece.size(); });
        ADD_FAILURE() << "no failure";
    } catch (const net::HttpError& e) {
        out.kind = e.kind();
        out.message = e.what();
    }
    return out;
}

}  // namespace

TEST(HttpLimits, ASlowServerIsGivenUpAsTooSlow) {
    FakeHttpServer server;
    server.handler = [](const HttpCall& call) {
        // Never silent for long, so the read time-out alone would wait for all of it.
        return call.path == "/drip" ? dripped(1000, 20) : dripped(5000, 2);
    };
    // One byte per 20 ms is 50 bytes a second against a minimum of 1000. When the 300 ms of grace
    // end, about 15 bytes have come; the whole body would need 20 s.
    net::Request drip = net_test::get(server.base() + "/drip");
    drip.min_rate = 1000;
    drip.rate_grace = 300ms;
    net::Request endless = net_test::get(server.base() + "/endless");
    // No minimum rate, so only the total deadline can end this one: 5000 bytes at 2 ms each need
    // 10 s, and about 300 have come after 600 ms.
    endless.min_rate = 0;
    endless.total_timeout = 600ms;
    struct Case {
        const char* name;
        net::Request rq;
        const char* says;
    };
    // The last field is text that only this cause puts in the message, since both share the kind
    // TooSlow. The 600 ms deadline appears there as 1 s, in whole seconds.
    for (const Case& c : {Case{"below the minimum rate", drip, "bytes from"},
                          Case{"past the total deadline", endless, "within 1 s"}}) {
        const Failure failure = streamed_failure(c.rq);
        EXPECT_EQ(failure.kind, net::ErrorKind::TooSlow) << c.name;
        EXPECT_NE(failure.message.find("the server answered too slowly"), std::string::npos) << failure.message;
        EXPECT_NE(failure.message.find(c.says), std::string::npos) << failure.message;
        EXPECT_LT(failure.streamed, 1000) << c.name;
    }
}

TEST(HttpLimits, AReplyThatKeepsPaceIsNotCutShort) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) {
        HttpAnswer a{200, QByteArray(200'000, 'y')};
        // Ten pieces 20 ms apart take about 200 ms, well past the 50 ms of grace, so the rate
        // really is judged. It is near a million bytes a second against a minimum of 1000.
        a.piece_size = 20'000;
        a.piece_delay_ms = 20;
        return a;
    };
    net::Request rq = net_test::get(server.base() + "/");
    rq.min_rate = 1000;
    rq.rate_grace = 50ms;
    EXPECT_EQ(net::fetch(rq).body.size(), 200'000);
}

TEST(HttpLimits, AGzipBombIsRefusedAsTooLargeOnceItsUnpackedSizePassesTheCap) {
    // Deflate shrinks data about a thousandfold at best, which these zeros come close to, so 64
    // MiB travel as less than 100 KB. That is far under the 1 MiB cap below, and only counting
    // unpacked bytes can trip it.
    const QByteArray bomb = gzip_of_zeros(qint64(64) << 20);
    FakeHttpServer server;
    server.handler = [&](const HttpCall& call) {
        if (call.path == "/bomb") return gzipped(bomb);
        // "deflate" as zlib meant it, and as some servers send it: gzip, or bare deflate data.
        const int window = call.path.contains("zlib") ? ZLIB : call.path.contains("bare") ? BARE : GZIP;
        // The label follows the start of the path and the data follows the window: /deflate-gzip
        // sends gzip data announced as deflate.
        HttpAnswer a = gzipped(gzip_of_zeros(5000, window), call.path.startsWith("/gzip") ? "gzip" : "deflate");
        // Byte by byte, the client must recognise the wrapper without having its first bytes
        // together in one piece.
        if (call.path.endsWith("/drip")) a.piece_size = 1;
        return a;
    };
    for (const char* path : {"/gzip", "/gzip/drip", "/deflate-zlib", "/deflate-gzip", "/deflate-bare/drip"}) {
        net::Request small = net_test::get(server.base() + path);
        small.max_body = 10'000;
        EXPECT_EQ(net::fetch(small).body, QByteArray(5000, '\0')) << path;  // unpacked, within the cap
    }

    net::Request rq = net_test::get(server.base() + "/bomb");
    rq.max_body = 1 << 20;
    const Failure streamed = streamed_failure(rq);
    EXPECT_EQ(streamed.kind, net::ErrorKind::TooLarge) << streamed.message;
    // The sink must not have been handed anything beyond the cap, even in the piece that crossed
    // it.
    EXPECT_LE(streamed.streamed, rq.max_body);
    try {
        net::fetch(rq);
        ADD_FAILURE() << "no failure";
    } catch (const net::HttpError& e) {
        EXPECT_EQ(e.kind(), net::ErrorKind::TooLarge) << e.what();
    }
}

TEST(HttpLimits, APackedBodyThatDoesNotUnpackWholeIsAFailure) {
    const QByteArray packed = gzip_of_zeros(50'000);
    FakeHttpServer server;
    server.handler = [&](const HttpCall& call) {
        // Here the connection closes halfway through the announced length. /short announces just
        // the half it sends, so only the unfinished gzip stream shows that data is lacking; both
        // count as ConnectFailure.
        if (call.path == "/cut") {
            HttpAnswer a = gzipped(packed);
            a.cut_after = packed.size() / 2;
            return a;
        }
        if (call.path == "/short") return gzipped(packed.left(packed.size() / 2));  // whole as announced
        // A gzip stream starts with the bytes 1f 8b, so this one is wrong from its first byte.
        if (call.path == "/corrupt") return gzipped(QByteArray(400, 'z'));
        return gzipped(packed, "br");
    };
    const std::vector<std::pair<const char*, net::ErrorKind>> cases = {
        {"/cut", net::ErrorKind::ConnectFailure},
        {"/short", net::ErrorKind::ConnectFailure},
        {"/corrupt", net::ErrorKind::Other},
        {"/br", net::ErrorKind::Other},
    };
    for (const auto& [path, kind] : cases) {
        try {
            net::fetch(net_test::get(server.base() + path));
            ADD_FAILURE() << path << ": no failure";
        } catch (const net::HttpError& e) {
            EXPECT_EQ(e.kind(), kind) << path << ": " << e.what();
        }
    }
}
