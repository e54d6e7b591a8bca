// The action table: complete, unique labels and shortcuts, exact tooltips.
#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

#include "zorncad/window/action_table.h"

namespace zorncad::window {
namespace {

// Checks the table of window actions as plain data, with no window opened. The first test walks
// all rows looking for duplicates, while the others pick single rows by id through find(), which
// throws when an id has no row, so a lost action ends the running test. find() returns a reference
// into the table, so action_table() must hand back storage that outlives the call.
const ActionSpec& find(actions::ActionId id) {
    for (const ActionSpec& a : action_table())
        if (a.id == id) return a;
    throw std::runtime_error("no action " + actions::action_label(id).toStdString());
}

TEST(ActionTable, HoldsEveryActionOnceWithUniqueShortcuts) {
    // Has to change with each action added to or removed from the table.
    EXPECT_EQ(action_table().size(), 136u);
    QSet<QString> labels;
    QSet<QString> keys;
    for (const ActionSpec& a : action_table()) {
        EXPECT_FALSE(labels.contains(a.label)) << a.label.toStdString();
        labels.insert(a.label);
        // Rows without a shortcut must leave here, since their empty text would fail the check for
        // readable shortcuts below.
        if (a.shortcut.isEmpty()) continue;
        // Comparing Qt's normalised text catches one key spelled two ways: Shift+Ctrl+S and
        // Ctrl+Shift+S both become Ctrl+Shift+S.
        const QString normal = QKeySequence(a.shortcut).toString();
        EXPECT_FALSE(normal.isEmpty()) << "unreadable shortcut " << a.shortcut.toStdString();
        EXPECT_FALSE(keys.contains(normal)) << "shared shortcut " << a.shortcut.toStdString();
        keys.insert(normal);
    }
    for (const ActionSpec& a : action_table()) {
        if (a.command != QStringLiteral("start_tool")) continue;
        EXPECT_EQ(a.arg, a.label) << "a tool action starts its own tool";
    }
}

TEST(ActionTable, TooltipsJoinLabelShortcutAndTip) {
    // The match is exact, blanks included. A shortcut stands in brackets after two spaces, a tip
    // starts a new line, and a tool's command word is followed by two spaces even when no tip
    // comes after it, as for Line.
    const std::vector<std::pair<actions::ActionId, QString>> cases = {
        {actions::ActionId::New, "New  (Ctrl+N)"},
        {actions::ActionId::ExportSvg, "Export SVG\u2026"},
        {actions::ActionId::AlignLeft, "Align Left"},
        {actions::ActionId::SaveAs, "Save As\u2026  (Ctrl+Shift+S)"},
        {actions::ActionId::PatternFill, "Pattern Fill / Perforate\u2026\nFill the selected shape with holes"},
        {actions::ActionId::ExportGcode,
         "Export G-code (Acorn / CNC)\u2026  (Ctrl+G)\nCut file for Centroid Acorn (CNC12) or another controller, "
         "made with Torvane's engine"},
        {actions::ActionId::Line, "Line\nCommand: L  "},
        {actions::ActionId::Arc, "Arc\nCommand: A  "},
        {actions::ActionId::Polyline, "Polyline\nCommand: PL  A = arc segments"},
        {actions::ActionId::Copy, "Copy\nCommand: CO  "},
        {actions::ActionId::Measure, "Measure\nCommand: DI  "},
        {actions::ActionId::Hole, "Hole\nCommand: H  Exact finished hole size: type 1/2 and you get a 1/2\" hole"},
    };
    for (const auto& [id, tooltip] : cases)
        EXPECT_EQ(find(id).tooltip, tooltip) << actions::action_label(id).toStdString();
}

TEST(ActionTable, SwitchesStartAsTheCanvasDoes) {
    using actions::ActionId;
    for (const ActionId on :
         {ActionId::ShowDimensions, ActionId::CutSideColors, ActionId::ObjectSnap, ActionId::Grid, ActionId::ShowSheet})
        EXPECT_TRUE(find(on).checkable && find(on).checked) << find(on).label.toStdString();
    for (const ActionId off :
         {ActionId::KerfPreview, ActionId::Ortho, ActionId::PolarTracking, ActionId::GridSnap, ActionId::FillPreview})
        EXPECT_TRUE(find(off).checkable && !find(off).checked) << find(off).label.toStdString();
    // ShowSheet and CutSideColors are also among the switches that start on, so a checkable action
    // may well have no shortcut.
    for (const ActionId none :
         {ActionId::Delete, ActionId::RepeatLast, ActionId::ExportSvg, ActionId::ZoomSelection, ActionId::ShowSheet,
          ActionId::CutSideColors, ActionId::About, ActionId::AlignLeft, ActionId::DistributeVertically})
        EXPECT_TRUE(find(none).shortcut.isEmpty()) << find(none).label.toStdString();
}

}  // namespace
}  // namespace zorncad::window
