#pragma once
// What the library windows need of the main window: its canvas (selection,
// size formatting, the document), the Prompter through which they ask and
// report, the server to talk to, the command history and the parent widget.
#include <QString>
#include <functional>

#include "zorncad/online/library_client.h"

class QWidget;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::online::ui {

struct LibraryHost {
    canvas::Canvas& canvas;
    dialogs::Prompter& prompter;
    ServerConfig server;
    std::function<void(const QString&)> log = nullptr;  // none: nothing is logged
    QWidget* parent = nullptr;
};

// Title of every box the library shows.
inline const QString LIBRARY_TITLE = QStringLiteral("Online Design Library");

// Shows a failed library call: a warning box with the error's message alone.
void explain(dialogs::Prompter& prompter, const LibraryError& error);

}  // namespace zorncad::online::ui
