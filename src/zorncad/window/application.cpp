/*
 * Wraps event delivery in a try block, so an exception thrown by a handler goes to hook with its
 * failure report and never unwinds through Qt's event loop.
 */
#include "zorncad/window/application.h"

#include "zorncad/window/error_log.h"

namespace zorncad::window {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        hook(QString::fromUtf8(e.what()), failure_report(e));
    } catch (...) {
        hook(QString(), failure_report_unknown());
    }
    // An event whose handler threw counts as not handled.
    return false;
}

}  // namespace zorncad::window
