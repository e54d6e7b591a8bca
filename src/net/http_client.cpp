#include "net/http_client.h"

#include "net/body_decoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace net {

namespace {

// How often a running exchange looks at the caller's Cancel, its deadline and its rate.
constexpr int WATCH_MS = 25;
// Bytes of an error reply kept for the caller.
constexpr qint64 ERROR_BODY_CAP = 64 * 1024;
// Bytes Qt may hold for a reply before it stops reading from the connection:
// without a limit its network thread reads as fast as the server sends, far
// past the body cap, before the cap is checked here.
constexpr qint64 READ_BUFFER_BYTES = 1024 * 1024;

bool is_https(const QUrl& url) { return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

bool same_origin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// What the server's address looks like in a message: no user name or password.
std::string shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString();
}

ErrorKind kind_of(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError: return ErrorKind::ConnectFailure;
    case QNetworkReply::SslHandshakeFailedError: return ErrorKind::Tls;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError: return ErrorKind::ReadTimeout;
    default: return ErrorKind::Other;
    }
}

// Adds a piece of body to `body`, which takes at most `room` bytes: room the
// system only grants as it is written, taken at once so the body is never
// copied as it grows (a copy would hold it twice for a while).
void keep(QByteArray& body, QByteArrayView piece, qint64 room) {
    if (body.capacity() == 0 && room > piece.size()) body.reserve(static_cast<qsizetype>(room));
    body += piece;
}

// One exchange without redirects: the reply as it came, or an HttpError.
struct Hop {
    int status = 0;
    QByteArray body;
    QByteArray content_type;
    QUrl location;  // resolved Location of a 3xx reply
};

// Where a successful body goes when it is not kept in Hop::body.
struct Stream {
    const BodySink& sink;
    const Progress& progress;
};

// The standard verbs go through their own calls: Qt reports "request sent",
// which ends the connect time-out, only on those paths.
QNetworkReply* send(QNetworkAccessManager& nam, const QNetworkRequest& qr, const QByteArray& method,
                    const QByteArray& body) {
    if (method == "GET") return nam.get(qr);
    if (method == "POST") return nam.post(qr, body);
    if (method == "PUT") return nam.put(qr, body);
    if (method == "HEAD") return nam.head(qr);
    if (method == "DELETE") return nam.deleteResource(qr);
    return nam.sendCustomRequest(qr, method, body);
}

using Clock = std::chrono::steady_clock;

std::string seconds_text(qint64 ms) { return std::to_string((ms + 500) / 1000) + " s"; }

// Why a reply that is still coming is given up as too slow: past the
// deadline of the whole fetch, or, once the grace has passed since the status
// line, fewer body bytes than the minimum rate asks; nothing while it keeps pace.
std::optional<std::string> too_slow(const Request& rq, Clock::time_point deadline_at, const QElapsedTimer& since_reply,
                                    qint64 received, const std::string& where) {
    const std::string verdict = ": the server answered too slowly.";
    if (Clock::now() >= deadline_at)
        return "No complete reply from " + where + " within " + seconds_text(rq.total_timeout.count()) + verdict;
    if (rq.min_rate <= 0 || !since_reply.isValid()) return std::nullopt;
    const qint64 elapsed_ms = since_reply.elapsed();
    if (elapsed_ms < rq.rate_grace.count()) return std::nullopt;
    if (static_cast<double>(received) >= static_cast<double>(rq.min_rate) * static_cast<double>(elapsed_ms) / 1000.0)
        return std::nullopt;
    return "Only " + std::to_string(received) + " bytes from " + where + " in " + seconds_text(elapsed_ms) + verdict;
}

// The failure of an exchange stopped for `why`; `detail` words a reply too slow or unreadable.
[[noreturn]] void throw_stopped(ErrorKind why, const Request& rq, const std::string& where, const std::string& detail) {
    switch (why) {
    case ErrorKind::ConnectTimeout:
        throw HttpError(why, "No connection to " + where + " within " + std::to_string(rq.connect_timeout.count()) +
                                 " ms.");
    case ErrorKind::ReadTimeout:
        throw HttpError(why, "No data from " + where + " for " + std::to_string(rq.read_timeout.count()) + " ms.");
    case ErrorKind::TooLarge:
        throw HttpError(why, "The reply from " + where + " is larger than " + std::to_string(rq.max_body) + " bytes.");
    case ErrorKind::TooSlow: throw HttpError(why, detail);
    case ErrorKind::Other: throw HttpError(why, "The reply from " + where + " cannot be read: " + detail + ".");
    default: throw HttpError(ErrorKind::Cancelled, "Request cancelled.");
    }
}

// Qt may end a reply as complete when the socket closes mid-body: the
// announced length (of the body as sent) and the end of a compressed body
// are checked here.
void check_whole(const std::string& where, qint64 raw_received, qint64 total, const BodyDecoder* decoder) {
    if (total >= 0 && raw_received < total) {
        throw HttpError(ErrorKind::ConnectFailure, "The connection to " + where + " closed after " +
                                                       std::to_string(raw_received) + " of " + std::to_string(total) +
                                                       " bytes.");
    }
    if (decoder && raw_received > 0 && !decoder->finished()) {
        throw HttpError(ErrorKind::ConnectFailure,
                        "The connection to " + where + " closed before the end of the compressed reply.");
    }
}

QNetworkRequest request_for(const Request& rq, const QUrl& url) {
    QNetworkRequest qr(url);
    qr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 only: there the reply's read buffer holds the connection back,
    // where Qt's HTTP/2 keeps its flow-control window open as data arrives.
    qr.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (rq.tls) qr.setSslConfiguration(*rq.tls);
    // Named here, the encodings reach us packed (Qt unpacks only those it asked for itself).
    qr.setRawHeader("Accept-Encoding", ACCEPTED_ENCODINGS);
    for (const auto& [name, value] : rq.headers) qr.setRawHeader(name, value);
    return qr;
}

Hop exchange(QNetworkAccessManager& nam, const Request& rq, const QByteArray& method, const QUrl& url,
             const QByteArray& body, const Stream* stream, const Cancel* cancel, Clock::time_point deadline_at) {
    std::unique_ptr<QNetworkReply> reply(send(nam, request_for(rq, url), method, body));
    reply->setReadBufferSize(READ_BUFFER_BYTES);

    QEventLoop loop;
    QTimer deadline;  // connect time-out, then the read time-out of inactivity
    deadline.setSingleShot(true);
    QTimer watch;
    QElapsedTimer since_reply;  // started by the status line
    const std::string where = shown(url);
    bool connected = false;
    bool tls_failed = false;
    std::optional<ErrorKind> stopped;  // why we aborted, when we did
    std::string stop_detail;           // the words of a reply too slow or unreadable
    QByteArray data;
    const qint64 cap = rq.max_body;
    qint64 received = 0;      // body bytes, unpacked
    qint64 raw_received = 0;  // body bytes as sent
    qint64 total = -1;        // the announced length as sent, or -1
    std::unique_ptr<BodyDecoder> decoder;
    std::exception_ptr sink_failure;

    auto stop = [&](ErrorKind why) {
        if (!stopped) stopped = why;
        reply->abort();
    };
    auto activity = [&] {
        connected = true;
        deadline.start(static_cast<int>(rq.read_timeout.count()));
    };
    QObject::connect(&deadline, &QTimer::timeout, &loop,
                     [&] { stop(connected ? ErrorKind::ReadTimeout : ErrorKind::ConnectTimeout); });
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (cancel && cancel->cancelled()) return stop(ErrorKind::Cancelled);
        if (std::optional<std::string> slow = too_slow(rq, deadline_at, since_reply, raw_received, where)) {
            stop_detail = std::move(*slow);
            stop(ErrorKind::TooSlow);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop, activity);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, activity);
    // One piece of unpacked body; false once the exchange is stopped. Only a
    // 2xx body is streamed: redirects and failures are kept for the caller.
    auto take_unpacked = [&](QByteArrayView piece) {
        received += piece.size();
        if (received > cap) {
            stop(ErrorKind::TooLarge);
            return false;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!stream || status < 200 || status >= 300) {
            keep(data, piece, total >= 0 && !decoder ? std::min(total, cap) : cap);
            return true;
        }
        try {
            if (!piece.isEmpty()) stream->sink(piece);
            if (stream->progress) stream->progress(raw_received, total);
        } catch (...) {
            sink_failure = std::current_exception();
            stop(ErrorKind::Other);
            return false;
        }
        // A Cancel set while the piece was handled (from the progress
        // callback, say) ends the exchange before the next piece.
        if (cancel && cancel->cancelled()) stop(ErrorKind::Cancelled);
        return !stopped;
    };
    auto take = [&](const QByteArray& piece) {
        raw_received += piece.size();
        if (!decoder) return static_cast<void>(take_unpacked(piece));
        try {
            decoder->feed(piece, take_unpacked);
        } catch (const std::invalid_argument& e) {
            stop_detail = e.what();
            stop(ErrorKind::Other);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        activity();
        if (since_reply.isValid()) return;
        since_reply.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) total = length.toLongLong();
        if (total > cap) return stop(ErrorKind::TooLarge);
        try {
            decoder = BodyDecoder::for_encoding(reply->rawHeader("Content-Encoding"));
        } catch (const std::invalid_argument& e) {
            stop_detail = e.what();
            stop(ErrorKind::Other);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        activity();
        take(reply->readAll());
    });
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&] { tls_failed = true; });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (cancel && cancel->cancelled()) throw HttpError(ErrorKind::Cancelled, "Request cancelled.");
    deadline.start(static_cast<int>(rq.connect_timeout.count()));
    watch.start(WATCH_MS);
    // A GUI thread waiting here takes no clicks or keys: the caller is not re-entered.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    watch.stop();
    if (!stopped) take(reply->readAll());

    if (sink_failure) std::rethrow_exception(sink_failure);
    if (stopped) throw_stopped(*stopped, rq, where, stop_detail);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        throw HttpError(ErrorKind::HttpStatus, "HTTP " + std::to_string(status) + " from " + where, status,
                        data.left(ERROR_BODY_CAP));
    }
    // A status line does not make a success: the connection may break before
    // the body is complete, and a short body must never pass for the whole.
    if (reply->error() != QNetworkReply::NoError) {
        const ErrorKind kind = tls_failed ? ErrorKind::Tls : kind_of(reply->error());
        throw HttpError(kind, reply->errorString().toStdString());
    }
    const bool has_body = method != "HEAD" && status >= 200 && status < 300 && status != 204;
    if (has_body) check_whole(where, raw_received, total, decoder.get());
    data.squeeze();
    Hop hop{status, std::move(data), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), {}};
    if (status >= 300 && status < 400) {
        const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (target.isValid()) hop.location = url.resolved(target.toUrl());
    }
    return hop;
}

}  // namespace

std::string_view kind_name(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::ConnectTimeout: return "connect timeout";
    case ErrorKind::ReadTimeout: return "read timeout";
    case ErrorKind::ConnectFailure: return "connection failure";
    case ErrorKind::Tls: return "TLS error";
    case ErrorKind::HttpStatus: return "HTTP status";
    case ErrorKind::TooLarge: return "reply too large";
    case ErrorKind::TooSlow: return "too slow";
    case ErrorKind::Cancelled: return "cancelled";
    case ErrorKind::Other: break;
    }
    return "request error";
}

HttpError::HttpError(ErrorKind kind, const std::string& message, int status, QByteArray body)
    : std::runtime_error(message), kind_(kind), status_(status), body_(std::move(body)) {}

bool is_loopback_host(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QString bare = host;
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    return !address.isNull() && address.isLoopback();
}

namespace {

// One network manager per thread, made on first use and deleted when the
// thread ends (the main thread's when the application object goes), so
// repeated calls skip the manager's start-up and reuse open connections.
struct ThreadManager {
    QNetworkAccessManager nam;
    std::optional<QSslConfiguration> tls;  // the TLS settings of the last exchange
};

QThreadStorage<ThreadManager*>& managers() {
    static QThreadStorage<ThreadManager*> all;
    return all;
}

QNetworkAccessManager& thread_manager(const std::optional<QSslConfiguration>& tls) {
    if (!managers().hasLocalData()) {
        auto* made = new ThreadManager;
        made->nam.setAutoDeleteReplies(false);
        made->tls = tls;
        managers().setLocalData(made);
        // The application's own thread outlives the application object: its
        // manager goes while that object is still there.
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) qAddPostRoutine([] { managers().setLocalData(nullptr); });
    }
    ThreadManager& mine = *managers().localData();
    // A kept connection was verified under the settings it was opened with:
    // one opened with a wider trust must never serve a stricter request.
    if (mine.tls != tls) {
        mine.nam.clearConnectionCache();
        mine.tls = tls;
    }
    return mine.nam;
}

Response run(const Request& request, const Stream* stream, const Cancel* cancel) {
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (request.url.scheme() != QLatin1String("http") && request.url.scheme() != QLatin1String("https"))) {
        throw HttpError(ErrorKind::Other, "Not an http or https address: '" + shown(request.url) + "'");
    }
    QNetworkAccessManager& nam = thread_manager(request.tls);
    QByteArray method = request.method;
    QByteArray body = request.body;
    QUrl url = request.url;
    const Clock::time_point deadline_at = Clock::now() + request.total_timeout;
    for (int hops = 0;; ++hops) {
        Hop hop = exchange(nam, request, method, url, body, stream, cancel, deadline_at);
        if (hop.location.isEmpty()) return Response{hop.status, std::move(hop.body), std::move(hop.content_type)};
        if (is_https(url) && !is_https(hop.location)) {
            throw HttpError(ErrorKind::Other, "Redirect from https to an unencrypted address refused: " +
                                                  shown(hop.location));
        }
        if (!same_origin(url, hop.location)) {
            throw HttpError(ErrorKind::Other, "Redirect to another site refused: " + shown(hop.location));
        }
        if (hops >= request.max_redirects) throw HttpError(ErrorKind::Other, "Too many redirects from " + shown(url));
        if (hop.status != 307 && hop.status != 308) {  // 301, 302, 303: the follow-up is a plain GET
            method = "GET";
            body.clear();
        }
        url = hop.location;
    }
}

}  // namespace

Response fetch(const Request& request, const Cancel* cancel) { return run(request, nullptr, cancel); }

Response fetch_streamed(const Request& request, const BodySink& sink, const Progress& progress, const Cancel* cancel) {
    const Stream stream{sink, progress};
    return run(request, &stream, cancel);
}

}  // namespace net
