#include "zorncad/commands/ui/array_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/document/document.h"
#include "zorncad/tolerances.h"

namespace zorncad::commands::ui {

namespace {

QSpinBox* int_box(int lo, int hi, int value) {
    auto* box = new QSpinBox;
    box->setRange(lo, hi);
    box->setValue(value);
    return box;
}

// A step between copies that is a gap: the box's size is added away from the
// original (a spacing of 0 counts as positive).
double gap_step(double spacing, double size) { return spacing >= 0 ? spacing + size : spacing - size; }

}  // namespace

ArrayDialog::ArrayDialog(const canvas::Canvas& cv, std::vector<geom::EntityPtr> sources, QWidget* parent)
    : QDialog(parent), cv_(cv), sources_(std::move(sources)) {
    setWindowTitle(QStringLiteral("Array"));
    const double u = cv.ufac();
    const QString unit = QString::fromUtf8(cv.display_unit());
    const geom::Box b = sources_box();

    auto* rect_page = new QWidget;
    auto* rect_form = new QFormLayout(rect_page);
    rows = int_box(1, 1000, 2);
    cols = int_box(1, 1000, 3);
    dx = dialogs::dspin((b.x1 - b.x0 + 0.5) / u, -100000.0, 100000.0, 4, 0.25, unit);
    dy = dialogs::dspin((b.y1 - b.y0 + 0.5) / u, -100000.0, 100000.0, 4, 0.25, unit);
    gap = new QCheckBox(QStringLiteral("Spacing is the GAP between parts (not center-to-center)"));
    rect_form->addRow(QStringLiteral("Rows"), rows);
    rect_form->addRow(QStringLiteral("Columns"), cols);
    rect_form->addRow(QStringLiteral("Column spacing (X)"), dx);
    rect_form->addRow(QStringLiteral("Row spacing (Y)"), dy);
    rect_form->addRow(gap);

    auto* polar_page = new QWidget;
    auto* polar_form = new QFormLayout(polar_page);
    count = int_box(2, 3600, 6);
    total = dialogs::dspin(360.0, -360.0, 360.0, 2, 15.0, QStringLiteral("\u00b0"));
    cx = dialogs::dspin((b.x0 + b.x1) / 2 / u, -100000.0, 100000.0, 4);
    cy = dialogs::dspin((b.y0 - 2) / u, -100000.0, 100000.0, 4);
    rot = new QCheckBox(QStringLiteral("Rotate items"));
    rot->setChecked(true);
    polar_form->addRow(QStringLiteral("Count (incl. original)"), count);
    polar_form->addRow(QStringLiteral("Fill angle"), total);
    polar_form->addRow(QStringLiteral("Center X"), cx);
    polar_form->addRow(QStringLiteral("Center Y"), cy);
    polar_form->addRow(rot);

    tabs = new QTabWidget;
    tabs->addTab(rect_page, QStringLiteral("Rectangular"));
    tabs->addTab(polar_page, QStringLiteral("Polar / Bolt circle"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

geom::Box ArrayDialog::sources_box() const { return cv_.doc.extents(sources_).value_or(geom::Box{0, 0, 1, 1}); }

std::vector<geom::Affine> ArrayDialog::transforms() const {
    const double u = cv_.ufac();
    const geom::Box b = sources_box();
    std::vector<geom::Affine> out;
    if (tabs->currentIndex() == 0) {
        double step_x = dx->value() * u;
        double step_y = dy->value() * u;
        if (gap->isChecked()) {
            step_x = gap_step(step_x, b.x1 - b.x0);
            step_y = gap_step(step_y, b.y1 - b.y0);
        }
        out.reserve(static_cast<std::size_t>(rows->value()) * static_cast<std::size_t>(cols->value()));
        for (int r = 0; r < rows->value(); ++r)
            for (int c = 0; c < cols->value(); ++c)
                if (r != 0 || c != 0) out.push_back(geom::Affine::translate(c * step_x, r * step_y));
        return out;
    }
    const int n = count->value();
    const double tot = total->value() * std::numbers::pi / 180.0;
    // A full turn either way shares the circle evenly, so no copy lands on the original.
    const bool full_turn = std::abs(std::abs(total->value()) - 360.0) < ANGLE_SLACK;
    const double step = full_turn ? tot / n : tot / (n - 1);
    const geom::Pt centre{cx->value() * u, cy->value() * u};
    const geom::Pt mid{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    for (int i = 1; i < n; ++i) {
        const geom::Affine turn = geom::Affine::rotate(step * i, centre);
        if (rot->isChecked()) {
            out.push_back(turn);
        } else {
            const geom::Pt p = turn.apply(mid);
            out.push_back(geom::Affine::translate(p.x - mid.x, p.y - mid.y));
        }
    }
    return out;
}

}  // namespace zorncad::commands::ui
