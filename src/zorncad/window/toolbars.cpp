// The Main toolbar across the top and the Draw and Modify columns at the left.
#include <QLabel>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>

#include "zorncad/window/main_window.h"

namespace zorncad::window {

using actions::ActionId;

// Needs a filled actions_by_id: each lookup uses at(), which throws for an id without an action.
// The bars show these shared QAction objects rather than copies, so enabling, checking or
// triggering one acts wherever else it is shown.
void MainWindow::build_toolbars() {
    // Groups of actions, one separator between groups.
    const auto add_groups = [this](QToolBar* tb, const std::vector<std::vector<ActionId>>& groups) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // The separator goes before every group but the first, so five groups get four
            // separators and none dangles at either end.
            if (i > 0) tb->addSeparator();
            for (const ActionId id : groups[i]) tb->addAction(actions_by_id.at(id));
        }
    };
    const auto make_bar = [this](const QString& title, const QString& object_name, int icon_px) {
        auto* tb = new QToolBar(title, this);
        // Qt's saveState() and style sheets identify a toolbar by its object name, so renaming one
        // can lose its saved place or its styling.
        tb->setObjectName(object_name);
        tb->setIconSize(QSize(icon_px, icon_px));
        return tb;
    };

    QToolBar* main_bar = make_bar(QStringLiteral("Main"), QStringLiteral("tb_main"), 22);
    add_groups(main_bar, {{ActionId::New, ActionId::Open, ActionId::Save},
                          {ActionId::Import, ActionId::ExportDxf, ActionId::ExportGcode},
                          {ActionId::Undo, ActionId::Redo},
                          {ActionId::ZoomExtents, ActionId::Delete},
                          {ActionId::CutCheck}});
    // Added by hand, since add_groups puts nothing after its last group.
    main_bar->addSeparator();
    auto* cut_label = new QLabel(QStringLiteral("  Cut side: "), main_bar);
    cut_label->setStyleSheet(QStringLiteral("color:#8a93a6;font-weight:bold;"));
    main_bar->addWidget(cut_label);
    // These are explicit buttons rather than plain toolbar actions so that each can show text
    // beside its icon, whatever the bar's own button style is.
    for (const ActionId id : {ActionId::CutInside, ActionId::CutOutside, ActionId::CutOnLine, ActionId::CutAuto}) {
        auto* b = new QToolButton(main_bar);
        b->setDefaultAction(actions_by_id.at(id));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Must follow setDefaultAction(), which puts the action's own text on the button. The
        // label before the row already says "Cut side", so the "Cut " in each name is dropped.
        b->setText(actions::action_label(id).remove(QStringLiteral("Cut ")));
        main_bar->addWidget(b);
    }
    main_bar->addSeparator();
    main_bar->addAction(actions_by_id.at(ActionId::ShowDimensions));
    // An empty widget that takes up the spare width and so pushes the send button to the far end
    // of the bar.
    auto* spacer = new QWidget(main_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    main_bar->addWidget(spacer);
    auto* send = new QToolButton(main_bar);
    send->setDefaultAction(actions_by_id.at(ActionId::SendToTorvane));
    send->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Gives a style sheet a name by which to style this one button.
    send->setObjectName(QStringLiteral("sendBtn"));
    main_bar->addWidget(send);
    addToolBar(Qt::TopToolBarArea, main_bar);

    QToolBar* draw_bar = make_bar(QStringLiteral("Draw"), QStringLiteral("tb_draw"), 24);
    // Group and item order here is the order on screen, top to bottom. Actions that do not fit the
    // window's height move behind Qt's overflow button.
    add_groups(draw_bar, {{ActionId::ShapeWizard, ActionId::SignWizard, ActionId::AddressSigns, ActionId::TrophyMaker,
                           ActionId::Clipart, ActionId::Monogram, ActionId::DotPortrait, ActionId::LayeredSign,
                           ActionId::WallClock, ActionId::FireRing, ActionId::Brackets, ActionId::FlatPatterns,
                           ActionId::Catalog},
                          {ActionId::Line, ActionId::Polyline, ActionId::Spline, ActionId::Rectangle, ActionId::Hole,
                           ActionId::DrillMark, ActionId::Circle, ActionId::Arc, ActionId::Ellipse, ActionId::Polygon,
                           ActionId::Star, ActionId::Slot},
                          {ActionId::Text, ActionId::TextOnPath, ActionId::Dimension, ActionId::ImageTrace},
                          {ActionId::PartGenerators, ActionId::PatternFill, ActionId::PartLibrary}});
    addToolBar(Qt::LeftToolBarArea, draw_bar);

    QToolBar* modify_bar = make_bar(QStringLiteral("Modify"), QStringLiteral("tb_modify"), 24);
    add_groups(
        modify_bar,
        {{ActionId::Move, ActionId::Copy, ActionId::Rotate, ActionId::Scale, ActionId::Mirror, ActionId::Offset,
          ActionId::Trim, ActionId::Extend, ActionId::Fillet, ActionId::Chamfer, ActionId::Notch, ActionId::Break},
         {ActionId::Explode, ActionId::Join, ActionId::Array},
         {ActionId::Weld, ActionId::Subtract, ActionId::Intersect},
         {ActionId::Bridge, ActionId::AutoBridge, ActionId::HolesAlongEdge, ActionId::SignBacker, ActionId::Smooth,
          ActionId::Measure, ActionId::PartInfo, ActionId::Quote, ActionId::JobSheet, ActionId::Tile}});
    // Starts a second column in the left area, so Modify stands beside Draw instead of below it.
    // It has to come between the two addToolBar() calls to separate them.
    addToolBarBreak(Qt::LeftToolBarArea);
    addToolBar(Qt::LeftToolBarArea, modify_bar);
}

}  // namespace zorncad::window
