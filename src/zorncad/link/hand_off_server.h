#pragma once
// The receiving side of the hand-off socket: later starts of the program send
// "OPEN <path>" or "SHOW" lines here (link_lines.h).
//
// Opening may ask about unsaved changes, and a modal question runs a nested
// event loop in which the sender's connection can close and be deleted. So the
// socket's handler only queues the lines; they are handled from the event
// loop, after the handler has returned, one after the other in the order received.
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "zorncad/link/link_lines.h"

class QLocalServer;
class QLocalSocket;

namespace zorncad::link {

class HandOffServer : public QObject {
    Q_OBJECT

public:
    // What the lines ask of the window.
    struct Handlers {
        std::function<void(const QString& path)> open;  // open that drawing
        std::function<void()> show;                     // bring the window to the front
        std::function<void(const QString&)> log;        // one line of the command history
        // A drawing is still being read: it goes in before the next line, which
        // waits for resume().
        std::function<bool()> busy;
    };

    // Listens on the program's per-user socket (platform::LINK_CAD).
    HandOffServer(Handlers handlers, QObject* parent);
    ~HandOffServer() override;

    QLocalServer* server() const { return server_; }
    // Goes on with lines that waited for a read.
    void resume();
    // Stops listening.
    void close();

private:
    void on_connection();
    void queue(const LinkCommand& command);
    void post_run();
    void run_queue();
    void handle(const LinkCommand& command);

    Handlers handlers_;
    QLocalServer* server_ = nullptr;
    std::map<QLocalSocket*, std::unique_ptr<LinkLineReader>> readers_;
    std::deque<LinkCommand> queue_;
    bool run_posted_ = false;
    bool running_ = false;  // a line is being handled; its questions may be open
};

}  // namespace zorncad::link
