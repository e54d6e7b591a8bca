#pragma once
// One HTTP exchange at a time, blocking the calling thread until it is over.
// Each call runs its own event loop on the network manager of its thread, so
// it may be made from any thread (a worker QThread above all); calls on one
// thread reuse that thread's open connections.
//
// Every failure is an HttpError of one kind; a reply status of 400 or more is
// a failure too (kind HttpStatus, with the status and the start of the body).
// No exchange can hold its caller without end: besides the connect and read
// time-outs it has a total deadline and a minimum rate, and a compressed body
// is unpacked here, under the body cap, as it arrives.
// Redirects are followed only within the same origin (scheme, host, port):
// headers such as Authorization must never travel to a site the user did not
// name, and an https exchange never goes on in the clear.
#include <QByteArray>
#include <QByteArrayView>
#include <QSslConfiguration>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

enum class ErrorKind {
    ConnectTimeout,  // no connection within the connect time-out
    ReadTimeout,     // connected, then nothing for the read time-out
    ConnectFailure,  // refused, host not found, unreachable, connection broken
    Tls,             // the TLS handshake or the certificate failed
    HttpStatus,      // the server answered with a status of 400 or more
    TooLarge,        // the reply body passed the request's cap
    TooSlow,         // past the total deadline, or the body came slower than the minimum rate
    Cancelled,       // the caller's Cancel was set
    Other,           // anything else (bad URL, protocol error, refused redirect)
};

// A short stable name of the kind ("read timeout", "HTTP status", ...).
std::string_view kind_name(ErrorKind kind);

class HttpError : public std::runtime_error {
public:
    HttpError(ErrorKind kind, const std::string& message, int status = 0, QByteArray body = {});
    ErrorKind kind() const { return kind_; }
    int status() const { return status_; }            // 0 unless kind() is HttpStatus
    const QByteArray& body() const { return body_; }  // the reply body of an HttpStatus failure

private:
    ErrorKind kind_;
    int status_;
    QByteArray body_;
};

struct Request {
    QByteArray method = "GET";
    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds connect_timeout{10'000};
    // Longest silence once connected: restarted by every piece of data.
    std::chrono::milliseconds read_timeout{30'000};
    // Longest time the whole fetch may take, redirects included: a server
    // that sends a byte now and then never passes the read time-out.
    std::chrono::milliseconds total_timeout{60'000};
    // Slowest average rate of a reply body as sent, bytes per second, counted
    // from the reply's status line once `rate_grace` has passed since then;
    // 0 for none.
    qint64 min_rate = 1024;
    std::chrono::milliseconds rate_grace{10'000};
    // Bytes of reply body kept at most; a compressed body counts unpacked, and
    // is refused as soon as its unpacked size passes the cap.
    qint64 max_body = 16 * 1024 * 1024;
    int max_redirects = 5;               // same-origin redirects followed
    // The TLS settings of https exchanges; none means the system's own
    // (its trusted certificates, full peer verification).
    std::optional<QSslConfiguration> tls;
};

struct Response {
    int status = 0;
    QByteArray body;
    QByteArray content_type;
};

// Set from any thread to end a running fetch() soon (within about 25 ms).
class Cancel {
public:
    void cancel() { flag_.store(true, std::memory_order_release); }
    bool cancelled() const { return flag_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> flag_{false};
};

// Sends the request and returns the final reply of status below 400.
Response fetch(const Request& request, const Cancel* cancel = nullptr);

// Takes each piece of a successful reply body as it arrives. It may throw
// (a full disk, say): the exchange is then aborted and the exception goes on
// to fetch_streamed's caller.
using BodySink = std::function<void(QByteArrayView piece)>;
// Bytes of the body received so far, and its announced length or -1, both as
// sent (a compressed body's bytes before unpacking).
using Progress = std::function<void(qint64 received, qint64 total)>;

// As fetch(), but the body of the final reply goes to `sink` piece by piece
// instead of into Response::body (which stays empty); max_body caps the bytes
// streamed. Bodies of redirects and failures never reach the sink.
Response fetch_streamed(const Request& request, const BodySink& sink, const Progress& progress = {},
                        const Cancel* cancel = nullptr);

// True for the loopback names and addresses (localhost, 127.0.0.0/8, ::1).
bool is_loopback_host(const QString& host);

}  // namespace net
