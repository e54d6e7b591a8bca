#pragma once
// Image Trace: a picture becomes closed cut outlines. The user opens a
// picture, sets threshold, inversion, blur, smoothing, speck size and output
// width, and watches the black-and-white picture with the traced outlines over
// it. Reading and tracing run on a worker thread, so the window stays
// responsive; changes are gathered by a 200 ms timer into one trace after the
// last. Nothing is remembered between openings.
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "zorncad/files/trace.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::dialogs {
class Prompter;
}

namespace zorncad::commands::ui {

class TraceDialog : public QDialog {
    Q_OBJECT

public:
    TraceDialog(const canvas::Canvas& cv, dialogs::Prompter& prompter, QWidget* parent = nullptr);
    // Waits for a trace still running: its thread must not outlive the dialog.
    ~TraceDialog() override;

    // The outlines of the last completed trace, the ones on screen: closed
    // polylines in inches, the picture's bottom-left corner at 0,0.
    std::vector<std::shared_ptr<geom::Poly>> result;

    QLabel* view;
    QCheckBox* auto_level;
    QSlider* level;
    QCheckBox* invert;
    QSpinBox* blur;
    QDoubleSpinBox* smooth;
    QSpinBox* speck;
    QDoubleSpinBox* width_in;
    QLabel* info;
    QTimer* timer;

    // Asks for a picture and reads and traces it.
    void open_picture();
    // Reads the picture at `path` and traces it; a picture that cannot be read
    // is reported in a warning and leaves the previous picture and outlines.
    void open_path(const QString& path);
    // Traces the loaded picture with the values shown (after any trace still
    // running); nothing before a picture is loaded.
    void run();
    // True while a picture is being read or traced.
    bool busy() const;
    bool has_picture() const { return gray_ != nullptr; }

signals:
    // A read or trace has ended, successfully or not.
    void traced();

private:
    struct Job;
    struct Outcome;
    void start(std::optional<QString> path);
    void finish();

    const canvas::Canvas& cv_;
    dialogs::Prompter& prompter_;
    std::shared_ptr<const files::GrayImage> gray_;
    QFutureWatcher<std::shared_ptr<Outcome>> watcher_;
    bool pending_ = false;  // a change arrived while a trace ran
    QString summary_;       // the info line of the trace on show, which a failed read leaves
};

}  // namespace zorncad::commands::ui
