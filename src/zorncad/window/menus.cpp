// The menu bar: eight menus of actions found by label.
#include <QMenu>
#include <QMenuBar>
#include <variant>

#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

struct Submenu {
    QString title;
    QStringList labels;
};
struct Separator {};
using Entry = std::variant<QString, Submenu, Separator>;

QString dots(const char* label) { return QString::fromUtf8(label) + QStringLiteral("\u2026"); }

}  // namespace

void MainWindow::build_menus() {
    QMenuBar* bar = menuBar();
    const auto add_entries = [this](QMenu* m, const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            if (std::holds_alternative<Separator>(e)) {
                m->addSeparator();
            } else if (const auto* sub = std::get_if<Submenu>(&e)) {
                QMenu* s = m->addMenu(sub->title);
                for (const QString& label : sub->labels) s->addAction(actions_by_name.at(label));
            } else {
                m->addAction(actions_by_name.at(std::get<QString>(e)));
            }
        }
    };
    const auto menu = [&](const QString& title, const std::vector<Entry>& entries) {
        QMenu* m = bar->addMenu(title);
        add_entries(m, entries);
        return m;
    };
    const Separator sep;

    QMenu* file = menu("&File", {QString("New"), dots("Open")});
    recent_menu = file->addMenu(QStringLiteral("Open Recent"));
    // The recent-files list arrives with the file commands; until then it is empty.
    recent_menu->addAction(QStringLiteral("(empty)"))->setEnabled(false);
    add_entries(file, {QString("Save"), dots("Save As"), sep, dots("Import DXF / SVG"), QString("Image Trace"), sep,
                       dots("Export DXF"), dots("Export SVG"), dots("Print / PDF / Image"), sep,
                       dots("Export G-code (Acorn / CNC)"), dots("Trace Perimeter (no torch)"), sep,
                       QString("Send to Torvane"), sep, dots("Settings"), sep, QString("Exit")});

    menu("&Edit", {QString("Undo"), QString("Redo"), sep, QString("Cut"), QString("Copy to Clipboard"),
                   QString("Paste"), QString("Delete"), sep, QString("Select All"), QString("Repeat Last")});

    menu("&Draw", {dots("Shape Wizard"),
                   dots("Sign Wizard"),
                   dots("Address & Mailbox Signs"),
                   dots("Trophy & Award Maker"),
                   dots("Clipart"),
                   Submenu{"Products",
                           {dots("Monogram Maker"), dots("Photo Dot Portrait"), dots("3D Layered Sign"),
                            dots("Wall Clock"), dots("Fire Pit Ring")}},
                   Submenu{"Shop Parts", {dots("Brackets & Base Plates"), dots("Flat Patterns")}},
                   sep,
                   QString("Line"),
                   QString("Polyline"),
                   QString("Spline"),
                   QString("Rectangle"),
                   QString("Circle"),
                   QString("Arc"),
                   QString("Ellipse"),
                   QString("Polygon"),
                   QString("Star"),
                   QString("Slot"),
                   sep,
                   QString("Text"),
                   dots("Text on Path"),
                   QString("Dimension"),
                   sep,
                   Submenu{"Generators",
                           {dots("Gear"), dots("Sprocket"), dots("Flange / Bolt Circle"), dots("Finger-Joint Box"),
                            dots("Washers"), dots("Brackets & Base Plates"), dots("Flat Patterns")}},
                   QString("Hole"),
                   dots("Set Hole Sizes"),
                   Submenu{"Drill Marks", {QString("Drill Mark"), dots("Convert to Drill Marks"), dots("Drill List")}},
                   dots("Pattern Fill / Perforate"),
                   sep,
                   dots("Part Library"),
                   dots("Save Selection to Library"),
                   dots("Design Catalog"),
                   dots("Save Selection to Catalog"),
                   dots("Online Design Library"),
                   dots("Upload to Online Library"),
                   sep,
                   dots("Insert Image Underlay")});

    menu("&Modify", {QString("Move"),
                     QString("Copy"),
                     QString("Rotate"),
                     QString("Scale"),
                     QString("Mirror"),
                     sep,
                     QString("Offset"),
                     dots("Offset Selection"),
                     QString("Trim"),
                     QString("Extend"),
                     QString("Fillet"),
                     QString("Chamfer"),
                     dots("Round Corners"),
                     QString("Notch"),
                     QString("Break"),
                     dots("Smooth / Simplify"),
                     sep,
                     QString("Scale to Size"),
                     QString("Align Edge"),
                     sep,
                     QString("Explode"),
                     QString("Join"),
                     QString("Array"),
                     sep,
                     QString("Weld (Union)"),
                     QString("Subtract"),
                     QString("Intersect"),
                     sep,
                     Submenu{"Align",
                             {"Align Left", "Align Center (H)", "Align Right", "Align Top", "Align Middle (V)",
                              "Align Bottom", "Distribute Horizontally", "Distribute Vertically"}},
                     QString("Center on Sheet"),
                     QString("Move to Origin"),
                     QString("Reverse Direction")});

    menu("&Plasma", {QString("Cut Inside"),
                     QString("Cut Outside"),
                     QString("Cut On Line"),
                     QString("Cut Auto"),
                     sep,
                     QString("Text"),
                     QString("Notch"),
                     QString("Auto Bridge"),
                     QString("Bridge"),
                     QString("Image Trace"),
                     dots("Pattern Fill / Perforate"),
                     dots("Holes Along Edge"),
                     dots("Two-Layer Sign Backer"),
                     dots("Numbered Copies"),
                     dots("Punch Marks"),
                     QString("Drill Mark"),
                     dots("Convert to Drill Marks"),
                     dots("Drill List"),
                     sep,
                     dots("Split for the Table (Tiling)"),
                     dots("Quote"),
                     dots("Customer Job Sheet"),
                     sep,
                     QString("Kerf Preview"),
                     dots("Kerf Width"),
                     sep,
                     QString("Cut Check"),
                     QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"),
                     dots("Part Info / Estimate"),
                     QString("Fill Preview"),
                     sep,
                     dots("Set Lead for Selected"),
                     dots("Export G-code (Acorn / CNC)"),
                     dots("Trace Perimeter (no torch)"),
                     QString("Send to Torvane")});

    menu("Arvix &AI", {QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"), sep, dots("Arvix Chat Server")});

    menu("&View", {QString("Zoom Extents"), QString("Zoom Sheet"), QString("Zoom Selection"), sep, QString("Grid"),
                   QString("Grid Snap"), QString("Ortho"), QString("Object Snap"), QString("Fill Preview"),
                   QString("Show Sheet"), QString("Show Dimensions"), QString("Cut-Side Colors"),
                   QString("Polar Tracking"), QString("Kerf Preview")});

    menu("&Help", {QString("Keyboard Commands"), dots("Check for Updates"), QString("About")});
}

}  // namespace zorncad::window
