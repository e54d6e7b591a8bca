/*
 * Edits the values of a numbered grid of copies and rebuilds the grid directly in the handler of
 * each change, without a worker. refresh passes the fields to sequence_copies, with the gaps
 * turned into inches, keeps all copies in `result` and shows a limited part of them. An error
 * empties `result` and becomes the caption. When refresh returns, `result` therefore already
 * matches the fields.
 */
#include "zorncad/generators/paths/ui/sequence_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>
#include <exception>
#include <utility>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/dialogs/side_by_side.h"
#include "zorncad/generators/paths/numbered_copies.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::paths::ui {
namespace {

// The range is set before the value because QSpinBox clamps to its current range, which starts as
// 0 to 99; a stored 250 would otherwise be cut to 99.
QSpinBox* whole(const QSettings& s, const char* key, int fallback, int lo, int hi) {
    auto* box = new QSpinBox;
    box->setRange(lo, hi);
    box->setValue(platform::stored_int(s, QString::fromLatin1(key), fallback));
    return box;
}

}  // namespace

SequenceDialog::SequenceDialog(canvas::Canvas& canvas, std::vector<geom::EntityPtr> tag, QWidget* parent)
    : QDialog(parent), cv(canvas), ents(std::move(tag)), ufac_(canvas.ufac()) {
    setWindowTitle(QStringLiteral("Numbered Copies (tags / serials)"));
    resize(860, 520);
    const platform::Settings s;
    const QString unit = QString::fromUtf8(cv.display_unit());
    const double k = 1.0 / ufac_;
    start = whole(s, "sq_start", 1, -999999, 9999999);
    count = whole(s, "sq_count", 10, 1, 2000);
    step = whole(s, "sq_step", 1, -1000, 1000);
    cols = whole(s, "sq_cols", 5, 1, 200);
    // The limits count in display units, while the stored inches are scaled by k. The minimum of 0
    // keeps neighbouring grid cells from overlapping.
    gx = dialogs::dspin(platform::stored_float(s, QStringLiteral("sq_gx"), 0.25) * k, 0, 100, 3, 0.0625, unit);
    gy = dialogs::dspin(platform::stored_float(s, QStringLiteral("sq_gy"), 0.25) * k, 0, 100, 3, 0.0625, unit);

    auto* panel = new QWidget;
    panel->setFixedWidth(330);
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("First number"), start);
    form->addRow(QStringLiteral("How many"), count);
    form->addRow(QStringLiteral("Count by"), step);
    form->addRow(QStringLiteral("Columns"), cols);
    form->addRow(QStringLiteral("Gap across / down"), dialogs::side_by_side(gx, gy));
    form->addRow(
        new QLabel(QStringLiteral("Put # in the text where the number goes:\n"
                                  "  TAG ###  \u2192  TAG 001, TAG 002 \u2026\n"
                                  "No # = the whole text becomes the number.\n"
                                  "Run Auto Bridge after if the numbers have islands.")));
    auto* top = new QHBoxLayout(this);
    top->addWidget(panel);
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Make copies")), 1);

    // Connecting after the fields are loaded avoids building the grid once for each stored value.
    for (QSpinBox* box : {start, count, step, cols}) connect(box, &QSpinBox::valueChanged, this, [this] { refresh(); });
    for (QDoubleSpinBox* box : {gx, gy}) connect(box, &QDoubleSpinBox::valueChanged, this, [this] { refresh(); });
    refresh();
}

void SequenceDialog::refresh() {
    try {
        // No pad is passed, so the run of "#" sets the width: "TAG ###" from 98 gives TAG 098, TAG
        // 099, TAG 100.
        NumberedCopies made = sequence_copies(ents, start->value(), count->value(), step->value(), cols->value(),
                                              gx->value() * ufac_, gy->value() * ufac_);
        result.assign(made.copies.begin(), made.copies.end());
        // The limit counts entities, not copies, so the last copy shown may be incomplete. 2000
        // copies of a 3-entity tag make 6000 entities, of which 1333 full copies and one more
        // entity are shown.
        const std::size_t shown = std::min(result.size(), SEQUENCE_PREVIEW_LIMIT);
        const QString caption = made.problem.empty() ? QString::number(count->value()) + QStringLiteral(" copies")
                                                     : QString::fromStdString(made.problem);
        prev->set_ents({result.begin(), result.begin() + static_cast<std::ptrdiff_t>(shown)}, caption);
    } catch (const std::exception& e) {
        // Copies from earlier values must not remain once the current ones fail, as with 2000
        // copies of 300 entities, which exceed the limit of 500000.
        result.clear();
        prev->set_ents({}, dialogs::check_the_numbers(e));
    }
}

// Only the gaps carry a unit. They go back to inches, the reverse of the scaling in the
// constructor, while the four whole numbers are stored as shown.
void SequenceDialog::save() const {
    platform::Settings s;
    s.setValue(QStringLiteral("sq_start"), start->value());
    s.setValue(QStringLiteral("sq_count"), count->value());
    s.setValue(QStringLiteral("sq_step"), step->value());
    s.setValue(QStringLiteral("sq_cols"), cols->value());
    s.setValue(QStringLiteral("sq_gx"), gx->value() * ufac_);
    s.setValue(QStringLiteral("sq_gy"), gy->value() * ufac_);
}

}  // namespace zorncad::generators::paths::ui
