#pragma once
// Per-user local sockets for the single-instance hand-off and the sibling
// program link. Each name becomes a socket file in the user's runtime folder
// (XDG_RUNTIME_DIR, else the per-user temporary folder), readable only by the
// user, and connections from other users are refused.
#include <QByteArray>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace zorncad::platform {

// The socket file for `name`: XDG_RUNTIME_DIR/name when that folder is set
// and belongs to the user, else in private_user_temp_dir().
QString socket_path(const QString& name);

// True when the peer of this connected socket runs as the same user.
bool peer_is_same_user(const QLocalSocket& socket);

// Listens under `name` with user-only access. A socket file left behind is
// removed only when nothing answers on it; when another process answers, the
// server is not started and false is returned.
bool listen_private(QLocalServer& server, const QString& name);

// Connects to `name` within connect_ms, writes `bytes` and waits up to
// write_ms for them to go out. True only when every byte was written.
bool send_bytes(const QString& name, const QByteArray& bytes, int connect_ms, int write_ms);

}  // namespace zorncad::platform
