#pragma once
// The Cut Check window: the three lengths of the check, one list line per
// finding (a click goes to it in the drawing), thin webs painted in red, and
// four repairs of whole classes. Every repair checks the drawing again first,
// so it acts on the drawing as it is, not on the list of an older check. The
// window opens right of the canvas's centre, and a finding is shown in the
// part of the canvas the window leaves in sight, beside it.
#include <QDialog>
#include <QRectF>

#include "zorncad/assist/cut_check.h"

class QDoubleSpinBox;
class QListWidget;
class QListWidgetItem;

namespace zorncad::canvas {
class Canvas;
}

namespace zorncad::assist::ui {

class CutCheckDialog : public QDialog {
public:
    explicit CutCheckDialog(canvas::Canvas& cv, QWidget* parent = nullptr);

    canvas::Canvas& cv;
    QDoubleSpinBox* minhole = nullptr;
    QDoubleSpinBox* gaptol = nullptr;
    QDoubleSpinBox* minweb = nullptr;
    QListWidget* list = nullptr;
    CutIssues issues;

    // The document's entities on visible, exported layers, in drawing order.
    std::vector<EntityPtr> ents() const;
    void run();
    void goto_item(QListWidgetItem* it);
    void fix_join();
    void fix_dups();
    void fix_tiny();
    void fix_weld();
    // Every way of closing ends here: the red markers leave the canvas.
    void done(int r) override;

    // The part of the canvas, in its pixels, that this window leaves in sight:
    // all of it, or the largest strip beside the window where it covers some.
    QRectF free_view() const;

private:
    // Zooms onto the box (inches) as the canvas's zoom_box does, within free_view().
    void show_box(double x0, double y0, double x1, double y1, double margin);
    // Right of the canvas's centre, below its top.
    void place_aside();
};

}  // namespace zorncad::assist::ui
