// The library server client against a scripted server on 127.0.0.1: what goes
// out (address, headers, multipart body) and how every kind of failure reads.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "base/errors.h"
#include "support/fake_http_server.h"
#include "support/peak_memory.h"
#include "zorncad/online/library_client.h"

using zorncad::online::Call;
using zorncad::online::Json;
using zorncad::online::LibraryError;
using zorncad::online::ServerConfig;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;

namespace {

// A text that would not turn up in a message by chance, so the tests can search error messages for
// it to prove that the token is not shown to the user.
const QString TOKEN = QStringLiteral("tok-SECRET-123");

// The tail is glued to the server's base address to vary how it ends. The TLS member is left at
// its default, so tests that need the test certificate accepted build their own ServerConfig.
ServerConfig config_for(const FakeHttpServer& server, const QString& tail = {}) {
    return {QString::fromLatin1(server.base()) + tail, TOKEN};
}

// The message of the LibraryError the call raises, or "" when it raises none.
QString library_message(const std::function<void()>& run) {
    // Only LibraryError is caught. Another exception, such as base::ValueError from a malformed
    // answer, passes through and fails the test instead of being taken for success.
    try {
        run();
    } catch (const LibraryError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(LibraryClient, GetCarriesTheFixedHeadersAndNoBody) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer(200, "PNG"); };
    // A base address ending in no slash, one slash or three must lead to the same request path,
    // with no doubled slash where the two are joined.
    for (const QString& tail : {QString(), QStringLiteral("/"), QStringLiteral("///")}) {
        zorncad::online::call_raw(config_for(server, tail), {"GET", QStringLiteral("/api/v1/designs/7/thumb")});
        const HttpCall& call = server.calls.back();
        EXPECT_EQ(call.method, "GET");
        EXPECT_EQ(call.path, "/api/v1/designs/7/thumb");
        EXPECT_EQ(call.headers.value("x-zorn-token"), TOKEN.toUtf8());
        EXPECT_EQ(call.headers.value("user-agent"), "Halvane-Mendrel");
        EXPECT_EQ(call.headers.value("accept"), "application/json");
        // With no body there is nothing to describe, so a content type on a GET would be wrong.
        EXPECT_FALSE(call.headers.contains("content-type"));
        EXPECT_TRUE(call.body.isEmpty());
    }
}

TEST(LibraryClient, PostSendsFieldsThenFilesUnderItsBoundary) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer(200, R"({"ok": true, "design": {"id": 3}})"); };
    Call call{"POST", QStringLiteral("/api/v1/designs")};
    // The name holds the two UTF-8 bytes of the u with umlaut, which must arrive unescaped.
    // form_number(12) is expected on the wire as 12.0, so a whole number still reads as a decimal.
    call.fields = {{"name", "Z\xc3\xbcrich"}, {"w", zorncad::online::form_number(12)}, {"units", "in"}};
    call.files = {{"file", "design.zorncad.gz", "application/gzip", "GZ"}};
    const Json answer = zorncad::online::call_json(config_for(server), call);
    EXPECT_EQ(answer["design"]["id"], 3);
    const HttpCall& got = server.calls.back();
    // Held as a value of its own, because it is compared again after the second request has been
    // recorded.
    const QByteArray type = got.headers.value("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The prefix checked above is 30 characters long, so what follows it is the bare boundary.
    const QByteArray b = type.mid(30);
    EXPECT_EQ(b.size(), 32);
    // The whole body is compared byte for byte: parts keep the order in which they were added,
    // each line ends in CR LF, and only the file part carries a filename and a content type of its
    // own. The last boundary is followed by two more hyphens, which ends the form.
    EXPECT_EQ(got.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nZ\xc3\xbcrich\r\n--" + b +
                            "\r\nContent-Disposition: form-data; name=\"w\"\r\n\r\n12.0\r\n--" + b +
                            "\r\nContent-Disposition: form-data; name=\"units\"\r\n\r\nin\r\n--" + b +
                            "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"design.zorncad.gz\"\r\n"
                            "Content-Type: application/gzip\r\n\r\nGZ\r\n--" +
                            b + "--\r\n");

    // An empty form is the closing line alone, and every request draws a new boundary.
    zorncad::online::call_json(config_for(server), {"POST", QStringLiteral("/api/v1/designs/3/delete")});
    const HttpCall& del = server.calls.back();
    // Two hyphens, the 32-character boundary, two hyphens and CR LF: 2 + 32 + 2 + 2 = 38.
    EXPECT_EQ(del.body.size(), 38);
    EXPECT_EQ(del.body, "--" + del.headers.value("content-type").mid(30) + "--\r\n");
    EXPECT_NE(del.headers.value("content-type"), type);
}

TEST(LibraryClient, AnswersAndStatusesGiveTheirMessages) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QByteArray content_type;
        QString message;  // "" : the call succeeds
    };
    // The cases fix an order of precedence. 413 has its own text whatever the body says. For
    // another error status with a JSON object, a non-empty message wins, then error, then the bare
    // "HTTP 404"; a body that is not an object gives the general sentence with the status. At 200
    // the value of ok decides by truthiness: missing, null, 0 and "" refuse, 1 and true pass. A
    // refusal shows message but not error.
    const std::vector<Case> cases = {
        {"413 whatever the body", 413, R"({"message": "nope"})", "application/json",
         "The design is too large for the server."},
        {"500 with an HTML page", 500, "<html><body>Oops</body></html>", "text/html",
         "The library server answered HTTP 500."},
        {"404 with a message", 404, R"({"message": "No such design.", "error": "x"})", "application/json",
         "No such design."},
        {"404 with an error only", 404, R"({"message": "", "error": "not_found"})", "application/json", "not_found"},
        {"404 with an empty object", 404, "{}", "application/json", "HTTP 404"},
        {"error body that is a list", 502, "[1]", "application/json", "The library server answered HTTP 502."},
        {"304, not followed", 304, "", "application/json", "The library server answered HTTP 304."},
        {"refusal with a message", 200, R"({"ok": false, "message": "Quota full."})", "application/json",
         "Quota full."},
        {"refusal without a message", 200, R"({"ok": false, "error": "x"})", "application/json",
         "The library server refused it."},
        {"ok missing", 200, R"({"designs": []})", "application/json", "The library server refused it."},
        {"ok null", 200, R"({"ok": null})", "application/json", "The library server refused it."},
        {"ok 0", 200, R"({"ok": 0})", "application/json", "The library server refused it."},
        {"ok empty text", 200, R"({"ok": ""})", "application/json", "The library server refused it."},
        {"ok 1", 200, R"({"ok": 1})", "application/json", ""},
        {"ok true", 200, R"({"ok": true})", "application/json", ""},
    };
    FakeHttpServer server;
    for (const Case& c : cases) {
        // The handler refers to the current case, which works because the call finishes before the
        // loop moves on and installs a new handler.
        server.handler = [&c](const HttpCall&) {
            HttpAnswer a(c.status, c.body);
            a.content_type = c.content_type;
            return a;
        };
        const QString got = library_message(
            [&] { zorncad::online::call_json(config_for(server), {"GET", QStringLiteral("/api/v1/designs?scope=mine")}); });
        EXPECT_EQ(got, c.message) << c.what;
    }
}

TEST(LibraryClient, RawAnswersAreNotTestedButErrorStatusesAre) {
    FakeHttpServer server;
    // call_json would refuse this body for its false ok. call_raw must hand the same bytes back
    // untouched, since a downloaded file may hold anything.
    server.handler = [](const HttpCall&) { return HttpAnswer(200, R"({"ok": false})"); };
    EXPECT_EQ(zorncad::online::call_raw(config_for(server), {"GET", QStringLiteral("/api/v1/designs/1/file")}),
              R"({"ok": false})");
    server.handler = [](const HttpCall&) { return HttpAnswer(404, R"({"error": "gone"})"); };
    EXPECT_EQ(library_message([&] {
                  zorncad::online::call_raw(config_for(server), {"GET", QStringLiteral("/api/v1/designs/1/file")});
              }),
              "gone");
    // The streamed call reads an error body the same way as the raw one, here with an empty
    // progress function.
    EXPECT_EQ(library_message([&] {
                  zorncad::online::call_streamed(config_for(server), {"GET", QStringLiteral("/api/v1/designs/1/file")},
                                                 {});
              }),
              "gone");
}

TEST(LibraryClient, MalformedSuccessIsNotALibraryError) {
    FakeHttpServer server;
    // Three ways to be malformed at status 200: text that is not JSON, a JSON list and a JSON
    // string. The last two parse, but have no ok member to look up, so they end in
    // base::ValueError and not in a refusal message.
    for (const QByteArray& body : {QByteArray("<html>"), QByteArray("[1, 2]"), QByteArray("\"ok\"")}) {
        server.handler = [body](const HttpCall&) { return HttpAnswer(200, body); };
        EXPECT_THROW(zorncad::online::call_json(config_for(server), {"GET", QStringLiteral("/x")}), base::ValueError)
            << body.constData();
    }
}

// Empty objects are three bytes of answer and about fifty as a tree: an answer
// within the cap must not take the program many times the cap.
TEST(LibraryClient, AnAnswerTooLargeAsATreeIsRefusedWithinItsBudget) {
    FakeHttpServer server;
    // Four million repeats of three bytes plus the ends make 12,000,029 bytes of text. At about
    // fifty bytes for an empty object, the tree would need around 200 MB.
    const QByteArray flood = R"({"ok": true, "designs": [)" + QByteArray("{},").repeated(4'000'000) + "{}]}";
    server.handler = [&flood](const HttpCall&) { return HttpAnswer(200, flood); };
    // Created after flood, so that building the text comes before the stretch being measured.
    const zorncad::test_support::PeakMemory peak;
    try {
        zorncad::online::call_json(config_for(server), {"GET", QStringLiteral("/api/v1/designs")});
        // Reaching this line means the flood was accepted. A try block is used in place of
        // EXPECT_THROW because the wording of the error is checked too.
        ADD_FAILURE() << "the answer was read";
    } catch (const base::ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    // The tree's budget, and the answer held by the server, the client and the reader.
    EXPECT_LT(peak.growth(), (64 << 20) + 3 * flood.size());
}

// A listener that accepts and closes every connection without a word.
struct SilentCloser : QObject {
    QTcpServer server;
    SilentCloser() {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied until
            // it returns null.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // A pending socket starts as a child of the QTcpServer. Under this object it is
                // deleted along with the closer.
                s->setParent(this);
                // Waits for the first bytes of the request before dropping the connection, so the
                // client fails after it has connected and begun to send. That is a different path
                // from the refused port in the test below.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->abort(); });
            }
        });
        // Port 0 lets the system pick a free port; serverPort() tells which one.
        server.listen(QHostAddress::LocalHost, 0);
    }
};

// Three kinds of silence must read alike: a port that refuses, a connection dropped without an
// answer, and a server that accepts the request but hangs.
TEST(LibraryClient, NoAnswerSaysTheServerCouldNotBeReached) {
    const QString refused = library_message([] {
        zorncad::online::call_json(
            {QStringLiteral("http://127.0.0.1:%1").arg(zorncad::test_support::closed_port()), TOKEN},
            {"GET", QStringLiteral("/api/v1/designs/categories")});
    });
    EXPECT_TRUE(refused.startsWith("Could not reach the library server (")) << refused.toStdString();

    SilentCloser closer;
    const QString closed = library_message([&] {
        zorncad::online::call_json({QStringLiteral("http://127.0.0.1:%1").arg(closer.server.serverPort()), TOKEN},
                                   {"GET", QStringLiteral("/x")});
    });
    EXPECT_TRUE(closed.startsWith("Could not reach the library server (")) << closed.toStdString();

    FakeHttpServer stalled;
    stalled.handler = [](const HttpCall&) { return HttpAnswer::hanging(); };
    Call slow{"GET", QStringLiteral("/x")};
    // One second keeps the test short, as the hanging server would otherwise hold it for the
    // default timeout.
    slow.timeout_s = 1;
    const QString timed_out = library_message([&] { zorncad::online::call_json(config_for(stalled), slow); });
    EXPECT_TRUE(timed_out.startsWith("Could not reach the library server (")) << timed_out.toStdString();
    // The reason stands in brackets at the end of the sentence, so the message must close with a
    // bracket and a full stop.
    EXPECT_TRUE(timed_out.endsWith(").")) << timed_out.toStdString();
    for (const QString& m : {refused, closed, timed_out}) EXPECT_FALSE(m.contains(TOKEN));
}

TEST(LibraryClient, AnOversizedAnswerStopsWithAnError) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer(200, QByteArray(4096, 'x')); };
    Call call{"GET", QStringLiteral("/api/v1/designs/1/file")};
    // The answer of 4096 bytes is four times this cap. The same call, cap included, is used again
    // for the streamed transfers below.
    call.max_body = 1024;
    EXPECT_EQ(library_message([&] { zorncad::online::call_raw(config_for(server), call); }),
              "The library server's answer was too large and was dropped.");
    // Streamed, the transfer stops at the cap however the length is told.
    for (const bool chunked : {false, true}) {
        server.handler = [chunked](const HttpCall&) {
            HttpAnswer a(200, QByteArray(64 * 1024, 'x'));
            a.chunked = chunked;
            // 64 KiB in pieces of 512 bytes makes 128 pieces, and the cap is reached after the
            // second. With chunked set, no total length is announced, so the client has to count
            // what arrives.
            a.piece_size = 512;
            return a;
        };
        // Holds the last count reported, and stays 0 if the transfer is refused before any
        // progress is told, which also satisfies the check below.
        qint64 most = 0;
        EXPECT_EQ(library_message([&] {
                      zorncad::online::call_streamed(config_for(server), call,
                                                     [&](qint64 received, qint64) { most = received; });
                  }),
                  "The library server's answer was too large and was dropped.")
            << chunked;
        EXPECT_LE(most, call.max_body) << chunked;
    }
}

// A server that drips its answer never falls silent, so only the deadline of
// the whole exchange ends it.
TEST(LibraryClient, AnAnswerDrippedByteByByteStopsAtTheDeadline) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) {
        // 5000 bytes sent one at a time, 5 ms apart, take about 25 seconds, far beyond the
        // one-second deadline set below.
        HttpAnswer a(200, QByteArray(5000, ' '));
        a.piece_size = 1;
        a.piece_delay_ms = 5;
        return a;
    };
    Call call{"GET", QStringLiteral("/api/v1/designs/categories")};
    call.deadline_s = 1;
    const QString message = library_message([&] { zorncad::online::call_json(config_for(server), call); });
    EXPECT_TRUE(message.contains("the server answered too slowly")) << message.toStdString();
    EXPECT_FALSE(message.contains(TOKEN));
}

TEST(LibraryClient, TheTokenNeverLeavesTheConfiguredOrigin) {
    FakeHttpServer elsewhere;
    FakeHttpServer server;
    server.handler = [&](const HttpCall&) {
        // Both servers run on the same machine and differ by port, which is enough to make the
        // target another origin.
        HttpAnswer a(302);
        a.extra_headers = "Location: " + elsewhere.base() + "/steal\r\n";
        return a;
    };
    const QString message = library_message(
        [&] { zorncad::online::call_json(config_for(server), {"GET", QStringLiteral("/api/v1/designs?scope=mine")}); });
    EXPECT_TRUE(message.startsWith("Could not reach the library server (Redirect to another site refused"))
        << message.toStdString();
    // The message alone would not prove that the redirect was left alone. The second server must
    // have seen no request at all.
    EXPECT_TRUE(elsewhere.calls.empty());
    EXPECT_FALSE(message.contains(TOKEN));

    // Plain http to another machine would carry the token in clear: refused before sending.
    for (const QString& base : {QStringLiteral("http://library.example.com"), QStringLiteral("ftp://127.0.0.1"),
                               QStringLiteral("not an address")}) {
        // No server is needed, since the address is judged before anything is sent. The loopback
        // servers in these tests do use plain http, so the first base is refused for naming
        // another machine, and the second, though loopback, for its scheme.
        const QString refused = library_message(
            [&] { zorncad::online::call_raw({base, TOKEN}, {"GET", QStringLiteral("/api/v1/designs/1/thumb")}); });
        EXPECT_TRUE(refused.startsWith("The library server address must be an https:// address")) << base.toStdString();
    }
}

TEST(LibraryClient, CategoriesFallBackToTheDefaultsOnAnythingButAListOfTexts) {
    FakeHttpServer server;
    const QStringList defaults = zorncad::online::DEFAULT_CATEGORIES;
    struct Case {
        HttpAnswer answer;
        QStringList expected;
    };
    // One entry that is not a text discards the whole list: ["Signs", 3] gives the defaults, not
    // just "Signs". A refusal or an error status also ends in the defaults, so callers get a
    // usable list and no exception.
    const std::vector<Case> cases = {
        {HttpAnswer(200, R"({"ok": true, "categories": ["Signs", "Gates"]})"), {"Signs", "Gates"}},
        {HttpAnswer(200, R"({"ok": true, "categories": "Signs"})"), defaults},
        {HttpAnswer(200, R"({"ok": true, "categories": ["Signs", 3]})"), defaults},
        {HttpAnswer(200, R"({"ok": true})"), defaults},
        {HttpAnswer(200, R"({"ok": false})"), defaults},
        {HttpAnswer(500, "<html>"), defaults},
    };
    for (const Case& c : cases) {
        server.handler = [&c](const HttpCall&) { return c.answer; };
        EXPECT_EQ(zorncad::online::categories(config_for(server)), c.expected) << c.answer.body.constData();
        EXPECT_EQ(server.calls.back().path, "/api/v1/designs/categories");
    }
    // A server that cannot be reached gives the defaults as well.
    QStringList got =
        zorncad::online::categories({QStringLiteral("http://127.0.0.1:%1").arg(zorncad::test_support::closed_port()), TOKEN});
    // Stops the test on a wrong size, because the next line writes to the first entry.
    ASSERT_EQ(got.size(), 10);
    // The caller gets a list of its own: changing it must leave the shared DEFAULT_CATEGORIES as
    // it was.
    got[0] = QStringLiteral("changed");
    EXPECT_EQ(zorncad::online::DEFAULT_CATEGORIES[0], QStringLiteral("Signs"));
}

}  // namespace

namespace {

using zorncad::test_support::Tls;

TEST(LibraryClientTls, TrustedServerAnswersAndChunkedFilesArriveWhole) {
    FakeHttpServer server(Tls::On);
    QByteArray file(300 * 1024, '\0');
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values before it repeats. Zero
    // bytes and line ends are thus in the file, and handling it as text would show up as a
    // difference.
    for (qsizetype i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
    std::vector<qint64> arrived;
    // Turns on the wait in next_piece. It must stay false for call_raw, which reports no progress:
    // arrived would stay empty and the server would never send the next piece.
    bool streamed = false;
    server.handler = [&](const HttpCall& call) {
        if (call.path.endsWith("/file")) {
            HttpAnswer a(200, file);
            a.content_type = "application/gzip";
            a.chunked = true;
            a.piece_size = 64 * 1024;
            // Streamed, each piece is told before the next is sent.
            a.next_piece = [&](qint64 sent) { return !streamed || (!arrived.empty() && arrived.back() >= sent); };
            return a;
        }
        return HttpAnswer(200, R"({"ok": true, "categories": ["Gates"]})");
    };
    // The third member makes the client accept the test server's certificate; the next test leaves
    // it out and gets no answer.
    ServerConfig cfg{QString::fromLatin1(server.base()), TOKEN, zorncad::test_support::client_tls()};
    EXPECT_EQ(zorncad::online::categories(cfg), QStringList{QStringLiteral("Gates")});
    EXPECT_EQ(zorncad::online::call_raw(cfg, {"GET", QStringLiteral("/api/v1/designs/5/file")}), file);
    EXPECT_EQ(server.calls.back().headers.value("x-zorn-token"), TOKEN.toUtf8());
    // From here on the server holds each piece back until the progress function has reported the
    // bytes already sent. A client that gathered the whole file before reporting would get stuck.
    streamed = true;
    EXPECT_EQ(zorncad::online::call_streamed(cfg, {"GET", QStringLiteral("/api/v1/designs/5/file")},
                                             [&](qint64 received, qint64) { arrived.push_back(received); }),
              file);
    // 300 KiB in pieces of 64 KiB is sent as five pieces, so more than one report is due. The
    // assertion also guards the back() below against an empty vector.
    ASSERT_GE(arrived.size(), 2u);
    // Progress counts add up over the transfer, so the last one equals the file size of 307,200
    // bytes.
    EXPECT_EQ(arrived.back(), file.size());
}

TEST(LibraryClientTls, UntrustedCertificateIsNoAnswerAndSendsNoToken) {
    FakeHttpServer server(Tls::On);
    const QString message = library_message([&] {
        // The config has no TLS settings for the test certificate, so the handshake fails before
        // any HTTP request, and the token in its header, can go out.
        zorncad::online::call_json({QString::fromLatin1(server.base()), TOKEN},
                                   {"GET", QStringLiteral("/api/v1/designs?scope=mine")});
    });
    EXPECT_TRUE(message.startsWith("Could not reach the library server (")) << message.toStdString();
    EXPECT_TRUE(server.calls.empty());
}

TEST(LibraryClientTls, RedirectToAnotherHttpsOriginLeavesTheTokenBehind) {
    FakeHttpServer elsewhere(Tls::On);
    FakeHttpServer server(Tls::On);
    server.handler = [&](const HttpCall&) {
        // 307 asks the client to repeat the request with the same method and body, so following it
        // would send the POST, token header included, to the other server.
        HttpAnswer a(307);
        a.extra_headers = "Location: https://localhost:" + QByteArray::number(elsewhere.port()) + "/x\r\n";
        return a;
    };
    const QString message = library_message([&] {
        // The test certificate is accepted here, so the failure comes from the redirect rule and
        // not from the handshake with the first server.
        zorncad::online::call_json({QString::fromLatin1(server.base()), TOKEN, zorncad::test_support::client_tls()},
                                   {"POST", QStringLiteral("/api/v1/designs/4/delete")});
    });
    EXPECT_TRUE(message.contains("Redirect to another site refused")) << message.toStdString();
    EXPECT_TRUE(elsewhere.calls.empty());
}

}  // namespace
