// The receiving side of the hand-off socket: later starts of the program send
// "OPEN <path>" or "SHOW" lines here.
#include <QLocalServer>
#include <QLocalSocket>

#include "zorncad/platform/local_socket.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

void MainWindow::on_link_connection() {
    while (server->hasPendingConnections()) {
        QLocalSocket* s = server->nextPendingConnection();
        if (s == nullptr) break;
        if (!platform::peer_is_same_user(*s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        link_readers_[s] = std::make_unique<LinkLineReader>();
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            const auto found = link_readers_.find(s);
            if (found == link_readers_.end()) return;
            for (const LinkCommand& command : found->second->feed(s->readAll())) handle_link_command(command);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            link_readers_.erase(s);
            s->deleteLater();
        });
    }
}

void MainWindow::handle_link_command(const LinkCommand& command) {
    if (command.kind == LinkCommand::Kind::Open && command.path.isEmpty()) return;
    bring_to_front();
    if (command.kind == LinkCommand::Kind::Open && openable_drawing(command.path)) file_open(command.path);
}

void MainWindow::bring_to_front() {
    showNormal();
    raise();
    activateWindow();
}

}  // namespace zorncad::window
