#pragma once
// The Cut Check window: the two lengths of the scan and the plate chosen for
// the cut file, one list line per finding (a click goes to it in the
// drawing): the scan's findings on entities, then the cutting engine's
// findings worded as the export's notes word them, painted in red; and four
// repairs of whole classes. The check runs on a worker (see `checking`)
// on the drawing as it was when the check started, with its progress and
// Cancel on the window. A repair acts on the findings of a check of the
// drawing as it is: it checks again first unless the list is of that drawing.
// The window opens right of the canvas's centre, and a finding is shown in
// the part of the canvas the window leaves in sight, beside it.
#include <QDialog>
#include <QListView>
#include <QRectF>
#include <functional>

#include "zorncad/assist/cut_check.h"
#include "zorncad/assist/ui/finding_rows.h"
#include "zorncad/dialogs/background_job.h"
#include "zorncad/document/layers.h"

class QDoubleSpinBox;
class QLabel;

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
    QLabel* plate = nullptr;  // the chosen plate and the limits the engine checks it to
    FindingRows* rows = new FindingRows(this);
    QListView* list = make_list();
    CutIssues issues;

    // The running check, its panel over the foot of the list; its finished() follows each end.
    dialogs::BackgroundJob checking{list};

    // The document's entities on visible, exported layers, in drawing order.
    std::vector<EntityPtr> ents() const;
    // Starts a check of the drawing as it is now; the list fills once it ends.
    void run();
    // Shows what the line at `at` is about; a line about nothing does nothing.
    void goto_item(const QModelIndex& at);
    void fix_join();
    void fix_dups();
    void fix_tiny();
    void fix_weld();
    // Every way of closing ends here: the running check stops and the red
    // markers leave the canvas.
    void done(int r) override;

    // The part of the canvas, in its pixels, that this window leaves in sight:
    // all of it, or the largest strip beside the window where it covers some.
    QRectF free_view() const;

    // What one check found, made on the worker.
    struct Findings;

private:
    QListView* make_list();
    // Checks the drawing on the worker, then lists the findings and runs
    // `then` on them, unless the drawing changed meanwhile.
    void check(const std::function<void()>& then);
    // Lists the findings and hands their places to the canvas as markers.
    void show(Findings& found);
    // Runs `fix` on findings of the drawing as it is, checking it first unless
    // the list already holds them; then checks the drawing it left.
    void fix_with(const std::function<void()>& fix);
    // Zooms onto the box (inches) as the canvas's zoom_box does, within free_view().
    void show_box(double x0, double y0, double x1, double y1, double margin);
    // Right of the canvas's centre, below its top.
    void place_aside();
    // What the listed findings are of: the drawing's entities and layers when
    // the check started; the list is current while the drawing still has them.
    std::vector<EntityPtr> checked_entities_;
    document::LayerTable checked_layers_;
    bool listed_ = false;
};

}  // namespace zorncad::assist::ui
