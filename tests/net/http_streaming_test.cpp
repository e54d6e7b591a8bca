// The HTTP client over TLS and with streamed bodies, against the scripted
// server: trusted and untrusted certificates, pieces and progress, replies cut
// short, caps, cancelling and stalling mid-stream, failing sinks, and redirects
// that would leave https.
#include <gtest/gtest.h>


#include "net/http_client.h"
#include "short_request.h"
#include "support/fake_http_server.h"

using namespace std::chrono_literals;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;
using zorncad::test_support::Tls;

namespace {

// Most tests here run against a TLS server whose certificate is not in the system's store, so
// trusted_get attaches the trust settings that let a request through. stream_into and stream
// collect the pieces, the progress reports and the final response of a transfer that should
// succeed; stream_failure does the same job for one that should fail and returns the kind. Tests
// then compare what reached the sink with what the server sent, because a streamed body is handed
// over while the outcome is still open.
net::Request trusted_get(const QByteArray& url) {
    net::Request rq = net_test::get(url);
    rq.tls = zorncad::test_support::client_tls();
    return rq;
}

QByteArray pattern(int size) {
    QByteArray out(size, '\0');
    // Steps of 7 through 26 letters share no factor, so the text runs a, h, o, v, c and uses every
    // letter before repeating after 26 bytes. Losing a piece of 16,384 bytes shifts the rest by 4
    // letters, which a comparison notices; a body of one repeated byte would only show a wrong
    // length.
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7) % 26);
    return out;
}

struct Streamed {
    QByteArray body;
    std::vector<std::pair<qint64, qint64>> progress;
    net::Response response;
};

// Streams into `out` as the pieces come, so a server can follow what arrived.
void stream_into(Streamed& out, const net::Request& rq, const net::Cancel* cancel = nullptr) {
    // If the fetch throws, out keeps the pieces and progress gathered so far, but response stays
    // at its default.
    out.response = net::fetch_streamed(
        rq, [&](QByteArrayView piece) { out.body.append(piece.data(), piece.size()); },
        [&](qint64 received, qint64 total) { out.progress.emplace_back(received, total); }, cancel);
}

Streamed stream(const net::Request& rq, const net::Cancel* cancel = nullptr) {
    Streamed out;
    stream_into(out, rq, cancel);
    return out;
}

net::ErrorKind stream_failure(const net::Request& rq, QByteArray* got = nullptr, const net::Cancel* cancel = nullptr) {
    QByteArray sink_bytes;
    try {
        net::fetch_streamed(rq, [&](QByteArrayView piece) { sink_bytes.append(piece.data(), piece.size()); }, {},
                            cancel);
    } catch (const net::HttpError& e) {
        // Overwritten, not appended, so one variable can serve several calls in a row. It is left
        // alone when the fetch does not fail.
        if (got) *got = sink_bytes;
        return e.kind();
    }
    ADD_FAILURE() << "no failure";
    return net::ErrorKind::Other;
}

}  // namespace

TEST(HttpTls, TrustsOnlyTheCertificateItIsGiven) {
    FakeHttpServer server(Tls::On);
    server.handler = [](const HttpCall&) { return HttpAnswer{200, "secret"}; };
    EXPECT_EQ(net::fetch(trusted_get(server.base() + "/")).body, "secret");

    net::Request system_trust = trusted_get(server.base() + "/");
    system_trust.tls.reset();  // the system's store does not know the throwaway certificate
    EXPECT_EQ(stream_failure(system_trust), net::ErrorKind::Tls);

    // The certificate check goes by the host in the URL, so the same server is asked for under its
    // second name.
    net::Request by_name = trusted_get("https://localhost:" + QByteArray::number(server.port()) + "/");
    EXPECT_EQ(net::fetch(by_name).body, "secret");  // the certificate names localhost too
    // Three fetches but two calls: the untrusted one ended in the handshake, before any request
    // was sent.
    EXPECT_EQ(server.calls.size(), 2u);
}

TEST(HttpTls, AKeptConnectionNeverServesARequestOfAnotherTrust) {
    FakeHttpServer server(Tls::On);
    server.handler = [](const HttpCall&) {
        HttpAnswer a{200, "secret"};
        // Leaves a live, already verified connection behind, which the next request could wrongly
        // borrow.
        a.keep_alive = true;
        return a;
    };
    EXPECT_EQ(net::fetch(trusted_get(server.base() + "/")).body, "secret");
    net::Request system_trust = trusted_get(server.base() + "/");
    // Same host and port as before, only the trust differs. Reusing the kept connection would skip
    // the certificate check and return "secret".
    system_trust.tls.reset();
    EXPECT_EQ(stream_failure(system_trust), net::ErrorKind::Tls);
    // Still only the first request; the one with the other trust never got as far as the server's
    // handler.
    EXPECT_EQ(server.calls.size(), 1u);
    // The refused attempt must not spoil later requests made with the right trust.
    EXPECT_EQ(net::fetch(trusted_get(server.base() + "/")).body, "secret");
}

TEST(HttpStreaming, HandsTheBodyOverInPiecesWithProgress) {
    const QByteArray body = pattern(200'000);
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with length");
        FakeHttpServer server(Tls::On);
        // Filled while the transfer runs, because the server's next_piece asks for its size before
        // sending on. A result handed back only at the end would leave the server waiting for
        // bytes the test could not yet see.
        Streamed got;
        server.handler = [&](const HttpCall&) {
            HttpAnswer a{200, body};
            a.chunked = chunked;
            // 200,000 bytes make thirteen pieces, twelve full ones and a rest of 3,392.
            a.piece_size = 16'384;
            // Each piece is handed over before the next is sent.
            a.next_piece = [&got](qint64 sent) { return got.body.size() >= sent; };
            return a;
        };
        stream_into(got, trusted_get(server.base() + "/installer.bin"));
        EXPECT_EQ(got.response.status, 200);
        // A streamed body goes to the sink alone and is not kept in the response as well.
        EXPECT_TRUE(got.response.body.isEmpty());
        EXPECT_EQ(got.body, body);
        ASSERT_GT(got.progress.size(), 2u);
        // Equal neighbours are allowed: a report may repeat a count but must not go back.
        for (std::size_t i = 1; i < got.progress.size(); ++i) {
            EXPECT_GE(got.progress[i].first, got.progress[i - 1].first);
        }
        EXPECT_EQ(got.progress.back().first, body.size());
        // A chunked reply announces no length, so the total is reported as -1; otherwise it is the
        // full 200,000.
        EXPECT_EQ(got.progress.back().second, chunked ? -1 : body.size());
    }
}

// A connection closed before the announced length is a failure, never a
// short body handed back as complete.
TEST(HttpStreaming, ReplyCutShortIsAFailure) {
    const QByteArray body = pattern(50'000);
    for (const Tls tls : {Tls::Off, Tls::On}) {
        SCOPED_TRACE(tls == Tls::On ? "https" : "http");
        FakeHttpServer server(tls);
        server.handler = [&](const HttpCall&) {
            HttpAnswer a{200, body};
            a.piece_size = 8'192;
            // Of 50,000 announced bytes 20,000 are sent, which ends inside the third piece of
            // 8,192.
            a.cut_after = 20'000;
            return a;
        };
        const net::Request rq = trusted_get(server.base() + "/");
        try {
            const net::Response whole = net::fetch(rq);
            ADD_FAILURE() << "fetch gave " << whole.body.size() << " bytes as a success";
        } catch (const net::HttpError& e) {
            EXPECT_EQ(e.kind(), net::ErrorKind::ConnectFailure) << e.what();
        }
        // The streaming call has already given bytes to its sink by the time it learns of the cut,
        // so the failure is the only sign that they are incomplete.
        EXPECT_EQ(stream_failure(rq), net::ErrorKind::ConnectFailure);
    }
}

TEST(HttpStreaming, StopsMidStreamOnCapCancelStallAndFailingSink) {
    FakeHttpServer server(Tls::On);
    server.handler = [](const HttpCall& call) {
        HttpAnswer a{200, pattern(400'000)};
        a.chunked = true;  // no length up front: only the bytes seen can trip the cap
        a.piece_size = 10'000;
        // Forty pieces 5 ms apart stretch the reply over about 200 ms, which leaves time to stop
        // it midway.
        a.piece_delay_ms = 5;
        if (call.path == "/stall") a.piece_delay_ms = 60'000;  // one piece, then silence
        return a;
    };

    net::Request capped = trusted_get(server.base() + "/capped");
    capped.max_body = 50'000;
    QByteArray got;
    EXPECT_EQ(stream_failure(capped, &got), net::ErrorKind::TooLarge);
    // The piece that passes the cap must not reach the sink beyond it.
    EXPECT_LE(got.size(), 50'000);

    net::Request stalled = trusted_get(server.base() + "/stall");
    stalled.read_timeout = 300ms;
    EXPECT_EQ(stream_failure(stalled, &got), net::ErrorKind::ReadTimeout);
    // What came before the silence was handed over in full: exactly the first piece of 10,000
    // bytes.
    EXPECT_EQ(got, pattern(400'000).left(10'000));

    net::Cancel cancel;
    QByteArray before_cancel;
    try {
        net::fetch_streamed(
            trusted_get(server.base() + "/cancel"),
            [&](QByteArrayView piece) { before_cancel.append(piece.data(), piece.size()); },
            [&](qint64 received, qint64) {
                // Cancels from inside the client's own callback, so fetch_streamed must cope with
                // the flag changing while it is handing over data.
                if (received >= 20'000) cancel.cancel();
            },
            &cancel);
        ADD_FAILURE() << "not cancelled";
    } catch (const net::HttpError& e) {
        EXPECT_EQ(e.kind(), net::ErrorKind::Cancelled);
    }
    // The lower bound says that bytes reported as received did reach the sink; the upper one that
    // the transfer stopped before its end.
    EXPECT_GE(before_cancel.size(), 20'000);
    EXPECT_LT(before_cancel.size(), 400'000);

    // Not an HttpError, so catching exactly this type below shows that the sink's own exception
    // comes out of the call unchanged, neither swallowed nor turned into a network failure.
    struct DiskFull : std::runtime_error {
        DiskFull() : std::runtime_error("disk full") {}
    };
    EXPECT_THROW(net::fetch_streamed(trusted_get(server.base() + "/disk"), [](QByteArrayView) { throw DiskFull(); }),
                 DiskFull);
}

TEST(HttpStreaming, FailureAndRedirectBodiesNeverReachTheSink) {
    FakeHttpServer server(Tls::On);
    server.handler = [](const HttpCall& call) {
        if (call.path == "/moved") {
            // A redirect with a body of its own. Were it passed on, the sink would hold "redirect
            // page" in front of "payload".
            HttpAnswer a{302, "redirect page"};
            a.extra_headers = "Location: /file\r\n";
            return a;
        }
        if (call.path == "/missing") return HttpAnswer{404, "not here"};
        return HttpAnswer{200, "payload"};
    };
    EXPECT_EQ(stream(trusted_get(server.base() + "/moved")).body, "payload");
    // Starts with text in it, so the check at the end shows that nothing was appended.
    QByteArray got = "untouched";
    try {
        net::fetch_streamed(trusted_get(server.base() + "/missing"),
                            [&](QByteArrayView piece) { got.append(piece.data(), piece.size()); });
        ADD_FAILURE() << "404 accepted";
    } catch (const net::HttpError& e) {
        EXPECT_EQ(e.status(), 404);
        // The error page is still available to the caller, but through the exception.
        EXPECT_EQ(e.body(), "not here");
    }
    EXPECT_EQ(got, "untouched");
}

TEST(HttpStreaming, RedirectFromHttpsToHttpIsRefused) {
    FakeHttpServer plain;
    FakeHttpServer server(Tls::On);
    // Same host, and the port of the plain server: only the scheme drops.
    const QByteArray down = plain.base() + "/file";
    server.handler = [down](const HttpCall&) {
        HttpAnswer a{301};
        a.extra_headers = "Location: " + down + "\r\n";
        return a;
    };
    for (const bool streamed : {false, true}) {
        net::Request rq = trusted_get(server.base() + "/file");
        // Generous, so that running out of redirects cannot be what stops this one.
        rq.max_redirects = 10;
        try {
            if (streamed) {
                stream(rq);
            } else {
                net::fetch(rq);
            }
            ADD_FAILURE() << "redirect followed";
        } catch (const net::HttpError& e) {
            EXPECT_EQ(e.kind(), net::ErrorKind::Other);
            // Other covers several failures, so the message has to show that the lost encryption
            // was the reason.
            EXPECT_NE(std::string(e.what()).find("unencrypted"), std::string::npos) << e.what();
        }
    }
    // The plain server must not have seen a request at all; one sent in the clear would already be
    // the harm.
    EXPECT_TRUE(plain.calls.empty());
}
