// The dialog frame: the live preview's picture and the spin box factory.
#include <QDoubleSpinBox>
#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/progress.h"
#include "geos/dropped.h"
#include "geos/stop.h"
#include "zorncad/dialogs/dspin.h"
#include "zorncad/dialogs/preview.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "support/shapes.h"
#include "support/wait_until.h"

namespace zorncad::dialogs {
namespace {

using geom::EntityPtr;
using geom::Pt;

const QColor BACKGROUND(0x16, 0x19, 0x1f);

using test_support::rect_corners;

QImage picture(const std::vector<EntityPtr>& ents, int w, int h, const QString& info = QString()) {
    Preview preview;
    preview.resize(w, h);
    preview.set_ents(ents, info);
    return preview.grab().toImage();
}

bool is_fill(const QColor& c) { return c != BACKGROUND && c.red() > c.blue() && c.red() < 0xff; }

TEST(Preview, FitsAndCentresWithYUp) {
    // Bounds (0, 0)-(10, 5) in 400 x 170: scale 25.2, world (0, 0) at (74, 142), (10, 5) at (326, 16).
    const QImage img = picture({rect_corners(0, 0, 10, 5)}, 400, 170);
    EXPECT_EQ(img.pixelColor(200, 79), img.pixelColor(100, 130)) << "inside is filled evenly";
    EXPECT_TRUE(is_fill(img.pixelColor(200, 79)));
    EXPECT_EQ(img.pixelColor(70, 79), BACKGROUND) << "left of x = 74";
    EXPECT_EQ(img.pixelColor(330, 79), BACKGROUND) << "right of x = 326";
    EXPECT_EQ(img.pixelColor(200, 12), BACKGROUND) << "above y = 16";
    EXPECT_EQ(img.pixelColor(200, 146), BACKGROUND) << "below y = 142";
    EXPECT_NE(img.pixelColor(74, 79), BACKGROUND) << "the left outline";
    // Taller than wide: 300 x 400 gives scale 27.2, x from 14 to 286, y from 126 to 262.
    const QImage tall = picture({rect_corners(100, 100, 110, 105)}, 300, 400);
    EXPECT_EQ(tall.pixelColor(10, 194), BACKGROUND);
    EXPECT_TRUE(is_fill(tall.pixelColor(20, 194))) << "far from the origin, centred all the same";
    EXPECT_EQ(tall.pixelColor(150, 120), BACKGROUND);
    EXPECT_TRUE(is_fill(tall.pixelColor(150, 130)));
}

TEST(Preview, EvenOddAcrossEntitiesAndOpenPathsOnlyStroked) {
    // An outer square with a square hole given as a second entity, and an open
    // diagonal across both that must not change the filling.
    const auto diagonal = std::make_shared<geom::Line>(Pt{0, 0}, Pt{10, 10});
    const QImage img = picture({rect_corners(0, 0, 10, 10), rect_corners(3, 3, 7, 7), diagonal}, 300, 300);
    // Scale min(272/10, 256/10) = 25.6; centre (150, 144); world y = 8.5 -> 144 - 25.6 * 3.5 = 54.4.
    EXPECT_TRUE(is_fill(img.pixelColor(60, 100))) << "the ring is filled";
    EXPECT_EQ(img.pixelColor(170, 110), BACKGROUND) << "the hole stays open";
}

TEST(Preview, DegenerateBoundsAndEmptyListShowOnlyTheCaption) {
    const std::vector<std::vector<EntityPtr>> lists{
        {}, {std::make_shared<geom::Line>(Pt{0, 1}, Pt{5, 1})}, {std::make_shared<geom::Line>(Pt{2, 0}, Pt{2, 5})}};
    for (const auto& ents : lists) {
        const QImage img = picture(ents, 300, 200, QStringLiteral("caption text"));
        int caption = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixelColor(x, y) == BACKGROUND) continue;
                ASSERT_GE(y, 200 - 20) << "only the caption band is painted";
                ++caption;
            }
        EXPECT_GT(caption, 0);
    }
}

// A design too large to paint at once is drawn ahead, off the widget: the
// picture shows what the widget itself paints, and fits a widget of another
// size without being stretched.
TEST(Preview, APictureDrawnAheadShowsWhatTheWidgetPaints) {
    const std::vector<EntityPtr> ring{rect_corners(0, 0, 10, 10), rect_corners(3, 3, 7, 7)};
    Preview ahead;
    ahead.resize(300, 200);
    ahead.set_ents(ring, QStringLiteral("caption text"), preview_picture(ring, QSize(300, 200), 1.0));
    EXPECT_EQ(ahead.grab().toImage(), picture(ring, 300, 200, QStringLiteral("caption text")));

    // Twice as wide: the picture keeps its proportions, centred across the width.
    ahead.resize(600, 200);
    const QImage wide = ahead.grab().toImage();
    EXPECT_EQ(wide.pixelColor(100, 100), BACKGROUND);
    EXPECT_TRUE(is_fill(wide.pixelColor(255, 100))) << "the left of the ring, 150 pixels further right";
    EXPECT_EQ(wide.pixelColor(300, 90), BACKGROUND) << "the hole";

    ahead.set_ents(ring);  // new shapes drop the picture
    EXPECT_TRUE(ahead.drawn.isNull());
    std::vector<EntityPtr> many;
    for (int i = 0; i < 5001; ++i) many.push_back(rect_corners(i, 0, i + 0.5, 1));  // four segments each
    EXPECT_TRUE(paints_at_once(ring));
    EXPECT_FALSE(paints_at_once(many));
    // Curves cost the painter far more than their segment count says.
    std::vector<EntityPtr> holes;
    for (int i = 0; i < 2000; ++i) holes.push_back(std::make_shared<geom::Circle>(Pt{i * 1.0, 0}, 0.25));
    EXPECT_FALSE(paints_at_once(holes));
    EXPECT_TRUE(paints_at_once({holes.begin(), holes.begin() + 100}));
}

// A design too large to paint at once is filled a few thousand outlines at a
// time; an outline in a later piece still cuts a hole in one of an earlier
// piece, and a pixel covered twice is not filled twice.
TEST(Preview, ADesignFilledInPiecesIsFilledEvenOddAsAWhole) {
    std::vector<EntityPtr> design{rect_corners(0, 0, 10, 10)};
    for (int i = 0; i < 5100; ++i) design.push_back(rect_corners(0, 0, 0.001, 0.001));  // specks in a corner
    design.push_back(rect_corners(3, 3, 7, 7));  // the hole, in the second piece
    ASSERT_FALSE(paints_at_once(design));
    const QImage drawn = preview_picture(design, QSize(300, 200), 1.0);
    // Scale 15.6 about world (5, 5) at pixel (150, 94).
    EXPECT_EQ(drawn.pixelColor(150, 94), BACKGROUND) << "inside the hole";
    EXPECT_TRUE(is_fill(drawn.pixelColor(95, 94))) << "between the edge and the hole";
    EXPECT_EQ(drawn.pixelColor(95, 94), drawn.pixelColor(150, 40)) << "filled once all round the hole";
}

// A cancel that stops the picture drawn ahead while it strokes the outlines
// (here: come while the outlines were being made) leaves the painter as
// it found it: Qt says nothing of a state still saved as the painter ends.
TEST(Preview, APictureCancelledWhileItIsPaintedLeavesNoStateSaved) {
    struct CancellingLine : geom::Line {
        CancellingLine(base::Progress& progress) : Line(Pt{0, 0}, Pt{10, 10}), progress(&progress) {}
        std::vector<geom::Path> paths() const override {
            if (++asked == 2) progress->cancel();  // the first ask only weighs the design
            return Line::paths();
        }
        base::Progress* progress;
        mutable int asked = 0;
    };
    static QStringList told;
    told.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        told << text;
    });
    base::Progress progress;
    const std::vector<EntityPtr> design{rect_corners(0, 0, 10, 10), std::make_shared<CancellingLine>(progress)};
    {
        const geos::StopWhenCancelled stop(&progress);
        EXPECT_THROW(preview_picture(design, QSize(300, 200), 1.0), base::Cancelled);
    }
    qInstallMessageHandler(before);
    EXPECT_TRUE(told.filter(QStringLiteral("saved state")).isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

// Handed a design too large to paint at once without its picture, the
// preview draws it on a worker when it is first painted, says so meanwhile,
// and then shows the same picture as one drawn ahead; newer shapes abandon a
// drawing still under way.
TEST(Preview, ALargeDesignWithoutItsPictureIsDrawnOnAWorker) {
    std::vector<EntityPtr> many;
    for (int i = 0; i < 5001; ++i) many.push_back(rect_corners(i % 100, i / 100, i % 100 + 0.5, i / 100 + 0.5));
    Preview p;
    p.resize(300, 200);
    p.set_ents(many, QStringLiteral("caption text"));
    const QImage waiting = p.grab().toImage();
    ASSERT_TRUE(p.drawing());
    EXPECT_FALSE(is_fill(waiting.pixelColor(150, 90))) << "nothing of the design is painted on the GUI thread";
    ASSERT_TRUE(test_support::wait_until([&] { return !p.drawing(); }));
    ASSERT_FALSE(p.drawn.isNull());
    Preview ahead;
    ahead.resize(300, 200);
    ahead.set_ents(many, QStringLiteral("caption text"), preview_picture(many, QSize(300, 200), 1.0));
    EXPECT_EQ(p.grab().toImage(), ahead.grab().toImage());

    const std::vector<EntityPtr> ring{rect_corners(0, 0, 10, 10), rect_corners(3, 3, 7, 7)};
    p.set_ents(many);
    p.grab();
    ASSERT_TRUE(p.drawing());
    p.set_ents(ring);
    EXPECT_FALSE(p.drawing());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.drawn.isNull()) << "the abandoned drawing's picture was shown for newer shapes";
    EXPECT_EQ(p.grab().toImage(), picture(ring, 300, 200));
}

// The many shapes a preview no longer shows, replaced or with the preview
// closed, are freed on the freeing thread: once that is done, nothing holds them.
TEST(Preview, ManyShapesLetGoAreFreedByTheFreeingThread) {
    const auto many_shapes = [] {
        std::vector<EntityPtr> many;
        for (int i = 0; i <= static_cast<int>(LET_GO_ON_WORKER_FROM); ++i) many.push_back(rect_corners(i, 0, i + 0.5, 1));
        return many;
    };
    const std::vector<EntityPtr> ring{rect_corners(0, 0, 10, 10)};
    std::weak_ptr<const geom::Entity> replaced, closed;
    {
        Preview p;
        std::vector<EntityPtr> first = many_shapes();
        replaced = first.front();
        p.set_ents(std::move(first));
        p.set_ents(ring);
        geos::wait_until_freed();
        EXPECT_TRUE(replaced.expired());
        std::vector<EntityPtr> second = many_shapes();
        closed = second.front();
        p.set_ents(std::move(second));
    }
    geos::wait_until_freed();
    EXPECT_TRUE(closed.expired());
}

TEST(Dspin, SetsRangeDecimalsStepValueAndSuffix) {
    struct Case {
        QDoubleSpinBox* box;
        double lo, hi;
        int dec;
        double step, value;
        QString text;
    };
    const Case cases[] = {
        {dspin(1.5), -1000000.0, 1000000.0, 4, 0.0625, 1.5, QStringLiteral("1.5000")},
        {dspin(-5, 0, 10), 0, 10, 4, 0.0625, 0, QStringLiteral("0.0000")},
        {dspin(50, 0, 10), 0, 10, 4, 0.0625, 10, QStringLiteral("10.0000")},
        {dspin(12.3456, 0, 100, 2, 1), 0, 100, 2, 1, 12.35, QStringLiteral("12.35")},
        {dspin(0.135 * 25.4, 0, 100, 4, 0.01, QStringLiteral("mm")), 0, 100, 4, 0.01, 3.429,
         QStringLiteral("3.4290 mm")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDoubleSpinBox> box(c.box);
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->minimum(), c.lo);
        EXPECT_EQ(box->maximum(), c.hi);
        EXPECT_EQ(box->decimals(), c.dec);
        EXPECT_EQ(box->singleStep(), c.step);
        EXPECT_DOUBLE_EQ(box->value(), c.value);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_FALSE(box->keyboardTracking());
    }
    std::unique_ptr<QDoubleSpinBox> mm(dspin(0.135 * 25.4, 0, 100, 4, 0.01, QStringLiteral("mm")));
    EXPECT_NEAR(mm->value() / 25.4, 0.135, 1e-12) << "read back as inches";
}

}  // namespace
}  // namespace zorncad::dialogs
