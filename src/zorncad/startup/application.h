#pragma once
// The application object of a normal start: no exception may cross the Qt
// event loop, so every exception that escapes an event's delivery (a slot, a
// timer, a menu command, an event handler) is handed to the error hook here
// and the event loop goes on.
#include <QApplication>

namespace zorncad::startup {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zorncad::startup
