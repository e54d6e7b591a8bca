/*
 * Checks the small drawing helpers that the icons are built from, each painted alone at ten pixels
 * per grid unit. A test passes a lambda to paint_on_grid(), then probes the image at points where
 * ink must or must not lie. Painter state, such as pen, brush and font, has to be read inside the
 * lambda, because the painter is gone once paint_on_grid() returns.
 */
#include "zorncad/icons/primitives.h"

#include "icon_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorncad::icons {
namespace {

using namespace detail;

using testing::at_grid;
using testing::paint_on_grid;

constexpr int SCALE = 10;  // pixels per grid unit: room to see where a stroke lies

// The half-way threshold ignores the faint fringe that antialiasing leaves beside a stroke, so a
// point just outside an edge does not count as inked.
bool inked(const QImage& image, QPointF grid_point) {
    return at_grid(image, grid_point.x(), grid_point.y(), SCALE).alpha() > 128;
}

// Values of t outside 0 to 1 run past the ends: 1.4 lies beyond the far point and a negative t
// lies behind the start.
QPointF along(QPointF from, QPointF to, double t) { return from + (to - from) * t; }

TEST(IconPrimitives, ArrowBarbsLeanBackFromTheTip) {
    struct Case {
        const char* name;
        QPointF tail, tip, barb_end_a, barb_end_b;
    };
    // Splits a barb of length 4, set at 0.625 rad to the shaft, into the part running back along
    // the shaft and the part to the side. The expected ends in the cases are the tip shifted by
    // these two.
    const double back = 4 * std::cos(0.625);   // 3.2396
    const double aside = 4 * std::sin(0.625);  // 2.3405
    const Case cases[] = {
        {"rightwards", {4, 12}, {20, 12}, {20 - back, 12 - aside}, {20 - back, 12 + aside}},
        {"upwards", {12, 20}, {12, 4}, {12 - aside, 4 + back}, {12 + aside, 4 + back}},
        {"ends coincide: barbs as for +x", {12, 12}, {12, 12}, {12 - back, 12 - aside}, {12 - back, 12 + aside}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image =
            paint_on_grid(SCALE, [&](QPainter& p) { arrow(p, c.tail.x(), c.tail.y(), c.tip.x(), c.tip.y()); });
        // On a barb 4 units long, 0.95 is 3.8 units from the tip and must be inked, while 1.4 is
        // 5.6 units and must be clear even with a rounded stroke end.
        for (const QPointF end : {c.barb_end_a, c.barb_end_b}) {
            EXPECT_TRUE(inked(image, along(c.tip, end, 0.5)));
            EXPECT_TRUE(inked(image, along(c.tip, end, 0.95)));
            EXPECT_FALSE(inked(image, along(c.tip, end, 1.4)));   // 4 units long, no more
            EXPECT_FALSE(inked(image, along(c.tip, end, -0.8)));  // leans back, not forward
            for (const double turn : {0.25, -0.25}) {             // at 0.625 rad from the shaft, not more or less
                // Rotates the barb end about the tip by 0.25 rad either way. That moves it about 1
                // unit sideways, enough to leave the stroke, so a barb at a clearly different
                // angle would be caught.
                const QPointF from_tip = end - c.tip;
                const QPointF turned(from_tip.x() * std::cos(turn) - from_tip.y() * std::sin(turn),
                                     from_tip.x() * std::sin(turn) + from_tip.y() * std::cos(turn));
                EXPECT_FALSE(inked(image, c.tip + turned));
            }
        }
        EXPECT_EQ(at_grid(image, c.tip.x(), c.tip.y(), SCALE).rgb(), ACC.rgb());
    }
}

TEST(IconPrimitives, PenIsRoundAndClearsTheBrush) {
    const QImage image = paint_on_grid(SCALE, [](QPainter& p) {
        // The brush is set first on purpose: if pen() left it in place, the rectangle would be
        // filled and the probe at (12, 12) would find red.
        p.setBrush(Qt::red);
        pen(p);
        EXPECT_EQ(p.pen().color(), FG);
        EXPECT_DOUBLE_EQ(p.pen().widthF(), 1.6);
        EXPECT_EQ(p.pen().capStyle(), Qt::RoundCap);
        EXPECT_EQ(p.pen().joinStyle(), Qt::RoundJoin);
        EXPECT_EQ(p.pen().style(), Qt::SolidLine);
        p.drawRect(QRectF(4, 4, 16, 16));
    });
    EXPECT_TRUE(inked(image, {4, 12}));
    EXPECT_FALSE(inked(image, {12, 12}));  // outline only
}

TEST(IconPrimitives, DotIsADiscWithoutOutlineAndLeavesNoPen) {
    const QImage image = paint_on_grid(SCALE, [](QPainter& p) {
        // A white pen is active before the dot. Were it used for an outline, it would cover 1.0 to
        // 2.6 units from the centre and turn the probe at 13.6 white.
        pen(p, Qt::white, 1.6);
        dot(p, 12, 12);
        EXPECT_EQ(p.pen().style(), Qt::NoPen);
        EXPECT_EQ(p.brush().style(), Qt::NoBrush);
        // Drawn without setting a pen again, to show that code drawing after dot() must choose its
        // own pen.
        p.drawLine(QPointF(2, 2), QPointF(22, 2));  // leaves no mark
    });
    EXPECT_EQ(at_grid(image, 12, 12, SCALE).rgb(), ACC.rgb());
    EXPECT_EQ(at_grid(image, 13.6, 12, SCALE).rgb(), ACC.rgb());  // radius 1.8, no white rim
    EXPECT_FALSE(inked(image, {14.1, 12}));
    EXPECT_FALSE(inked(image, {12, 2}));
}

TEST(IconPrimitives, PolyClosesOnlyWhenAsked) {
    // The missing side runs along the diagonal from (20, 20) to (4, 4), so (12, 12) is inked only
    // if it is drawn. Point (17, 9) is at least 3 units from each side, so only a fill can reach
    // it.
    const QList<QPointF> corners{{4, 4}, {20, 4}, {20, 20}};
    const QPointF closing_edge_middle(12, 12);
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "open");
        const QImage image = paint_on_grid(SCALE, [&](QPainter& p) {
            pen(p);
            p.setBrush(Qt::red);  // an open line is never filled
            poly(p, corners, close);
        });
        EXPECT_TRUE(inked(image, {12, 4}));
        EXPECT_TRUE(inked(image, {20, 12}));
        EXPECT_EQ(inked(image, closing_edge_middle), close);
        EXPECT_EQ(inked(image, {17, 9}), close);  // inside: filled with the brush when closed
    }
}

TEST(IconPrimitives, TextIsCentredInItsBox) {
    QFont used;
    QColor pen_colour;
    const QImage image = paint_on_grid(SCALE, [&](QPainter& p) {
        caption(p, QStringLiteral("HH"), 10, BLUE, true, QRectF(0, 12, 24, 12));
        // QFont::family() gives the family that was asked for, so this holds on machines where
        // another font is substituted.
        used = p.font();
        pen_colour = p.pen().color();
    });
    EXPECT_EQ(used.family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(used.pixelSize(), 10);
    EXPECT_TRUE(used.bold());
    EXPECT_EQ(pen_colour, BLUE);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                // Joining a one-pixel rectangle to an empty one gives that pixel, so ink grows
                // into the bounding box of the painted letters.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x() / double(SCALE), 12, 0.75);
    // The box covers the lower half of the grid, so its middle is y 18. The vertical tolerance is
    // wider because capitals have no descenders and need not sit at the middle of the line height.
    EXPECT_NEAR(ink.center().y() / double(SCALE), 18, 1.5);
}

}  // namespace
}  // namespace zorncad::icons
