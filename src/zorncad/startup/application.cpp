#include "zorncad/startup/application.h"

#include "zorncad/startup/error_log.h"

namespace zorncad::startup {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        hook(QString::fromUtf8(e.what()), failure_report(e));
    } catch (...) {
        hook(QString(), failure_report_unknown());
    }
    return false;
}

}  // namespace zorncad::startup
