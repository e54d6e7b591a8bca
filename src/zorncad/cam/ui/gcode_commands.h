#pragma once
// The File menu's G-code commands: the cut file, the torch-off perimeter
// trace, and the lead set by hand on the selected cuts. Every question goes
// through the Prompter, so the commands run in tests without modal windows.
#include <QString>
#include <functional>

#include "zorncad/cam/gcode_export.h"
#include "zorncad/dialogs/background_job.h"

class QDialog;
class QSettings;
class QWidget;

namespace zorncad::canvas {
class Canvas;
}
namespace zorncad::document {
class Document;
}
namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::cam::ui {

// What the commands work on: the window's drawing as its canvas shows it.
struct GCodeHost {
    canvas::Canvas& canvas;
    document::Document& doc;
    QSettings& settings;
    dialogs::Prompter& prompter;
    QWidget* parent = nullptr;                        // of the dialogs
    std::function<void(const QString&)> log = nullptr;  // one line of the command history
};

class GCodeCommands {
public:
    explicit GCodeCommands(GCodeHost host);

    // Export G-code (trace false) or Trace Perimeter (true): the export
    // dialog, then the plan and its text made on a worker (see `making`)
    // from the drawing as it stood at Save, then the save dialog, the file
    // written whole or not at all, and the report. Failures are shown, never
    // thrown; a cancel leaves the drawing and every file as they were.
    void run(bool trace);
    // The plan and text of the running export; its finished() follows each end.
    dialogs::BackgroundJob making;

    // Set Lead for Selected: the lead editor for the selected closed
    // objects; their lead changes as one undo step.
    void set_lead_for_selection();

private:
    void log(const QString& line) const;
    bool run_dialog(QDialog& dialog) const;
    // The save dialog, the file and the report of a made text.
    void save_and_report(bool trace, const GCodeChoices& choices, GCodeText& made);

    GCodeHost host_;
};

}  // namespace zorncad::cam::ui
