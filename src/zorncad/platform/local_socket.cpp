/*
 * Turns a socket name into a file path in a folder of the user's own and runs both ends over it.
 * listen_private and send_bytes both build the path with socket_path, so they meet only while both
 * processes resolve the same folder. peer_is_same_user is a separate step for sockets already
 * connected.
 */
#include "zorncad/platform/local_socket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zorncad/platform/folders.h"

namespace zorncad::platform {

namespace {

bool private_runtime_dir(const QString& dir) {
    struct stat st {};
    // An unset variable arrives as an empty text and fails here, which sends socket_path to its
    // fallback folder.
    if (dir.isEmpty() || ::stat(QFile::encodeName(dir).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

QString socket_path(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (private_runtime_dir(runtime)) return QDir(runtime).filePath(name);
    return QDir(private_user_temp_dir()).filePath(name);
}

bool peer_is_same_user(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

bool listen_private(QLocalServer& server, const QString& name) {
    const QString path = socket_path(name);
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(300)) {
            probe.abort();
            return false;  // a live copy owns the name
        }
        // Nothing answered within 300 ms. The file has to go, because listen fails on a name that
        // already exists.
        QLocalServer::removeServer(path);
    }
    // Must precede listen, which applies the access mode while creating the socket.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(path);
}

bool send_bytes(const QString& name, const QByteArray& bytes, int connect_ms, int write_ms) {
    QLocalSocket socket;
    socket.connectToServer(socket_path(name));
    if (!socket.waitForConnected(connect_ms)) return false;
    if (socket.write(bytes) != bytes.size()) return false;
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesToWrite() > 0) {
        // All waits share one budget: with write_ms 1000 and 400 ms gone, the next wait gets at
        // most 600.
        const int left = write_ms - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left)) return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(100);
    return true;
}

}  // namespace zorncad::platform
