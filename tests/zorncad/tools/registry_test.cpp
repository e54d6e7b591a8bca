/*
 * Pins down the tool registry: the names and their order, which tools need a selection, and the
 * options each tool offers with their defaults. The expected tables are written out by hand and
 * compared in both directions, so a tool or option that is added, dropped, renamed or moved fails
 * until the table follows. The last test starts the tools one after another and paints them
 * between picks, to show that drawing does not throw at any of those steps.
 */
#include <nlohmann/json.hpp>
#include <set>

#include "tools_fixture.h"
#include "zorncad/tools/create/hole_tool.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::tools::testing {
namespace {

TEST_F(ToolTest, RegistryMakesEachToolUnderItsNameInMenuOrder) {
    const std::vector<std::string> expected = {
        "Line",    "Polyline", "Rectangle", "Circle",     "Arc",     "Ellipse",       "Polygon",   "Star",
        "Slot",    "Text",     "Move",      "Copy",       "Rotate",  "Scale",         "Mirror",    "Offset",
        "Trim",    "Extend",   "Fillet",    "Bridge",     "Measure", "Subtract",      "Notch",     "Dimension",
        "Chamfer", "Break",    "Hole",      "Drill Mark", "Spline",  "Scale to Size", "Align Edge"};
    // The tools that act on the selection as a whole ask for one first.
    const std::set<std::string> need_selection = {"Move",   "Copy",          "Rotate",    "Scale",
                                                  "Mirror", "Scale to Size", "Align Edge"};
    std::vector<std::string> names;
    for (const ToolEntry& e : TOOLS()) {
        names.push_back(e.name);
        const std::shared_ptr<Tool> a = make_tool(e.name, *canvas);
        const std::shared_ptr<Tool> b = make_tool(e.name, *canvas);
        // Stops before either pointer is read if a listed tool cannot be made.
        ASSERT_TRUE(a && b) << e.name;
        EXPECT_EQ(a->NAME, e.name);
        // Checked for both answers: a tool outside the set must not ask for a selection either.
        EXPECT_EQ(a->NEEDS_SEL, need_selection.count(e.name) == 1) << e.name;
        EXPECT_NE(a.get(), b.get()) << "every start makes a new instance";
    }
    // Compares order as well as content, so a new tool has to be entered at its place in the menu.
    EXPECT_EQ(names, expected);
    // Unknown names give null instead of throwing, and the lookup is case-sensitive: "line" does
    // not find "Line".
    EXPECT_EQ(make_tool("Tool", *canvas), nullptr);
    EXPECT_EQ(make_tool("line", *canvas), nullptr);
    EXPECT_EQ(find_tool("Nope"), nullptr);
}

TEST_F(ToolTest, OptionRowsAndDefaults) {
    using nlohmann::json;
    // The default and the extra are JSON, so that one table can hold numbers, flags, texts and
    // lists. The extra lists the texts of a choice or of buttons, gives the two bounds of an int
    // or float, and is null for a len or bool.
    struct Row {
        std::string tool, key, label, kind;
        json def, extra;
    };
    // The rows of one tool stand in the order in which the tool lists its options, as the key
    // lists built from them are compared in order.
    const std::vector<Row> rows = {
        {"Rectangle", "radius", "Corner radius", "len", 0.0, nullptr},
        {"Rectangle", "mode", "Mode", "choice", "Corner", {"Corner", "Center"}},
        {"Circle",
         "mode",
         "Mode",
         "choice",
         "Center-Radius",
         {"Center-Radius", "Center-Diameter", "2 Point", "3 Point"}},
        {"Arc", "mode", "Mode", "choice", "3 Point", {"3 Point", "Center-Start-End"}},
        {"Polygon", "sides", "Sides", "int", 6, {3, 200}},
        {"Polygon", "mode", "Radius to", "choice", "Vertex", {"Vertex", "Flat (inscribed)"}},
        {"Star", "points", "Points", "int", 5, {3, 100}},
        {"Star", "ratio", "Inner ratio", "float", 0.45, {0.05, 0.99}},
        {"Slot", "width", "Slot width", "len", 0.5, nullptr},
        {"Dimension",
         "mode",
         "Type",
         "choice",
         "Linear",
         {"Linear", "Aligned", "Horizontal", "Vertical", "Radius", "Diameter"}},
        {"Hole", "dia", "Finished hole size", "len", 0.5, nullptr},
        {"Hole", "mode", "How", "choice", HOLE_MODES[0], HOLE_MODES},
        {"Hole", "corr", "Hole correction (+ makes holes bigger)", "len", 0.0, nullptr},
        {"Drill Mark", "dia", "Drill size (finished hole)", "len", 0.25, nullptr},
        {"Rotate", "copy", "Keep original", "bool", false, nullptr},
        {"Rotate",
         "quick",
         "Rotate by",
         "buttons",
         nullptr,
         {"90\u00b0", "180\u00b0", "270\u00b0", "360\u00b0", "Custom"}},
        {"Rotate", "custom", "Custom angle", "float", 45.0, {-360.0, 360.0}},
        {"Rotate", "cw", "Clockwise", "bool", false, nullptr},
        {"Rotate", "pivot", "Pivot", "choice", "Selection center", {"Selection center", "Base point"}},
        {"Scale", "copy", "Keep original", "bool", false, nullptr},
        {"Mirror", "copy", "Keep original", "bool", true, nullptr},
        {"Offset", "dist", "Distance", "len", 0.25, nullptr},
        {"Offset", "join", "Corners", "choice", "round", {"round", "miter", "bevel"}},
        {"Fillet", "radius", "Radius", "len", 0.25, nullptr},
        {"Chamfer", "dist", "Distance", "len", 0.25, nullptr},
        {"Bridge", "width", "Bridge width", "len", 0.125, nullptr},
        {"Notch", "kind", "Type", "choice", "Square", {"Square", "V", "U (round bottom)", "Half-round"}},
        {"Notch", "width", "Width", "len", 0.5, nullptr},
        {"Notch", "depth", "Depth", "len", 0.5, nullptr},
        {"Notch", "count", "Count", "int", 1, {1, 500}},
        {"Notch", "pitch", "Spacing (center-center)", "len", 1.0, nullptr},
        {"Align Edge", "angle", "Make edge", "choice", "Horizontal", {"Horizontal", "Vertical"}},
    };
    std::map<std::string, std::vector<std::string>> keys_of;
    for (const Row& r : rows) keys_of[r.tool].push_back(r.key);
    for (const ToolEntry& e : TOOLS()) {
        SCOPED_TRACE(e.name);
        const std::shared_ptr<Tool> tool = e.make(*canvas);
        std::vector<std::string> keys;
        for (const OptionRow& row : tool->OPTIONS) keys.push_back(row.key);
        // A tool with no rows in the table gets an empty list from the map, so it must have no
        // options at all. This catches an option that is missing from the table, which the loop
        // over the rows below could not see.
        EXPECT_EQ(keys, keys_of[e.name]);
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool + "." + r.key);
        const std::shared_ptr<Tool> tool = make_tool(r.tool, *canvas);
        const auto row = std::find_if(tool->OPTIONS.begin(), tool->OPTIONS.end(),
                                      [&](const OptionRow& o) { return o.key == r.key; });
        // Has to stop the test here, because the lines below read through the iterator.
        ASSERT_NE(row, tool->OPTIONS.end());
        EXPECT_EQ(row->label, r.label);
        EXPECT_EQ(row->kind, r.kind);
        EXPECT_EQ(row->def, r.def);
        EXPECT_EQ(row->extra, r.extra);
        // A fresh instance answers with the default before anything is set; for the row of buttons
        // that is null.
        EXPECT_EQ(tool->opt(r.key), r.def);
    }
    // The Hole row above takes its expected texts from HOLE_MODES itself and would follow any
    // change to them, so they are spelled out once here.
    EXPECT_EQ(HOLE_MODES, (std::vector<std::string>{"Exact hole: cut inside the line (Torvane adds kerf)",
                                                    "Exact hole: kerf built in (torch path, cut on line)"}));
}

TEST_F(ToolTest, EveryToolPreviewsAndLabelsAtEachStepWithoutFailing) {
    // A few points of every shape a tool can be fed, including coincident
    // ones; painting must never throw whatever the step.
    for (const ToolEntry& e : TOOLS()) {
        SCOPED_TRACE(e.name);
        if (e.name == "Text") continue;  // ends on its first pick
        start(e.name);
        // The repeated (1, 1) gives a tool two picks with no distance or direction between them,
        // the case where a length of zero could upset the drawing.
        for (Pt p : {Pt{1, 1}, Pt{1, 1}, Pt{3, 2}}) {
            hover(p);
            EXPECT_NO_THROW(painted_pixels());
            if (!running()) break;
            pick(p);
            // A tool that has ended leaves the canvas without one, and painted_pixels() reads the
            // canvas's tool, so the loop must leave before it paints again.
            if (!running()) break;
            hover({4, 5});
            EXPECT_NO_THROW(painted_pixels());
        }
        // Ends a tool that still waits for more points, before the next one is started.
        canvas->cancel();
    }
}

}  // namespace
}  // namespace zorncad::tools::testing
