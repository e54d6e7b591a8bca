// A reply's body cap bounds the client's memory: Qt stops reading from the
// connection once it holds a little, so a server that streams without end
// cannot push more than the cap and the buffers of the way into the client.
#include <gtest/gtest.h>

#include <chrono>

#include <QCryptographicHash>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

#include "net/http_client.h"
#include "short_request.h"
#include "support/fake_http_server.h"
#include "support/peak_memory.h"

namespace {

using zorncad::test_support::Tls;

constexpr qint64 BLOCK = 64 * 1024;

// A server on a thread of its own that answers with an endless body (no
// length), written as fast as the connection takes it.
class FloodServer {
public:
    explicit FloodServer(Tls tls) {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_, [this, tls] { listen(tls); }, Qt::BlockingQueuedConnection);
    }
    ~FloodServer() {
        QMetaObject::invokeMethod(&context_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QByteArray url() const {
        return QByteArray(tls_ ? "https" : "http") + "://127.0.0.1:" + QByteArray::number(port_) + "/flood";
    }

private:
    void listen(Tls tls) {
        tls_ = tls == Tls::On;
        if (tls_) {
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(
                QSslCertificate(zorncad::test_support::fixture_bytes("loopback-cert.pem"), QSsl::Pem));
            config.setPrivateKey(
                QSslKey(zorncad::test_support::fixture_bytes("loopback-key.pem"), QSsl::Ec, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(config);
            server_ = std::move(ssl);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, &context_, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
        });
        server_->listen(QHostAddress::LocalHost);
        port_ = server_->serverPort();
    }

    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        // Over TLS the bytes also wait, encrypted, in the socket beneath.
        const auto* tls_socket = qobject_cast<QSslSocket*>(socket);
        // Body bytes go out only after the head, once the request is in.
        const auto more = [socket, tls_socket, request] {
            if (!request->contains("\r\n\r\n")) return;
            const auto waiting = [&] {
                return socket->bytesToWrite() + (tls_socket ? tls_socket->encryptedBytesToWrite() : 0);
            };
            while (waiting() < BLOCK) socket->write(QByteArray(BLOCK, 'x'));
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request, more] {
            const bool had_head = request->contains("\r\n\r\n");
            *request += socket->readAll();
            if (had_head || !request->contains("\r\n\r\n")) return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            more();
        });
        // Written from the event loop, never inside the socket's own signal:
        // QSslSocket does not take a write while it is sending.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more, Qt::QueuedConnection);
        if (tls_socket)
            QObject::connect(tls_socket, &QSslSocket::encryptedBytesWritten, socket, more, Qt::QueuedConnection);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QThread thread_;
    QObject context_;
    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    quint16 port_ = 0;
};

// Each exchange measures the peak of this process's memory over the fetch: the
// body kept (up to the cap) and what Qt holds on the way, never what the
// server pushes. The streaming sink hashes every piece many times over, as a
// slow consumer would: Qt's network thread then reads far ahead of it unless
// the read buffer holds it back.
TEST(HttpMemory, TheBodyCapHoldsBackAServerThatStreamsWithoutEnd) {
    constexpr qint64 CAP = 16 << 20;
    // What Qt holds for the reply, the piece at hand and room for the allocator.
    constexpr long long ALLOWANCE = 12 << 20;
    // TLS set-up (the library, the certificates) is not the reply's: done first.
    zorncad::test_support::FakeHttpServer warm_up(Tls::On);
    net::Request first = net_test::get(warm_up.base() + "/");
    first.tls = zorncad::test_support::client_tls();
    net::fetch(first);
    for (const Tls tls : {Tls::Off, Tls::On}) {
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(tls == Tls::On ? "https" : "http") + (streamed ? ", streamed" : ""));
            FloodServer server(tls);
            net::Request rq = net_test::get(server.url());
            rq.tls = zorncad::test_support::client_tls();
            rq.max_body = CAP;
            // The server only ever floods: a pause is the machine being busy.
            rq.read_timeout = std::chrono::seconds(60);
            const zorncad::test_support::PeakMemory peak;
            try {
                if (streamed) {
                    net::fetch_streamed(rq, [](QByteArrayView piece) {
                        QCryptographicHash hash(QCryptographicHash::Sha256);
                        for (int pass = 0; pass < 16; ++pass) hash.addData(piece);
                    });
                } else {
                    net::fetch(rq);
                }
                ADD_FAILURE() << "the endless body was accepted";
            } catch (const net::HttpError& e) {
                EXPECT_EQ(e.kind(), net::ErrorKind::TooLarge) << e.what();
            }
            // A streamed body is not kept, but pieces already on their way
            // from Qt's network thread when the read buffer fills still
            // arrive; on a busy machine more of them are under way, up to
            // about the cap again. Either bound is far below what a reader
            // that is not held back takes from a loopback server in seconds.
            EXPECT_LT(peak.growth(), CAP + ALLOWANCE + (streamed ? CAP : 0));
        }
    }
}

}  // namespace
