// The HTTP client against a scripted server on 127.0.0.1: replies, failure
// kinds, caps, redirects, cancelling and use from a worker thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fcntl.h>
#include <arpa/inet.h>

#include "net/http_client.h"
#include "short_request.h"
#include "support/fake_http_server.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;
using zorncad::test_support::FakeHttpServer;
using zorncad::test_support::HttpAnswer;
using zorncad::test_support::HttpCall;

using net_test::get;

namespace {

// Each test gives a scripted server a handler that turns a call into an answer, runs blocking
// fetches against the server's base address, then checks the reply or the failure and often what
// the server recorded in calls. Failures arrive as a thrown HttpError; failure_kind boils that
// down to its kind for comparison and passes other exceptions on to the test framework. The
// connect time-out test uses raw sockets instead of the scripted server, because it needs a
// connection that never completes.
net::ErrorKind failure_kind(const net::Request& rq, const net::Cancel* cancel = nullptr) {
    try {
        net::fetch(rq, cancel);
    } catch (const net::HttpError& e) {
        return e.kind();
    }
    // Reached only when fetch returned normally. Some tests expect Other, which the value returned
    // below would satisfy, so it is this recorded failure that makes them fail.
    ADD_FAILURE() << "no failure";
    return net::ErrorKind::Other;
}

}  // namespace

TEST(HttpClient, SendsMethodHeadersAndBodyAndReturnsTheReply) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer{200, R"({"ok": true})"}; };
    net::Request rq = get(server.base() + "/v1/chat/completions");
    rq.method = "POST";
    rq.headers = {{"Authorization", "Bearer k-123"}, {"Content-Type", "application/json"}};
    rq.body = R"({"model": "m"})";
    const net::Response reply = net::fetch(rq);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"ok": true})");
    // An ASSERT, because the lines below index the first call and must not run on an empty list.
    ASSERT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls[0].method, "POST");
    EXPECT_EQ(server.calls[0].path, "/v1/chat/completions");
    // The request named this header Authorization; the lookup in lower case holds only if the
    // server's record answers to that form.
    EXPECT_EQ(server.calls[0].headers.value("authorization"), "Bearer k-123");
    EXPECT_EQ(server.calls[0].body, R"({"model": "m"})");
}

TEST(HttpClient, StatusOf400OrMoreIsAFailureCarryingStatusAndBody) {
    FakeHttpServer server;
    // Starts at 400, the lowest status that counts as a failure. The handler is replaced each
    // round with the status captured by value, so 404 must come back with the body "why 404".
    for (int status : {400, 401, 404, 429, 500}) {
        server.handler = [status](const HttpCall&) { return HttpAnswer{status, "why " + QByteArray::number(status)}; };
        try {
            net::fetch(get(server.base() + "/x"));
            ADD_FAILURE() << status;
        } catch (const net::HttpError& e) {
            EXPECT_EQ(e.kind(), net::ErrorKind::HttpStatus);
            EXPECT_EQ(e.status(), status);
            EXPECT_EQ(e.body(), "why " + QByteArray::number(status));
        }
    }
}

TEST(HttpClient, FailureKinds) {
    FakeHttpServer server;
    server.handler = [](const HttpCall& call) {
        // A path not named below gets this default answer; /big sends 5000 bytes against a cap of
        // 1000 set on its request.
        HttpAnswer a;
        if (call.path == "/slow") a.hang = true;  // only the read time-out ends it
        if (call.path == "/big") a.body = QByteArray(5000, 'x');
        return a;
    };
    net::Request slow = get(server.base() + "/slow");
    slow.read_timeout = 200ms;
    net::Request big = get(server.base() + "/big");
    big.max_body = 1000;
    net::Request refused = get("http://127.0.0.1:" + QByteArray::number(zorncad::test_support::closed_port()) + "/");
    // A scheme the client does not speak has no kind of its own and is reported as Other.
    net::Request not_http = get("ftp://127.0.0.1/");
    const std::vector<std::pair<net::Request, net::ErrorKind>> cases = {
        {slow, net::ErrorKind::ReadTimeout},
        {big, net::ErrorKind::TooLarge},
        {refused, net::ErrorKind::ConnectFailure},
        {not_http, net::ErrorKind::Other},
    };
    for (const auto& [rq, kind] : cases) EXPECT_EQ(failure_kind(rq), kind) << rq.url.toString().toStdString();
}

// A listening socket whose accept queue is full: the kernel drops further
// connection attempts, so a client waits for its connect time-out.
TEST(HttpClient, ConnectTimeoutWhenNothingCompletesTheConnection) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel for a free one. getsockname below writes the chosen port
    // back into addr, which the fillers and the URL then use.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The smallest backlog there is. Nothing ever calls accept, so a connection that enters the
    // queue stays there and keeps it full.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // The sockets are non-blocking so that connect returns at once even where the handshake cannot
    // finish; a blocking connect would hang the test here. Linux lets a backlog of 0 hold one
    // connection, so four attempts are more than enough to fill it.
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(s, F_SETFL, O_NONBLOCK);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    net::Request rq = get("http://127.0.0.1:" + QByteArray::number(ntohs(addr.sin_port)) + "/");
    // Both limits are 300 ms, so the kind expected below must come from the phase the client was
    // in, not from which limit is shorter.
    rq.connect_timeout = 300ms;
    rq.read_timeout = 300ms;
    EXPECT_EQ(failure_kind(rq), net::ErrorKind::ConnectTimeout);
    for (int s : fillers) ::close(s);
    ::close(listener);
}

TEST(HttpClient, FollowsRedirectsOnlyWithinTheSameOrigin) {
    FakeHttpServer elsewhere;
    FakeHttpServer server;
    // Both servers are on this machine and differ by port, which is enough to make this another
    // origin.
    const QByteArray away = elsewhere.base() + "/steal";
    server.handler = [away](const HttpCall& call) {
        HttpAnswer a;
        // A relative Location is resolved against the request's own address, so /old leads to /new
        // on the same server, which falls to the last branch and answers "here".
        if (call.path == "/old") {
            a.status = 301;
            a.extra_headers = "Location: /new\r\n";
        } else if (call.path == "/away") {
            a.status = 302;
            a.extra_headers = "Location: " + away + "\r\n";
        } else {
            a.body = "here";
        }
        return a;
    };
    net::Request moved = get(server.base() + "/old");
    moved.headers = {{"Authorization", "Bearer k"}};
    EXPECT_EQ(net::fetch(moved).body, "here");
    net::Request off_site = get(server.base() + "/away");
    off_site.headers = {{"Authorization", "Bearer k"}};
    EXPECT_EQ(failure_kind(off_site), net::ErrorKind::Other);
    // The refusal has to come before any request goes out: had the client followed the redirect,
    // the Authorization header could have gone with it.
    EXPECT_TRUE(elsewhere.calls.empty());
}

TEST(HttpClient, CancelEndsARunningRequestAtOnce) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer::hanging(); };
    net::Request rq = get(server.base() + "/");
    rq.read_timeout = 30s;
    net::Cancel cancel;
    // Cancelled once the server holds the request; the 30 s read time-out would say ReadTimeout.
    QTimer look;
    // The timer belongs to this thread, which is blocked in fetch below, so it can fire only
    // because fetch runs an event loop while it waits.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!server.calls.empty()) cancel.cancel();
    });
    look.start(5);
    EXPECT_EQ(failure_kind(rq, &cancel), net::ErrorKind::Cancelled);
    // Exactly one call: the cancelled request was not sent a second time.
    EXPECT_EQ(server.calls.size(), 1u);
}

TEST(HttpClient, WorksFromAWorkerThread) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) { return HttpAnswer{200, "from worker"}; };
    QByteArray body;
    // The lambda writes body by reference from the worker; this thread must not read it before the
    // worker has ended.
    QThread* worker = QThread::create([&] { body = net::fetch(get(server.base() + "/")).body; });
    worker->start();
    ASSERT_TRUE(zorncad::test_support::wait_until([&] { return worker->isFinished(); }));
    // Returns only once the thread has ended, so the delete never meets a running thread and the
    // worker's write to body comes before the comparison.
    worker->wait();
    delete worker;
    EXPECT_EQ(body, "from worker");
}

TEST(HttpClient, CallsOnOneThreadReuseAKeptConnection) {
    FakeHttpServer server;
    server.handler = [](const HttpCall&) {
        HttpAnswer a{200, "kept"};
        // Reuse needs the server's consent, which the handler gives with each answer.
        a.keep_alive = true;
        return a;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(net::fetch(get(server.base() + "/k")).body, "kept");
    // Three requests over one connection: the call count rules out a reply served without asking
    // the server, the connection count rules out reconnecting.
    EXPECT_EQ(server.calls.size(), 3u);
    EXPECT_EQ(server.connections, 1);
}

TEST(HttpClient, LoopbackHosts) {
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.8.0.2", "::1", "[::1]"}) {
        EXPECT_TRUE(net::is_loopback_host(QString::fromLatin1(host))) << host;
    }
    // Private network addresses are not loopback, nor is an empty host. The last name only begins
    // with localhost, so a prefix match would wrongly accept it.
    for (const char* host : {"192.168.1.5", "example.com", "", "10.0.0.1", "localhost.example.com"}) {
        EXPECT_FALSE(net::is_loopback_host(QString::fromLatin1(host))) << host;
    }
}
