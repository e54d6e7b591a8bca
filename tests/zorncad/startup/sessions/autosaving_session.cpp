// A session of the program that changes its drawing, autosaves it at once and
// runs until it is killed: what a crash or a power cut leaves behind. It
// starts as the program does (application object, window, the start of the
// session) and answers no question: there must be none on a first start.
#include <memory>

#include "geom/entities/entity_circle.h"
#include "zorncad/startup/application.h"
#include "zorncad/startup/main_sequence.h"
#include "zorncad/window/main_window.h"

int main(int argc, char** argv) {
    zorncad::startup::Application app(argc, argv);
    zorncad::window::MainWindow window;
    window.show();
    zorncad::startup::start_session(window, QCoreApplication::arguments());
    window.doc.add({std::make_shared<zorncad::geom::Circle>(zorncad::geom::Pt{2, 3}, 1.5),
                    std::make_shared<zorncad::geom::Circle>(zorncad::geom::Pt{6, 3}, 0.5)});
    // The timer's own path, without its three minutes.
    window.files->autosave.start(10);
    return QApplication::exec();
}
