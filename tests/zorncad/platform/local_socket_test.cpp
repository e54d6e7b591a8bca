// Per-user sockets: stale files, live servers and complete writes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/wait_until.h"
#include "zorncad/platform/local_socket.h"

namespace zorncad::platform {
namespace {

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        runtime = dir.path();
        old_runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_runtime); }
    QTemporaryDir dir{QStringLiteral("/tmp/mendrel-test-XXXXXX")};  // short: socket paths are limited
    QString runtime;
    QByteArray old_runtime;
};

TEST_F(SocketTest, SocketLivesInTheRuntimeFolder) { EXPECT_EQ(socket_path("Halvane.Test"), runtime + "/Halvane.Test"); }

TEST_F(SocketTest, StaleSocketFileIsReplacedLiveServerIsNot) {
    QFile stale(runtime + "/Halvane.Stale");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QLocalServer first;
    ASSERT_TRUE(listen_private(first, "Halvane.Stale"));
    QLocalServer second;
    EXPECT_FALSE(listen_private(second, "Halvane.Stale"));
    EXPECT_TRUE(first.isListening());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime + "/Halvane.Stale").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "only the user may connect";
}

TEST_F(SocketTest, SenderReportsWhetherTheBytesWentOut) {
    EXPECT_FALSE(send_bytes("Halvane.Nobody", "SHOW\n", 100, 100));
    QLocalServer server;
    ASSERT_TRUE(listen_private(server, "Halvane.Live"));
    QByteArray received;
    bool same_user = false;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = server.nextPendingConnection();
        same_user = peer_is_same_user(*s);
        QObject::connect(s, &QLocalSocket::readyRead, [&received, s] { received += s->readAll(); });
    });
    // The server needs the event loop while the sender blocks: send from a helper process? The
    // local socket buffers in the kernel, so a blocking send completes before any event runs.
    EXPECT_TRUE(send_bytes("Halvane.Live", "OPEN /a.dxf\n", 300, 500));
    EXPECT_TRUE(test_support::wait_until([&] { return received.size() >= 12; }));
    EXPECT_EQ(received, QByteArray("OPEN /a.dxf\n"));
    EXPECT_TRUE(same_user);
}

}  // namespace
}  // namespace zorncad::platform
