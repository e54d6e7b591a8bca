/*
 * Fills closed shapes with a grid of holes and keeps the slow work off the GUI thread. An edit
 * restarts a timer; when it runs out, refresh() packs the field values into a job for the preview
 * worker, and the job hands back a closure that calls show_fill(), while errors arrive at
 * show_failure(). The job reads copies of the drawing and the shapes, made once in the
 * constructor, and show_fill() goes back from those copies to the drawing's own entities.
 * Accepting first calls settle(), so that `holes` belongs to the values on screen.
 */
#include "zorncad/generators/parts/ui/pattern_fill_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

#include "base/numbers.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/preview_worker.h"
#include "zorncad/dialogs/worker_copy.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::parts::ui {

namespace {

// `shapes` as they stand in `copy` = worker_copy(drawing), so that the worker
// tells them apart from the rest of the drawing; a shape the drawing lacks is copied.
std::vector<geom::EntityPtr> among_copies(const std::vector<geom::EntityPtr>& shapes,
                                          const std::vector<geom::EntityPtr>& drawing,
                                          const std::vector<geom::EntityPtr>& copy) {
    // Maps each original to its copy by address. The two lists are read in step, so `copy` must
    // have the order and length of `drawing`; an entry that is the same object in both needs no
    // mapping.
    std::unordered_map<const geom::Entity*, geom::EntityPtr> copied;
    for (std::size_t i = 0; i < drawing.size(); ++i)
        if (copy[i] != drawing[i]) copied.emplace(drawing[i].get(), copy[i]);
    std::vector<geom::EntityPtr> out = dialogs::worker_copy(shapes);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (const auto found = copied.find(shapes[i].get()); found != copied.end()) out[i] = found->second;
    return out;
}

}  // namespace

// The initialisers build on one another: work_drawing_ copies drawing_, and work_shapes_ needs
// ents and both drawings. Members are initialised in the order the header declares them, so
// reordering them there would read lists that do not exist yet.
PatternFillDialog::PatternFillDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> shapes, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(std::move(shapes)), ufac_(canvas.ufac()), drawing_(canvas.doc.export_entities()),
      work_drawing_(dialogs::worker_copy(drawing_)), work_shapes_(among_copies(ents, drawing_, work_drawing_)),
      work_clear_(std::make_shared<std::optional<std::vector<geom::EntityPtr>>>()) {
    setWindowTitle(QStringLiteral("Pattern Fill / Perforate"));
    resize(820, 520);
    const platform::Settings s;
    const QString unit = QString::fromUtf8(cv.display_unit());
    const double k = 1.0 / ufac_;
    // The stored value and its default are inches and are scaled for display, so 0.25 shows as
    // 6.35 in millimetres. The bounds and the step are passed unscaled and apply to the number
    // shown.
    auto length = [&](const char* key, double inches, double lo) {
        return dialogs::dspin(platform::stored_float(s, QString::fromLatin1(key), inches) * k, lo, 1000.0, 4, 0.0625,
                              unit);
    };

    kind = new QComboBox;
    for (std::string_view shape : HOLE_SHAPES) kind->addItem(QString::fromUtf8(shape.data(), qsizetype(shape.size())));
    // A remembered name that is not in the list leaves the first shape selected.
    if (const int at = kind->findText(s.value(QStringLiteral("pf_kind"), QStringLiteral("Circle")).toString()); at >= 0)
        kind->setCurrentIndex(at);
    size = length("pf_size", 0.25, 0.01);
    px = length("pf_px", 0.5, 0.02);
    py = length("pf_py", 0.5, 0.02);
    stagger = new QCheckBox(QStringLiteral("Staggered rows (honeycomb)"));
    stagger->setChecked(platform::stored_flag(s, QStringLiteral("pf_stag"), true));
    margin = length("pf_margin", 0.375, 0.0);
    rot = dialogs::dspin(platform::stored_float(s, QStringLiteral("pf_rot"), 0.0), -180, 180, 1, 15,
                         QStringLiteral("\u00b0"));
    info = new QLabel;
    info->setWordWrap(true);  // the limit note is longer than the panel is wide

    auto* panel = new QWidget;
    panel->setFixedWidth(330);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Hole shape"), kind);
    form->addRow(QStringLiteral("Hole size"), size);
    form->addRow(QStringLiteral("Spacing X (center-center)"), px);
    form->addRow(QStringLiteral("Spacing Y (center-center)"), py);
    form->addRow(stagger);
    form->addRow(QStringLiteral("Keep away from edges"), margin);
    form->addRow(QStringLiteral("Hole rotation"), rot);
    form->addRow(info);
    auto* note =
        new QLabel(QStringLiteral("Only whole holes are made. Keep web between holes "
                                  "\u2265 material thickness for clean plasma cuts."));
    note->setWordWrap(true);
    form->addRow(note);

    auto* top = new QHBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Add holes")), 1);
    // Must follow preview_column(), which puts in the button box that findChild() looks up, and
    // the creation of `info`, which is dereferenced here.
    previews_ = new dialogs::PreviewWorker(*this, *findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), *info,
                                           [this](const std::exception& e) { show_failure(e); });

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, [this] { refresh(); });
    auto changes = [this] { changed(); };
    // Connected only after the remembered values are in place, so filling the fields starts no
    // timer; the first fill is the direct refresh() below.
    for (QDoubleSpinBox* box : {size, px, py, margin, rot}) connect(box, &QDoubleSpinBox::valueChanged, this, changes);
    connect(kind, &QComboBox::currentIndexChanged, this, changes);
    connect(stagger, &QCheckBox::toggled, this, changes);
    refresh();
}

void PatternFillDialog::changed() {
    // Starting a running timer begins its 250 ms again, so a burst of edits leads to one fill.
    timer->start();
    // Called at the edit, not when the timer runs out, because the preview is already out of date
    // during those 250 ms.
    previews_->hold();
}

void PatternFillDialog::refresh() {
    // settle() can come here with the timer still running; left alone, it would fill the same
    // values a second time.
    timer->stop();
    // The captures are evaluated now, on the GUI thread, as the job itself must not touch widgets.
    // It keeps `this` only for the closure it returns.
    previews_->run([shapes = work_shapes_, drawing = work_drawing_, known = work_clear_,
                    shape = kind->currentText().toStdString(),
                    hole = size->value() * ufac_, pitch_x = px->value() * ufac_, pitch_y = py->value() * ufac_,
                    staggered = stagger->isChecked(), edge = margin->value() * ufac_, turn = rot->value(),
                    layer = cv.doc.current_layer, picture = prev->size(), ratio = prev->devicePixelRatioF(), this] {
        // One fill at a time runs, so the fills take turns with `known`.
        if (!*known) *known = holes_in_part(drawing, shapes);
        // Neither the drawing copy nor the shapes change while the dialog is open, so one search
        // serves all later fills. The optional tells "not searched yet" from "searched, none
        // found", which is an empty list.
        const std::vector<geom::EntityPtr>& clear = **known;
        // Held by pointer, so that copying the closure below does not copy the holes.
        auto fill = std::make_shared<PatternFill>(
            pattern_fill(shapes, shape, hole, pitch_x, pitch_y, staggered, edge, turn, layer, clear));
        // Shapes, then existing holes, then new ones: show_fill() lists its entities in the same
        // order, so the picture drawn here fits them.
        std::vector<geom::EntityPtr> shown = shapes;
        shown.insert(shown.end(), clear.begin(), clear.end());
        shown.insert(shown.end(), fill->holes.begin(), fill->holes.end());
        // Drawn here: thousands of holes hold the GUI thread for a large part of a second.
        QImage ahead = dialogs::preview_picture(shown, picture, ratio);
        // `clear` is captured by value, so the display does not depend on the shared list. The
        // fill is moved out, so the closure is good for one call.
        return [this, fill, clear, ahead = std::move(ahead)] { show_fill(std::move(*fill), clear, ahead); };
    });
}

void PatternFillDialog::show_fill(PatternFill fill, const std::vector<geom::EntityPtr>& clear, QImage ahead) {
    // `clear` holds entities of the worker's copy; the two parallel lists lead back to those of
    // the drawing.
    existing = dialogs::with_originals(clear, drawing_, work_drawing_);
    const QString unit = QString::fromUtf8(cv.display_unit());
    holes = std::move(fill.holes);
    // The web between neighbours along the closer spacing, in the display unit.
    const double web = std::min(px->value(), py->value()) - size->value();
    const QString count = QString::number(holes.size()) + QStringLiteral(" holes");
    // Spacings of 0.5 and 0.75 with holes of 0.25 give 0.5 - 0.25 = 0.250. Stagger and rotation do
    // not enter the figure, so it is approximate.
    QString line = count + QStringLiteral("   web \u2248 ") + QString::fromStdString(base::format_fixed(web, 3)) +
                   QStringLiteral(" ") + unit;
    if (!existing.empty())
        line += QStringLiteral("\nKept clear of the %1 hole(s) already in the part.").arg(existing.size());
    QString caption = count;
    // Still readable after the move above, which took only the holes. Those made before the limit
    // are kept and can be added.
    if (fill.stopped_at_limit) {
        line += QStringLiteral("\nStopped at the %1-hole limit: part of the shape is left unfilled.")
                    .arg(PATTERN_HOLE_LIMIT);
        caption += QStringLiteral(" (stopped at the limit)");
    }
    info->setText(line);
    std::vector<geom::EntityPtr> shown = ents;
    shown.insert(shown.end(), existing.begin(), existing.end());
    shown.insert(shown.end(), holes.begin(), holes.end());
    prev->set_ents(std::move(shown), caption, std::move(ahead));
}

void PatternFillDialog::show_failure(const std::exception& error) {
    // Nothing is added from values that cannot be filled.
    holes.clear();
    const QString message = dialogs::check_the_numbers(error);
    info->setText(message);
    std::vector<geom::EntityPtr> shown = ents;
    // `existing` stays from the last fill that worked, and is empty if there was none.
    shown.insert(shown.end(), existing.begin(), existing.end());
    prev->set_ents(std::move(shown), message);
}

// An edit waits first for the timer and then for the worker; both count as being behind.
bool PatternFillDialog::busy() const { return timer->isActive() || previews_->busy(); }

void PatternFillDialog::settle() {
    // The pending fill has to start before the wait, otherwise the wait would end with a fill of
    // older values.
    if (timer->isActive()) refresh();
    previews_->settle();
}

// Closes after a failed fill too; `holes` is then empty.
void PatternFillDialog::accept() {
    // What is added is what was typed.
    settle();
    QDialog::accept();
}

// Lengths are turned back into the inches the constructor expects, 12.7 mm into 0.5, while the
// rotation is stored in degrees as shown.
void PatternFillDialog::save() const {
    platform::Settings s;
    s.setValue(QStringLiteral("pf_kind"), kind->currentText());
    s.setValue(QStringLiteral("pf_size"), size->value() * ufac_);
    s.setValue(QStringLiteral("pf_px"), px->value() * ufac_);
    s.setValue(QStringLiteral("pf_py"), py->value() * ufac_);
    s.setValue(QStringLiteral("pf_stag"), platform::bool_text(stagger->isChecked()));
    s.setValue(QStringLiteral("pf_margin"), margin->value() * ufac_);
    s.setValue(QStringLiteral("pf_rot"), rot->value());
}

}  // namespace zorncad::generators::parts::ui
