/*
 * Builds a form of spin boxes beside a shape list and a preview, and turns what is typed into
 * shape geometry. Stored values in inches are multiplied into display units when the form is
 * filled and multiplied back when they are read out. The constructor wires the shape list and the
 * value fields to refresh(), which fits the form to the chosen shape, evens out H and W, then
 * hands the result of entities() to the preview. save() reuses params(), so the geometry and the
 * settings share one set of conversions.
 */
#include "zorncad/generators/shapes/ui/shape_wizard_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <map>

#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/dialogs/preview_column.h"
#include "zorncad/generators/shapes/shape_wizard.h"
#include "zorncad/platform/settings.h"

namespace zorncad::generators::shapes::ui {
namespace {

using dialogs::dspin;
using platform::stored_float;

// The extra rows each shape shows besides W, H and "Keep W = H".
const std::map<QString, std::vector<QString>>& extra_rows() {
    // The map keys must match the list texts and the inner strings must match the row keys built
    // in the constructor; a mismatch raises no error, the row simply stays hidden. Shapes without
    // an entry show only the common rows.
    static const std::map<QString, std::vector<QString>> rows = {
        {"Rounded rectangle", {"radius"}},
        {"Chamfered rectangle", {"radius"}},
        {"Ring / Washer", {"inner"}},
        {"Polygon", {"sides"}},
        {"Star", {"sides", "ratio"}},
        {"Arrow", {"shaft", "head"}},
        {"Plate with corner holes", {"radius", "hole", "inset"}},
        {"Gusset", {"radius"}},
    };
    return rows;
}

QString radius_label(const QString& shape) {
    if (shape == QStringLiteral("Gusset")) return QStringLiteral("Corner cut size");
    if (shape == QStringLiteral("Chamfered rectangle")) return QStringLiteral("Chamfer size");
    return QStringLiteral("Corner radius");
}

}  // namespace

ShapeWizardDialog::ShapeWizardDialog(canvas::Canvas& canvas, QWidget* parent)
    : QDialog(parent), cv(canvas), ufac_(canvas.ufac()) {
    setWindowTitle(QStringLiteral("Shape Wizard \u2014 exact W x H"));
    resize(820, 520);
    const platform::Settings s;
    const QString unit = QString::fromUtf8(cv.display_unit());
    // With millimetres as the display unit, ufac_ is 1/25.4 and k is 25.4, so a stored 6.0 inches
    // appears as 152.4.
    const double k = 1.0 / ufac_;  // display units per inch

    auto* top = new QHBoxLayout(this);
    list = new QListWidget;
    for (std::string_view name : SHAPES) list->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    list->setFixedWidth(210);
    // A remembered row outside the list leaves no row current.
    list->setCurrentRow(platform::stored_int(s, QStringLiteral("wiz_shape"), 0));
    top->addWidget(list);

    auto* middle = new QVBoxLayout;
    auto* form = new QFormLayout;
    // Only the stored value is scaled by k. The limits and the step are taken as display units, so
    // a step of 0.25 means 0.25 mm on a metric drawing and 0.25 in on an inch one.
    auto length = [&](const char* key, double inches, double lo, double hi, double step) {
        return dspin(stored_float(s, QString::fromLatin1(key), inches) * k, lo, hi, 4, step, unit);
    };
    W = length("wiz_w", 6.0, 0.001, 100000.0, 0.25);
    H = length("wiz_h", 4.0, 0.001, 100000.0, 0.25);
    square = new QCheckBox(QStringLiteral("Keep W = H"));
    radius = length("wiz_r", 0.5, 0.0, 10000.0, 0.0625);
    inner = length("wiz_in", 3.0, 0.001, 100000.0, 0.125);
    sides = new QSpinBox;
    // The range has to come before the value: a QSpinBox starts with 0 to 99 and would cut a
    // stored 150 down to 99.
    sides->setRange(3, 200);
    sides->setValue(platform::stored_int(s, QStringLiteral("wiz_sides"), 6));
    ratio = dspin(stored_float(s, QStringLiteral("wiz_ratio"), 0.45), 0.05, 0.99, 2, 0.05);
    hole = length("wiz_hole", 0.375, 0.001, 10000.0, 0.0625);
    inset = length("wiz_inset", 0.75, 0.0, 10000.0, 0.125);
    // Stored as a fraction and shown as a percentage: 0.4 becomes 40 here, and params() divides by
    // 100 to get 0.4 back.
    shaft = dspin(stored_float(s, QStringLiteral("wiz_shaft"), 0.4) * 100, 5, 100, 0, 5, QStringLiteral("%"));
    head = dspin(stored_float(s, QStringLiteral("wiz_head"), 0.35) * 100, 5, 100, 0, 5, QStringLiteral("%"));

    // These keys are what extra_rows() and refresh() compare against, so renaming one means
    // changing it there too.
    const std::vector<std::pair<QString, std::pair<QString, QWidget*>>> form_rows = {
        {"W", {"Width (W)", W}},
        {"H", {"Height (H)", H}},
        {"sq", {QString(), square}},
        {"radius", {"Corner radius / chamfer", radius}},
        {"inner", {"Inner diameter (ID)", inner}},
        {"sides", {"Sides / points", sides}},
        {"ratio", {"Star inner ratio", ratio}},
        {"hole", {"Hole diameter", hole}},
        {"inset", {"Hole inset from edge", inset}},
        {"shaft", {"Arrow shaft height", shaft}},
        {"head", {"Arrow head length", head}},
    };
    for (const auto& [key, row] : form_rows) {
        auto* label = new QLabel(row.first);
        form->addRow(label, row.second);
        // The label is kept along with the field because refresh() must hide both; hiding the
        // field alone would leave its caption standing. The pointers do not own the widgets, which
        // belong to the dialog through its layout.
        rows.push_back({key, label, row.second});
    }
    middle->addLayout(form);

    auto* placement = new QGridLayout;
    // Radio buttons with the same parent exclude each other, so choosing one placement clears the
    // other without further code.
    place_mouse = new QRadioButton(QStringLiteral("Place with the mouse"));
    place_mouse->setChecked(true);
    place_xy = new QRadioButton(QStringLiteral("Lower-left corner at X, Y:"));
    px = dspin(0.0, -100000.0, 100000.0, 4);
    py = dspin(0.0, -100000.0, 100000.0, 4);
    placement->addWidget(place_mouse, 0, 0, 1, 3);
    placement->addWidget(place_xy, 1, 0);
    placement->addWidget(px, 1, 1);
    placement->addWidget(py, 1, 2);
    middle->addLayout(placement);
    middle->addStretch();
    top->addLayout(middle);

    // This call sets prev, which is null until then, so it must come before the next line and
    // before the first refresh().
    top->addLayout(dialogs::preview_column(*this, prev, QStringLiteral("Insert")), 1);
    prev->setMinimumWidth(300);

    // Signals are connected only after every field has its stored value and prev exists; earlier,
    // loading a value would run refresh() on a half-built dialog. The placement controls are left
    // out because the preview does not depend on them.
    connect(list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    for (QDoubleSpinBox* box : {W, H, radius, inner, ratio, hole, inset, shaft, head})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { refresh(); });
    connect(sides, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(square, &QCheckBox::toggled, this, [this] { refresh(); });
    refresh();
}

QString ShapeWizardDialog::kind() const {
    const QListWidgetItem* item = list->currentItem();
    return item != nullptr ? item->text() : QStringLiteral("Rectangle");
}

geom::Record ShapeWizardDialog::params() const {
    geom::Record p = geom::Record::object();
    // Values of hidden rows are included as well, so save() finds each name it looks up whichever
    // shape is chosen.
    p["radius"] = radius->value() * ufac_;
    p["inner"] = inner->value() * ufac_;
    p["sides"] = sides->value();
    p["ratio"] = ratio->value();
    p["hole"] = hole->value() * ufac_;
    p["inset"] = inset->value() * ufac_;
    p["shaft"] = shaft->value() / 100;
    p["head"] = head->value() / 100;
    return p;
}

std::vector<geom::EntityPtr> ShapeWizardDialog::entities() const {
    try {
        return make_shape(kind().toStdString(), W->value() * ufac_, H->value() * ufac_, params(), cv.doc.current_layer);
    } catch (const std::exception&) {
        // The preview shows the empty picture with its caption; nothing is inserted.
        return {};
    }
}

// Hiding a row leaves its value alone, so a radius typed for one shape is still there after
// switching away and back. For "Star" the visible rows are W, H, the tick box, sides and ratio.
void ShapeWizardDialog::refresh() {
    const QString k = kind();
    const auto found = extra_rows().find(k);
    for (const Row& row : rows) {
        const bool shown = row.key == QStringLiteral("W") || row.key == QStringLiteral("H") ||
                           row.key == QStringLiteral("sq") ||
                           (found != extra_rows().end() &&
                            std::find(found->second.begin(), found->second.end(), row.key) != found->second.end());
        row.label->setVisible(shown);
        row.field->setVisible(shown);
        if (row.key == QStringLiteral("radius")) row.label->setText(radius_label(k));
    }
    // Must run before the caption and entities() read H, or both would still show the old height.
    sync_sq();
    const QString caption = k + QStringLiteral("   ") + QString::fromStdString(cv.fmt(W->value() * ufac_)) +
                            QStringLiteral(" x ") + QString::fromStdString(cv.fmt(H->value() * ufac_)) +
                            QStringLiteral(" ") + QString::fromUtf8(cv.display_unit());
    prev->set_ents(entities(), caption);
}

void ShapeWizardDialog::sync_sq() {
    if (!square->isChecked()) return;
    // H is connected to refresh(), which calls this method; without the blocker, setting H here
    // would start a second refresh inside the first.
    const QSignalBlocker quiet(H);
    H->setValue(W->value());
}

void ShapeWizardDialog::save() const {
    platform::Settings s;
    // The row is -1 when nothing is selected; restoring that again selects nothing, and kind()
    // falls back to "Rectangle".
    s.setValue(QStringLiteral("wiz_shape"), list->currentRow());
    s.setValue(QStringLiteral("wiz_w"), W->value() * ufac_);
    s.setValue(QStringLiteral("wiz_h"), H->value() * ufac_);
    const geom::Record p = params();
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"wiz_r", "radius"},  {"wiz_in", "inner"},    {"wiz_sides", "sides"}, {"wiz_ratio", "ratio"},
        {"wiz_hole", "hole"}, {"wiz_inset", "inset"}, {"wiz_shaft", "shaft"}, {"wiz_head", "head"},
    };
    for (const auto& [key, name] : keys) {
        const geom::Record& v = p.at(name);
        // Keeps the side count a whole number, matching the stored_int read in the constructor;
        // the other values go back as doubles.
        if (v.is_number_integer()) s.setValue(QString::fromLatin1(key), v.get<int>());
        else s.setValue(QString::fromLatin1(key), v.get<double>());
    }
}

}  // namespace zorncad::generators::shapes::ui
