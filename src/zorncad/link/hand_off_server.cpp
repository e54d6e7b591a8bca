#include "zorncad/link/hand_off_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QScopedValueRollback>

#include "zorncad/platform/identity.h"
#include "zorncad/platform/local_socket.h"

namespace zorncad::link {

HandOffServer::HandOffServer(Handlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)), server_(new QLocalServer(this)) {
    platform::listen_private(*server_, platform::LINK_CAD);
    connect(server_, &QLocalServer::newConnection, this, &HandOffServer::on_connection);
}

HandOffServer::~HandOffServer() = default;

void HandOffServer::close() { server_->close(); }

void HandOffServer::on_connection() {
    while (server_->hasPendingConnections()) {
        QLocalSocket* s = server_->nextPendingConnection();
        if (s == nullptr) break;
        if (!platform::peer_is_same_user(*s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        readers_[s] = std::make_unique<LinkLineReader>();
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            const auto found = readers_.find(s);
            if (found == readers_.end()) return;
            for (const LinkCommand& command : found->second->feed(s->readAll())) queue(command);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            readers_.erase(s);
            s->deleteLater();
        });
    }
}

void HandOffServer::queue(const LinkCommand& command) {
    queue_.push_back(command);
    post_run();
}

void HandOffServer::resume() {
    if (!queue_.empty()) post_run();
}

void HandOffServer::post_run() {
    if (run_posted_) return;
    run_posted_ = true;
    QMetaObject::invokeMethod(this, &HandOffServer::run_queue, Qt::QueuedConnection);
}

void HandOffServer::run_queue() {
    run_posted_ = false;
    // Lines that arrive while a question of an earlier line is open wait their turn.
    if (running_) return;
    const QScopedValueRollback running(running_, true);
    while (!queue_.empty()) {
        // A drawing still being read goes in before the next line replaces it;
        // the queue goes on when the read has finished.
        if (handlers_.busy && handlers_.busy()) return;
        const LinkCommand command = queue_.front();
        queue_.pop_front();
        handle(command);
    }
}

void HandOffServer::handle(const LinkCommand& command) {
    if (command.kind == LinkCommand::Kind::Open && command.path.isEmpty()) return;
    if (handlers_.show) handlers_.show();
    if (command.kind != LinkCommand::Kind::Open) return;
    if (const std::optional<QString> refusal = refuse_to_open(command.path)) {
        if (handlers_.log) handlers_.log(*refusal);
    } else if (handlers_.open) {
        handlers_.open(command.path);
    }
}

}  // namespace zorncad::link
