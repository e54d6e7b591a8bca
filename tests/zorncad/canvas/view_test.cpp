/*
 * Pins the mapping between world inches and screen pixels, and how zoom, resize, units and grid
 * spacing act on it. The tests set the scale and the origin offsets, directly or through the
 * fixture's view helper, and then read the result back through w2s, s2w or the public scale. World
 * y grows upwards while screen y grows downwards. Unit tests change doc.units in place, and the
 * canvas follows at its next call. Exact comparisons stand where the arithmetic has to be bit for
 * bit the same.
 */
#include <QWheelEvent>
#include <cmath>

#include "canvas_fixture.h"

namespace zorncad::canvas::testing {
namespace {

TEST_F(CanvasTest, StartsWithTheFixedViewAndDefaultSwitches) {
    EXPECT_EQ(canvas->scale, 12.0);
    EXPECT_EQ(canvas->ox, 80.0);
    EXPECT_EQ(canvas->oy, 600.0);
    int on = 0;
    // Adding the boolean values counts the switches that are on.
    for (const auto& [kind, value] : canvas->snaps.items()) on += value;
    EXPECT_EQ(on, 8);
    EXPECT_FALSE(canvas->snaps.on("nearest"));
    // An unknown kind reads as off instead of throwing.
    EXPECT_FALSE(canvas->snaps.on("no such kind"));
}

TEST_F(CanvasTest, ScreenAndWorldMapBothWays) {
    view(40, 100, 500);
    const QPointF s = canvas->w2s({2.5, 1.0});
    // x = 100 + 2.5 * 40 = 200 and y = 500 - 1 * 40 = 460; the minus sign is the flipped y axis.
    EXPECT_EQ(s, QPointF(200, 460));
    const Pt back = canvas->s2w(s);
    EXPECT_DOUBLE_EQ(back.x, 2.5);
    EXPECT_DOUBLE_EQ(back.y, 1.0);
    EXPECT_LT(canvas->w2s({0, 3}).y(), canvas->w2s({0, 2}).y());
    EXPECT_EQ(canvas->world_transform().map(QPointF(2.5, 1.0)), s);
    EXPECT_DOUBLE_EQ(canvas->px(10), 0.25);
}

TEST_F(CanvasTest, UnitsFormatAndConvert) {
    EXPECT_EQ(canvas->fmt(1.0), "1.0000");
    EXPECT_EQ(canvas->fmt(1.0, 1), "1.0");
    // 0.125 is exact in binary, so this is a true tie, and it goes to the even digit: 0.12, not
    // 0.13.
    EXPECT_EQ(canvas->fmt(0.125, 2), "0.12");
    doc.units = "mm";
    EXPECT_EQ(canvas->fmt(1.0), "25.400");
    EXPECT_EQ(canvas->to_in("25.4"), 0.9999999999999999);
    EXPECT_THROW(canvas->to_in("abc"), base::ValueError);
    // 1e400 is too large for a double; it is refused like the spelled-out infinities and nan.
    for (const char* endless : {"inf", "-inf", "nan", "1e400"})
        EXPECT_THROW(canvas->to_in(endless), base::ValueError) << endless;
}

TEST_F(CanvasTest, UnknownUnitsShowAsInchesInsteadOfFailing) {
    doc.units = "furlong";
    EXPECT_EQ(canvas->ufac(), 1.0);
    EXPECT_EQ(canvas->fmt(1.0), "1.0000");
    EXPECT_NO_THROW(canvas->grid_spacing());
}

TEST_F(CanvasTest, ZoomAtKeepsThePointUnderTheCursorAndClamps) {
    Signals sig(*canvas);
    view(100);
    const QPointF spot(300, 200);
    const Pt before = canvas->s2w(spot);
    // The scale runs 100, 150, 200000, 0.01. The last two steps hit the limits, so the offsets
    // must follow the clamped scale, not the requested factor, or the point would slide away from
    // the cursor.
    for (double factor : {1.5, 1e9, 1e-12}) {
        canvas->zoom_at(factor, spot);
        const QPointF after = canvas->w2s(before);
        EXPECT_NEAR(after.x(), spot.x(), 1e-6);
        EXPECT_NEAR(after.y(), spot.y(), 1e-6);
    }
    EXPECT_EQ(canvas->scale, 0.01);
    canvas->zoom_at(1e12, spot);
    EXPECT_EQ(canvas->scale, 200000.0);
    // Three calls in the loop and one after it: a clamped zoom still signals a view change.
    EXPECT_EQ(sig.views, 4);
}

TEST_F(CanvasTest, WheelZoomsByPowersOfOnePointTwo) {
    struct Case {
        int delta;
        double factor;
    };
    // A delta of 120 is one factor of 1.2, so 240 gives 1.2 squared = 1.44 and -60 gives 1.2 to
    // the power -0.5.
    for (const Case& c : {Case{240, 1.44}, Case{-60, 1 / std::sqrt(1.2)}, Case{0, 1.0}}) {
        view(10);
        QWheelEvent ev(QPointF(200, 200), canvas->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, c.delta),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &ev);
        EXPECT_NEAR(canvas->scale, 10 * c.factor, 1e-9) << c.delta;
    }
}

TEST_F(CanvasTest, ZoomBoxFitsTheTighterSide) {
    canvas->resize(600, 600);
    canvas->zoom_box(0, 0, 20, 10);
    // The width allows 600 * 0.84 / 20 = 25.2 and the height 50.4; the smaller scale wins so that
    // both sides fit.
    EXPECT_DOUBLE_EQ(canvas->scale, 600 * 0.84 / 20);
    EXPECT_NEAR(canvas->w2s({10, 5}).x(), 300, 1e-9);
    EXPECT_NEAR(canvas->w2s({10, 5}).y(), 300, 1e-9);
    // A box without extent ends at the upper zoom limit.
    canvas->zoom_box(3, 3, 3, 3);
    EXPECT_EQ(canvas->scale, 200000.0);
}

TEST_F(CanvasTest, FitsFallBackToTheSheet) {
    canvas->zoom_extents();
    const double sheet_scale = canvas->scale;
    // The sheet allows 15 across and 5.625 upwards, so the height decides.
    EXPECT_DOUBLE_EQ(sheet_scale, std::min(800 * 0.9 / 48, 600 * 0.9 / 96));
    auto hidden = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 1}, "HIDDEN");
    doc.add({hidden});
    // The only entity is now on an invisible layer, so the extents fall back to the sheet as in an
    // empty drawing.
    doc.layers.find("HIDDEN")->visible = false;
    canvas->zoom_extents();
    EXPECT_DOUBLE_EQ(canvas->scale, sheet_scale);
    Signals sig(*canvas);
    canvas->zoom_selection();
    EXPECT_EQ(sig.views, 0);
    EXPECT_DOUBLE_EQ(canvas->scale, sheet_scale);
}

TEST_F(CanvasTest, ResizeKeepsTheTopLeftWorldPoint) {
    view(20);
    const Pt corner = canvas->s2w(QPointF(0, 0));
    canvas->resize(1000, 700);
    EXPECT_EQ(canvas->s2w(QPointF(0, 0)), corner);
}

TEST_F(CanvasTest, GridRuleFollowsTheWorkedTable) {
    constexpr double MM = 0.03937007874015748;
    struct Case {
        const char* units;
        double scale;
        double spacing;
        int major;
    };
    // The spacing is the finest step that still covers 14 pixels: at 12 px per inch 1 in would be
    // 12 px, so 2 in is taken, while at 224 a step of 0.0625 in is exactly 14 px and passes.
    const Case cases[] = {
        {"in", 1, 20, 5},       {"in", 12, 2, 5},        {"in", 20, 1, 12},       {"in", 40, 0.5, 4},
        {"in", 80, 0.25, 4},    {"in", 200, 0.125, 8},   {"in", 224, 0.0625, 16}, {"in", 300, 0.05, 10},
        {"in", 1000, 0.02, 5},  {"mm", 12, 50 * MM, 10}, {"mm", 20, 20 * MM, 5},  {"mm", 80, 5 * MM, 10},
        {"mm", 200, 2 * MM, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " at " + std::to_string(c.scale));
        doc.units = c.units;
        canvas->scale = c.scale;
        const auto [g, major] = canvas->grid_spacing();
        EXPECT_NEAR(g, c.spacing, 1e-12);
        EXPECT_EQ(major, c.major);
        EXPECT_GE(g * c.scale, 14 - 1e-9);
    }
    doc.units = "in";
    // A fixed step overrides the rule, even where it gives lines half a pixel apart.
    canvas->grid_step = 0.5;
    canvas->scale = 1;
    EXPECT_EQ(canvas->grid_spacing(), std::make_pair(0.5, 10));
}

}  // namespace
}  // namespace zorncad::canvas::testing
