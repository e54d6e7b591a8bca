// Painting whatever the numbers: views and geometry far from the origin or
// far larger than the screen paint in bounded time and show what lies in view.
#include <cmath>

#include "paint_fixture.h"
#include "zorncad/annotate/dim.h"
#include "geom/entities/drill.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Arc;
using geom::Circle;
using geom::Line;

constexpr double FAR = 1e20;
// Still a precise angle (to 0.004 rad), but far past what a painter's arc takes.
constexpr double FAR_ANGLE = 2e13;

TEST_F(PaintTest, ViewsFarFromTheOriginPaintTheirGrid) {
    // The grid's indices there are so large that adding one changes nothing.
    struct Case {
        const char* what;
        double ox, oy;
    };
    const Case cases[] = {
        {"far right", -12 * FAR, 500},
        {"far up", 100, 12 * FAR},
        {"far left and down", 12 * FAR, -12 * FAR},
        {"not a number", std::nan(""), 500},
    };
    canvas->grid_on = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view(12, c.ox, c.oy);
        const QImage img = grab();
        EXPECT_EQ(img.size(), canvas->size());
    }
}

TEST_F(PaintTest, HugeOrFarGeometryShowsWhatLiesInView) {
    canvas->show_cut_colors = false;
    const QColor cut(0xff, 0xb2, 0x3f);
    struct Case {
        const char* what;
        geom::EntityPtr e;
        Pt seen;  // a point of it in view
        bool selected;
    };
    const double big_r = 1e12;
    const auto line = std::make_shared<Line>(Pt{-FAR, Y1}, Pt{FAR, Y1});
    const Case cases[] = {
        {"a line from -1e20 to 1e20", line, {5, Y1}, false},
        {"the same line selected, dashed", line, {5, Y1}, true},
        {"an arc of radius 1e12 through the view",
         std::make_shared<Arc>(Pt{5, Y1 - big_r}, big_r, 1.5, 1.65),
         {5, Y1},
         false},
        {"a selected circle of radius 1e12", std::make_shared<Circle>(Pt{5, Y1 - big_r}, big_r), {8, Y1}, true},
        {"an arc whose start angle is 2e13 radians",
         std::make_shared<Arc>(Pt{5, 5}, 2.0, FAR_ANGLE, FAR_ANGLE + 0.7),
         {5 + 2 * std::cos(FAR_ANGLE + 0.35), 5 + 2 * std::sin(FAR_ANGLE + 0.35)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.clear();
        doc.add({c.e});
        canvas->set_selection(c.selected ? std::vector<std::string>{c.e->id} : std::vector<std::string>{});
        const QImage img = grab();
        if (c.selected) EXPECT_LT(best_match(img, canvas->w2s(c.seen), QColor(255, 255, 255), 3), 60);
        else EXPECT_LT(best_match(img, canvas->w2s(c.seen), cut, 1), 40);
    }
}

TEST_F(PaintTest, MarksAndLabelsFarAwayOrHugePaint) {
    const auto far_dim = std::make_shared<annotate::Dim>("horizontal", Pt{FAR, FAR}, Pt{FAR + 1, FAR}, Pt{FAR, FAR});
    const auto huge_drill = geom::drill_mark({5, 5}, 2e9);
    const auto far_drill = geom::drill_mark({FAR, -FAR}, 0.5);
    doc.add({far_dim, huge_drill, far_drill});
    canvas->set_selection({far_dim->id, huge_drill->id});
    for (const double s : {40.0, 1e-6, 200000.0}) {
        SCOPED_TRACE(s);
        view(s, 100, 500);
        EXPECT_EQ(grab().size(), canvas->size());
        canvas->zoom_extents();
        EXPECT_EQ(grab().size(), canvas->size());
    }
}

}  // namespace
}  // namespace zorncad::canvas::testing
