// The Main toolbar across the top and the Draw and Modify columns at the left.
#include <QLabel>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>

#include "zorncad/window/main_window.h"

namespace zorncad::window {

namespace {

QString dots(const char* label) { return QString::fromUtf8(label) + QStringLiteral("\u2026"); }

}  // namespace

void MainWindow::build_toolbars() {
    // Groups of labels, one separator between groups.
    const auto add_groups = [this](QToolBar* tb, const std::vector<QStringList>& groups) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (i > 0) tb->addSeparator();
            for (const QString& label : groups[i]) tb->addAction(actions_by_name.at(label));
        }
    };
    const auto make_bar = [this](const QString& title, const QString& object_name, int icon_px) {
        auto* tb = new QToolBar(title, this);
        tb->setObjectName(object_name);
        tb->setIconSize(QSize(icon_px, icon_px));
        return tb;
    };

    QToolBar* main_bar = make_bar(QStringLiteral("Main"), QStringLiteral("tb_main"), 22);
    add_groups(main_bar, {{"New", dots("Open"), "Save"},
                          {dots("Import DXF / SVG"), dots("Export DXF"), dots("Export G-code (Acorn / CNC)")},
                          {"Undo", "Redo"},
                          {"Zoom Extents", "Delete"},
                          {"Cut Check"}});
    main_bar->addSeparator();
    auto* cut_label = new QLabel(QStringLiteral("  Cut side: "), main_bar);
    cut_label->setStyleSheet(QStringLiteral("color:#8a93a6;font-weight:bold;"));
    main_bar->addWidget(cut_label);
    for (const char* label : {"Cut Inside", "Cut Outside", "Cut On Line", "Cut Auto"}) {
        auto* b = new QToolButton(main_bar);
        b->setDefaultAction(actions_by_name.at(QString::fromUtf8(label)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setText(QString::fromUtf8(label).remove(QStringLiteral("Cut ")));
        main_bar->addWidget(b);
    }
    main_bar->addSeparator();
    main_bar->addAction(actions_by_name.at(QStringLiteral("Show Dimensions")));
    auto* spacer = new QWidget(main_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    main_bar->addWidget(spacer);
    auto* send = new QToolButton(main_bar);
    send->setDefaultAction(actions_by_name.at(QStringLiteral("Send to Torvane")));
    send->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    send->setObjectName(QStringLiteral("sendBtn"));
    main_bar->addWidget(send);
    addToolBar(Qt::TopToolBarArea, main_bar);

    QToolBar* draw_bar = make_bar(QStringLiteral("Draw"), QStringLiteral("tb_draw"), 24);
    add_groups(draw_bar,
               {{dots("Shape Wizard"), dots("Sign Wizard"), dots("Address & Mailbox Signs"),
                 dots("Trophy & Award Maker"), dots("Clipart"), dots("Monogram Maker"), dots("Photo Dot Portrait"),
                 dots("3D Layered Sign"), dots("Wall Clock"), dots("Fire Pit Ring"), dots("Brackets & Base Plates"),
                 dots("Flat Patterns"), dots("Design Catalog")},
                {"Line", "Polyline", "Spline", "Rectangle", "Hole", "Drill Mark", "Circle", "Arc", "Ellipse", "Polygon",
                 "Star", "Slot"},
                {"Text", dots("Text on Path"), "Dimension", "Image Trace"},
                {dots("Part Generators"), dots("Pattern Fill / Perforate"), dots("Part Library")}});
    addToolBar(Qt::LeftToolBarArea, draw_bar);

    QToolBar* modify_bar = make_bar(QStringLiteral("Modify"), QStringLiteral("tb_modify"), 24);
    add_groups(modify_bar, {{"Move", "Copy", "Rotate", "Scale", "Mirror", "Offset", "Trim", "Extend", "Fillet",
                             "Chamfer", "Notch", "Break"},
                            {"Explode", "Join", "Array"},
                            {"Weld (Union)", "Subtract", "Intersect"},
                            {"Bridge", "Auto Bridge", dots("Holes Along Edge"), dots("Two-Layer Sign Backer"),
                             dots("Smooth / Simplify"), "Measure", dots("Part Info / Estimate"), dots("Quote"),
                             dots("Customer Job Sheet"), dots("Split for the Table (Tiling)")}});
    addToolBarBreak(Qt::LeftToolBarArea);
    addToolBar(Qt::LeftToolBarArea, modify_bar);
}

}  // namespace zorncad::window
