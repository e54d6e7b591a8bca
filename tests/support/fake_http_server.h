#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for
// tests of the network client: each request is handed to `handler`, whose
// answer says what to send back, and when. It serves on the thread that made
// it, so a client blocking on the same thread is served from the client's own
// event loop; a client on a worker thread needs the test to spin this one.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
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
};

class FakeHttpServer : public QObject {
public:
    std::function<HttpAnswer(const HttpCall&)> handler = [](const HttpCall&) { return HttpAnswer{}; };
    std::vector<HttpCall> calls;

    FakeHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

private:
    QTcpServer server_;

    void serve(QTcpSocket* socket) {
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
            auto send = [alive, answer] {
                if (!alive) return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) +
                                 " X\r\nContent-Type: " + answer.content_type +
                                 "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                                 "\r\nConnection: close\r\n" + answer.extra_headers + "\r\n" + answer.body;
                alive->write(out);
                alive->disconnectFromHost();
            };
            if (answer.delay_ms > 0) {
                QTimer::singleShot(answer.delay_ms, this, send);
            } else {
                send();
            }
        });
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
