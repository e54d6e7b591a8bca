#pragma once
// What the commands work on: the window's one drawing as its canvas shows it,
// the settings store, and the few services of the window around them. The
// window makes one and hands it to each command class; tests make their own
// and leave out the services they do not need.
#include <QString>
#include <functional>

#include "zorncad/actions/action_rows.h"

class QAction;
class QSettings;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::document {
class Document;
}

namespace zorncad::commands {

struct Context {
    canvas::Canvas& canvas;
    document::Document& doc;  // the canvas's document
    QSettings& settings;
    // One line of the command history.
    std::function<void(const QString&)> log = nullptr;
    // The window title and the status bar's unit readout follow the drawing.
    std::function<void()> update_title = nullptr;
    std::function<void()> update_units_label = nullptr;
    // Makes the command of this action the one Repeat Last runs again.
    std::function<void(actions::ActionId)> record_action = nullptr;
    // The window's action, or null when it has none.
    std::function<QAction*(actions::ActionId)> action = nullptr;

    // The services above, doing nothing where the window gave none.
    void log_line(const QString& line) const {
        if (log) log(line);
    }
    void refresh_title() const {
        if (update_title) update_title();
    }
    void refresh_units_label() const {
        if (update_units_label) update_units_label();
    }
};

}  // namespace zorncad::commands
