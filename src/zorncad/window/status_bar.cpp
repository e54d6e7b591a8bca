// The status bar: cursor and unit readouts, the seven drawing-aid buttons
// (second faces of their checkable actions) and the snap-kind menu.
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include "base/numbers.h"
#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

using actions::ActionId;

// Listed in the order the buttons appear. Each id must have an entry in actions_by_id, because
// build_status() looks it up with at(), which throws for a missing key.
const std::vector<std::pair<QString, ActionId>> TOGGLE_BUTTONS = {
    {"OSNAP", ActionId::ObjectSnap}, {"ORTHO", ActionId::Ortho},         {"GRID", ActionId::Grid},
    {"SNAP", ActionId::GridSnap},    {"POLAR", ActionId::PolarTracking}, {"KERF", ActionId::KerfPreview},
    {"FILL", ActionId::FillPreview},
};

// Menu label first, then the key under which canvas->snaps is read and written.
const std::vector<std::pair<QString, std::string>> SNAP_KINDS = {
    {"Endpoint", "end"},       {"Midpoint", "mid"},       {"Center", "center"},
    {"Quadrant", "quad"},      {"Intersection", "int"},   {"Nearest", "nearest"},
    {"Text insert", "insert"}, {"Perpendicular", "perp"}, {"Tangent", "tan"},
};

// Degrees. 15 has to stay in the list, or build_status() would check no entry at the start.
const std::vector<double> POLAR_STEPS = {5, 10, 15, 22.5, 30, 45, 90};

QString fixed(double v, int decimals) { return QString::fromStdString(base::format_fixed(v, decimals)); }

}  // namespace

// Needs the canvas and a filled actions_by_id, so it has to run after both exist.
void MainWindow::build_status() {
    auto* bar = new QStatusBar(this);
    setStatusBar(bar);
    coord = new QLabel(QStringLiteral("0.0000, 0.0000"), bar);
    coord->setMinimumWidth(220);
    bar->addWidget(coord);
    units_lbl = new QLabel(QString(), bar);
    bar->addWidget(units_lbl);

    snap_buttons.clear();
    for (const auto& [text, id] : TOGGLE_BUTTONS) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setCheckable(true);
        QAction* a = actions_by_id.at(id);
        b->setChecked(a->isChecked());
        // The action holds the state and the button follows it. A click triggers the action, whose
        // toggled signal sets the button; a change from elsewhere arrives the same way. Listening
        // to clicked rather than toggled keeps setChecked from triggering the action again.
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::toggled, b, &QToolButton::setChecked);
        b->setObjectName(QStringLiteral("statusToggle"));
        bar->addPermanentWidget(b);
        snap_buttons[id] = b;
    }

    auto* snaps_button = new QToolButton(bar);
    snaps_button->setText(QStringLiteral("Snaps \u25be"));
    snaps_button->setPopupMode(QToolButton::InstantPopup);
    snaps_button->setObjectName(QStringLiteral("statusToggle"));
    // The button is made the parent because setMenu() does not take ownership of the menu.
    auto* menu = new QMenu(snaps_button);
    for (const auto& kind : SNAP_KINDS) {
        // A plain variable for the lambda: older compilers refuse to capture a structured binding.
        const std::string key = kind.second;
        QAction* entry = menu->addAction(kind.first);
        entry->setCheckable(true);
        // Set before the connection below, so that showing the present state does not write it
        // back to the canvas.
        entry->setChecked(canvas->snaps.on(key));
        connect(entry, &QAction::toggled, this, [this, key](bool on) { canvas->snaps.set(key, on); });
    }
    menu->addSeparator();
    // An action group is exclusive by default: choosing one step unchecks the previous one.
    auto* group = new QActionGroup(menu);
    for (double step : POLAR_STEPS) {
        QAction* entry = menu->addAction(QStringLiteral("Polar every ") + QString::fromStdString(base::format_g(step)) +
                                         QStringLiteral("\u00b0"));
        entry->setCheckable(true);
        entry->setChecked(step == 15.0);
        group->addAction(entry);
        // triggered fires only for the entry the user picks; toggled would also fire for the entry
        // losing its check and could store the old step.
        connect(entry, &QAction::triggered, this, [this, step] { canvas->polar_step = step; });
    }
    snaps_button->setMenu(menu);
    bar->addPermanentWidget(snaps_button);
    // Fills the label created empty above, so it must come after units_lbl is set.
    update_units_label();
}

// Inches get one more decimal than millimeters: x = 1.5 reads "X 1.5000" in inches and "X 1.500"
// otherwise.
void MainWindow::on_cursor(double x, double y) {
    const int decimals = doc.units == "in" ? 4 : 3;
    coord->setText(QStringLiteral("X ") + fixed(x, decimals) + QStringLiteral("   Y ") + fixed(y, decimals));
}

// Any unit other than "in" is shown as millimeters. The text is a snapshot, so this must be called
// again after the unit or the sheet size changes.
void MainWindow::update_units_label() {
    const QString unit = doc.units == "in" ? QStringLiteral("inches") : QStringLiteral("millimeters");
    units_lbl->setText(QStringLiteral("  Units: ") + unit + QStringLiteral("   Sheet: ") +
                       QString::fromStdString(canvas->fmt(doc.sheet.width, 1)) + QStringLiteral(" x ") +
                       QString::fromStdString(canvas->fmt(doc.sheet.height, 1)));
}

}  // namespace zorncad::window
