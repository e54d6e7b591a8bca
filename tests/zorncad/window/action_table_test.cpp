// The action table: complete, unique labels and shortcuts, exact tooltips.
#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

#include "zorncad/window/action_table.h"

namespace zorncad::window {
namespace {

const ActionSpec& find(const QString& label) {
    for (const ActionSpec& a : action_table())
        if (a.label == label) return a;
    throw std::runtime_error("no action " + label.toStdString());
}

TEST(ActionTable, HoldsEveryActionOnceWithUniqueShortcuts) {
    EXPECT_EQ(action_table().size(), 136u);
    QSet<QString> labels;
    QSet<QString> keys;
    for (const ActionSpec& a : action_table()) {
        EXPECT_FALSE(labels.contains(a.label)) << a.label.toStdString();
        labels.insert(a.label);
        if (a.shortcut.isEmpty()) continue;
        const QString normal = QKeySequence(a.shortcut).toString();
        EXPECT_FALSE(normal.isEmpty()) << "unreadable shortcut " << a.shortcut.toStdString();
        EXPECT_FALSE(keys.contains(normal)) << "shared shortcut " << a.shortcut.toStdString();
        keys.insert(normal);
    }
    for (const ToolRow& t : tool_list()) EXPECT_TRUE(labels.contains(t.name)) << t.name.toStdString();
}

TEST(ActionTable, TooltipsJoinLabelShortcutAndTip) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"New", "New  (Ctrl+N)"},
        {"Export SVG\u2026", "Export SVG\u2026"},
        {"Align Left", "Align Left"},
        {"Save As\u2026", "Save As\u2026  (Ctrl+Shift+S)"},
        {"Pattern Fill / Perforate\u2026", "Pattern Fill / Perforate\u2026\nFill the selected shape with holes"},
        {"Export G-code (Acorn / CNC)\u2026",
         "Export G-code (Acorn / CNC)\u2026  (Ctrl+G)\nCut file for Centroid Acorn (CNC12) or another controller, "
         "made with Torvane's engine"},
        {"Line", "Line\nCommand: L  "},
        {"Arc", "Arc\nCommand: A  "},
        {"Polyline", "Polyline\nCommand: PL  A = arc segments"},
        {"Copy", "Copy\nCommand: CO  "},
        {"Measure", "Measure\nCommand: DI  "},
        {"Hole", "Hole\nCommand: H  Exact finished hole size: type 1/2 and you get a 1/2\" hole"},
    };
    for (const auto& [label, tooltip] : cases) EXPECT_EQ(find(label).tooltip, tooltip) << label.toStdString();
}

TEST(ActionTable, SwitchesStartAsTheCanvasDoes) {
    for (const char* on : {"Show Dimensions", "Cut-Side Colors", "Object Snap", "Grid", "Show Sheet"}) {
        EXPECT_TRUE(find(on).checkable && find(on).checked) << on;
    }
    for (const char* off : {"Kerf Preview", "Ortho", "Polar Tracking", "Grid Snap", "Fill Preview"}) {
        EXPECT_TRUE(find(off).checkable && !find(off).checked) << off;
    }
    for (const char* none : {"Delete", "Repeat Last", "Export SVG\u2026", "Zoom Selection", "Show Sheet",
                             "Cut-Side Colors", "About", "Align Left", "Distribute Vertically"})
        EXPECT_TRUE(find(QString::fromUtf8(none)).shortcut.isEmpty()) << none;
}

}  // namespace
}  // namespace zorncad::window
