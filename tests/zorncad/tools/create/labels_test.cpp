/*
 * Compares the label drawn beside the cursor as whole images: the overlay painted by the running
 * tool must equal an image of the expected text. Each case sets the unit, starts a tool, plays its
 * picks and then hovers, since the label depends on the cursor.
 */
#include <nlohmann/json.hpp>

#include "../tools_fixture.h"

namespace zorncad::tools::testing {
namespace {

TEST_F(ToolTest, LabelsBesideTheCursor) {
    struct Case {
        std::string tool, units;
        nlohmann::json mode;  // the `mode` option, or null
        std::vector<Pt> picks;
        Pt cursor;
        std::string label;  // empty: nothing is drawn
    };
    // A centred rectangle doubles the cursor offset, so (1, -0.5) reads 2 x 1. The aligned
    // dimension shows the measured length, 5 for (0, 0) to (3, 4), and not the distance to the
    // cursor.
    const Case cases[] = {
        {"Circle", "in", nullptr, {{0, 0}}, {1.25, 0}, "R 1.2500   Ø 2.5000"},
        {"Circle", "mm", nullptr, {{0, 0}}, {1.25, 0}, "R 31.750   Ø 63.500"},
        {"Circle", "in", "3 Point", {{0, 0}}, {1, 1}, ""},
        {"Circle", "in", nullptr, {{0, 0}}, {0, 0}, ""},
        {"Rectangle", "in", "Corner", {{1, 1}}, {4, 3}, "3.0000 x 2.0000"},
        {"Rectangle", "in", "Center", {{0, 0}}, {1, -0.5}, "2.0000 x 1.0000"},
        {"Hole", "in", nullptr, {}, {2, 2}, "Ø 0.5000 finished"},
        {"Drill Mark", "in", nullptr, {}, {2, 2}, "Drill 0.2500  1/4\""},
        {"Drill Mark", "mm", nullptr, {}, {2, 2}, "Drill 6.350"},
        {"Dimension", "in", "Aligned", {{0, 0}, {3, 4}}, {0, 5}, "5.0000"},
        {"Dimension", "in", "Aligned", {{0, 0}}, {3, 4}, ""},
        {"Ellipse", "in", nullptr, {{0, 0}, {4, 0}}, {0, 1}, "1.0000  <90.0°"},
        {"Measure", "in", nullptr, {{0, 0}}, {3, 4}, "5.0000  <53.1°"},
        {"Polygon", "in", nullptr, {{0, 0}}, {-1, 0}, "1.0000  <180.0°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool + " -> " + c.label);
        doc.units = c.units;
        auto tool = start(c.tool);
        if (!c.mode.is_null()) tool->set_opt("mode", c.mode);
        picks(c.picks);
        hover(c.cursor);
        const QImage overlay = screen_overlay();
        // No label means the overlay equals an image on which nothing was painted.
        if (c.label.empty()) EXPECT_EQ(overlay, screen_image([](QPainter&) {}));
        else EXPECT_EQ(overlay, label_image(c.label));
        canvas->cancel();
    }
}

}  // namespace
}  // namespace zorncad::tools::testing
