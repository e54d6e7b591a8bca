// The receiving side of the hand-off socket: later starts of the program send
// "OPEN <path>" or "SHOW" lines here.
//
// Opening may ask about unsaved changes, and a modal question runs a nested
// event loop in which the sender's connection can close and be deleted. So the
// socket's handler only queues the lines; they are handled from the event
// loop, after the handler has returned.
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopedValueRollback>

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
            for (const LinkCommand& command : found->second->feed(s->readAll())) queue_link_command(command);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            link_readers_.erase(s);
            s->deleteLater();
        });
    }
}

void MainWindow::queue_link_command(const LinkCommand& command) {
    link_queue_.push_back(command);
    queue_link_command_run();
}

void MainWindow::queue_link_command_run() {
    if (link_run_posted_) return;
    link_run_posted_ = true;
    QMetaObject::invokeMethod(this, &MainWindow::run_link_queue, Qt::QueuedConnection);
}

void MainWindow::run_link_queue() {
    link_run_posted_ = false;
    // Lines that arrive while a question of an earlier line is open wait their turn.
    if (link_running_) return;
    const QScopedValueRollback running(link_running_, true);
    while (!link_queue_.empty()) {
        // A drawing still being read goes in before the next line replaces it;
        // the queue goes on when the read has finished.
        if (files->reading.busy()) return;
        const LinkCommand command = link_queue_.front();
        link_queue_.pop_front();
        handle_link_command(command);
    }
}

void MainWindow::handle_link_command(const LinkCommand& command) {
    if (command.kind == LinkCommand::Kind::Open && command.path.isEmpty()) return;
    bring_to_front();
    if (command.kind != LinkCommand::Kind::Open) return;
    if (const std::optional<QString> refusal = refuse_to_open(command.path))
        log(*refusal);
    else
        file_open(command.path);
}

void MainWindow::bring_to_front() {
    showNormal();
    raise();
    activateWindow();
}

}  // namespace zorncad::window
