#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for
// tests of the network client: each request is handed to `handler`, whose
// answer says what to send back, and when. It serves on the thread that made
// it, so a client blocking on the same thread is served from the client's own
// event loop; a client on a worker thread needs the test to spin this one.
//
// With Tls::On it speaks https with the throwaway certificate under
// tests/fixtures/tls (CN and SAN 127.0.0.1 and localhost); a client trusts it
// through client_tls().
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zorncad::test_support {

struct HttpCall {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
};

struct HttpAnswer {
    HttpAnswer() = default;
    HttpAnswer(int code, QByteArray text = {}) : status(code), body(std::move(text)) {}
    static HttpAnswer delayed(int ms) {
        HttpAnswer a;
        a.delay_ms = ms;
        return a;
    }
    static HttpAnswer hanging() {
        HttpAnswer a;
        a.hang = true;
        return a;
    }

    int status = 200;
    QByteArray body;
    QByteArray content_type = "application/json";
    QByteArray extra_headers;  // raw "Name: value\r\n" lines
    int delay_ms = 0;          // wait this long before answering
    bool hang = false;         // never answer (the connection stays open)
    bool chunked = false;      // Transfer-Encoding: chunked instead of Content-Length
    int piece_size = 0;        // body bytes per write (0: the whole body at once)
    int piece_delay_ms = 0;    // pause between two pieces
    qint64 cut_after = -1;     // close the connection after this many body bytes
    bool keep_alive = false;   // keep the connection open for the next request
    // Gates that hold the answer until the test's state allows it, so an order
    // of events never rests on a delay: the answer starts only once `hold`
    // holds, and the piece after `sent` body bytes only once `next_piece(sent)`.
    std::function<bool()> hold;
    std::function<bool(qint64 sent)> next_piece;
};

inline QByteArray fixture_bytes(const char* name) {
    QFile file(QStringLiteral(MENDREL_FIXTURES "/tls/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing TLS fixture");
    return file.readAll();
}

// TLS settings of a client that trusts the test certificate and nothing else.
inline QSslConfiguration client_tls() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromData(fixture_bytes("loopback-cert.pem"), QSsl::Pem));
    return config;
}

enum class Tls { Off, On };

class FakeHttpServer : public QObject {
public:
    std::function<HttpAnswer(const HttpCall&)> handler = [](const HttpCall&) { return HttpAnswer{}; };
    std::vector<HttpCall> calls;
    int connections = 0;  // connections accepted so far

    explicit FakeHttpServer(Tls tls = Tls::Off) : tls_(tls == Tls::On) {
        if (tls_) {
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(fixture_bytes("loopback-cert.pem"), QSsl::Pem));
            config.setPrivateKey(QSslKey(fixture_bytes("loopback-key.pem"), QSsl::Ec, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(config);
            server_ = std::move(ssl);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        // Emitted once a connection is usable: for TLS, after the handshake.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
        });
        server_->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_->serverPort(); }
    QByteArray base() const {
        return QByteArray(tls_ ? "https" : "http") + "://127.0.0.1:" + QByteArray::number(port());
    }

private:
    bool tls_;
    std::unique_ptr<QTcpServer> server_;

    void serve(QTcpSocket* socket) {
        ++connections;
        socket->setParent(this);
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype head_end = buffer->indexOf("\r\n\r\n");
            if (head_end < 0) return;
            HttpCall call;
            const QList<QByteArray> lines = buffer->left(head_end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            call.method = first.value(0);
            call.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    call.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            const qsizetype length = call.headers.value("content-length", "0").toLongLong();
            if (buffer->size() < head_end + 4 + length) return;
            call.body = buffer->mid(head_end + 4, length);
            buffer->clear();
            calls.push_back(call);
            const HttpAnswer answer = handler(call);
            if (answer.hang) return;
            QPointer<QTcpSocket> alive(socket);
            const auto start = [this, alive, answer] {
                once(this, answer.hold, [alive, answer] { answer_on(alive, answer); });
            };
            if (answer.delay_ms > 0) {
                QTimer::singleShot(answer.delay_ms, this, start);
            } else {
                start();
            }
        });
    }

    // Runs `then` as soon as `ready` (none: at once) holds, looking every few milliseconds.
    static void once(QObject* context, const std::function<bool()>& ready, const std::function<void()>& then) {
        if (!ready || ready()) return then();
        QTimer::singleShot(2, context, [context, ready, then] { once(context, ready, then); });
    }

    static void answer_on(QPointer<QTcpSocket> socket, const HttpAnswer& answer) {
        if (!socket) return;
        const QByteArray length = answer.chunked ? QByteArray("Transfer-Encoding: chunked")
                                                 : "Content-Length: " + QByteArray::number(answer.body.size());
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " + answer.content_type +
                      "\r\n" + length + (answer.keep_alive ? "\r\n" : "\r\nConnection: close\r\n") + answer.extra_headers +
                      "\r\n");
        write_pieces(socket, answer, 0);
    }

    // Writes the body from `offset` on, one piece per call, then closes.
    static void write_pieces(QPointer<QTcpSocket> socket, const HttpAnswer& answer, qint64 offset) {
        if (!socket) return;
        const qint64 size = answer.body.size();
        const qint64 limit = answer.cut_after >= 0 ? std::min(size, answer.cut_after) : size;
        const qint64 end = answer.piece_size > 0 ? std::min(limit, offset + answer.piece_size) : limit;
        const QByteArray piece = answer.body.mid(offset, end - offset);
        if (answer.chunked && !piece.isEmpty()) {
            // A cut lands inside a chunk: its header announces the whole piece.
            const qint64 whole = answer.piece_size > 0 ? std::min<qint64>(answer.piece_size, size - offset) : size - offset;
            socket->write(QByteArray::number(whole, 16) + "\r\n" + piece + (whole == piece.size() ? "\r\n" : ""));
        } else {
            socket->write(piece);
        }
        if (end < limit) {
            QTimer::singleShot(answer.piece_delay_ms, socket, [socket, answer, end] {
                if (!socket) return;
                std::function<bool()> ready;
                if (answer.next_piece) ready = [next = answer.next_piece, end] { return next(end); };
                once(socket, ready, [socket, answer, end] { write_pieces(socket, answer, end); });
            });
            return;
        }
        if (answer.chunked && limit == size) socket->write("0\r\n\r\n");
        if (!answer.keep_alive || limit < size) socket->disconnectFromHost();
    }
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
inline quint16 closed_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace zorncad::test_support
