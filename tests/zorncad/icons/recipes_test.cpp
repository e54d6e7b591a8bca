// Details of single drawings that the 24 and 48 pixel pictures are too coarse to show,
// checked on the drawing painted at 10 pixels per grid unit.
#include "zorncad/icons/recipes.h"

#include "icon_test_support.h"

#include <gtest/gtest.h>

namespace zorncad::icons {
namespace {

using namespace detail;

using testing::at_grid;
using testing::paint_on_grid;

constexpr int SCALE = 10;

TEST(IconDrawings, PhotoDotsShrinkFasterAcrossRowsThanColumns) {
    struct Dot {
        const char* name;
        double x, y, radius;
    };
    const Dot dots[] = {
        {"centre", 10.2, 10.2, 1.56},
        {"corner", 6.5, 6.5, 0.76},
        {"outer column, inner row", 6.5, 10.2, 0.92},
        {"inner column, outer row", 10.2, 6.5, 1.08},
        {"far corner", 17.6, 17.6, 0.76},
    };
    const QImage image = paint_on_grid(SCALE, [](QPainter& p) { draw_picture(p, QStringLiteral("dots")); });
    for (const Dot& dot : dots) {
        SCOPED_TRACE(dot.name);
        // Sideways from the centre along the row: inside the radius is accent, beyond it nothing.
        EXPECT_GT(at_grid(image, dot.x, dot.y + dot.radius - 0.1, SCALE).alpha(), 200);
        EXPECT_EQ(at_grid(image, dot.x, dot.y + dot.radius + 0.1, SCALE).alpha(), 0);
    }
}

}  // namespace
}  // namespace zorncad::icons
