// Weld, intersect, offset, auto bridge, array, smooth and image trace.
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QEventLoop>
#include <QTimer>
#include <QSpinBox>
#include <QTabWidget>

#include "edit_fixture.h"
#include "support/finish_job.h"
#include "geom/edit/smoothing.h"
#include "geom/entities/drill.h"
#include "zorncad/commands/ui/array_dialog.h"
#include "zorncad/commands/ui/offset_dialog.h"
#include "zorncad/commands/ui/smooth_dialog.h"
#include "zorncad/commands/ui/trace_dialog.h"

namespace zorncad::commands {
namespace {

// A dialog answer that sets it up through `work` and presses OK.
template <class Dialog>
std::function<bool(QDialog&)> ok_with(std::function<void(Dialog&)> work) {
    return [work = std::move(work)](QDialog& d) {
        // The cast to a reference throws std::bad_cast if the command opens another kind of
        // dialog, so a mismatch can't pass unnoticed. `work` returns void, which is what lets a
        // case use ASSERT_ macros inside it.
        work(dynamic_cast<Dialog&>(d));
        return true;
    };
}

// The two squares overlap: MARK covers 0 to 2 and CUT 1 to 3 on both axes, so the union is one
// outline reaching x = 3. The result takes the layer of the first shape in the drawing and is
// appended after the entities that stay.
TEST_F(EditCommandsTest, WeldReplacesOnlyTheClosedShapesAndKeepsDrillMarksAndLines) {
    auto mark = rect_size(0, 0, 2, 2, "MARK");
    auto cut = rect_size(1, 1, 2, 2, "CUT");
    auto drill = geom::drill_mark({0.5, 0.5}, 0.2);
    auto guide = line({0, 5}, {4, 5});
    add(mark, cut, drill, guide);
    select({mark, cut, drill, guide});
    cmds.do_union();
    // The edit runs as the job held in `reworking`, so the message and the entities are checked
    // only once finish_job has been through it.
    test_support::finish_job(cmds.reworking);
    // The 4 counts the whole selection, the drill mark and the open line included, though only the
    // two squares are merged.
    EXPECT_EQ(history.last(), QStringLiteral("Union: 4 \u2192 1 contour(s)."));
    ASSERT_EQ(doc.entities.size(), 3u);
    // Compared as pointers: the drill mark and the line must be the same objects as before, not
    // equal copies.
    EXPECT_EQ(doc.entities[0], drill);
    EXPECT_EQ(doc.entities[1], guide);
    EXPECT_EQ(doc.entities[2]->layer, "MARK");
    EXPECT_NEAR(doc.entities[2]->bbox().x1, 3.0, 1e-9);
    EXPECT_EQ(cv.sel, std::vector<std::string>{doc.entities[2]->id});
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 4u);
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Weld (Union)")});
}

// `second` covers x 1 to 2 and `third` x 3 to 3.5, both crossing the full height of `first`. They
// don't touch each other, so an area common to all three would be empty. The result is `first` cut
// by the others taken together, which gives two pieces.
TEST_F(EditCommandsTest, IntersectKeepsTheFirstShapesPartInsideTheOthers) {
    auto first = rect_size(0, 0, 4, 1), second = rect_size(1, -1, 1, 3), third = rect_size(3, -1, 0.5, 3);
    add(first, second, third);
    // One shape has nothing to be cut by, so the command stops with a message.
    select({first});
    cmds.do_intersect();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Select at least 2 shapes."));
    // Picked in reverse on purpose: drawing order decides which shape is the first. Had `third`
    // been taken as the first, only one piece would come out, where it crosses `first`.
    select({third, second, first});
    cmds.do_intersect();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Intersect: 3 \u2192 2 contour(s)."));
    EXPECT_EQ(doc.entities.size(), 2u);

    // The centres are 10 apart and the radii 1, so the circles share no area. An empty result must
    // leave both in place: the two pieces from above plus two circles make 4 entities.
    auto c1 = std::make_shared<geom::Circle>(Pt{20, 0}, 1.0), c2 = std::make_shared<geom::Circle>(Pt{30, 0}, 1.0);
    add(c1, c2);
    select({c1, c2});
    cmds.do_intersect();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Boolean produced no result (need closed shapes)."));
    EXPECT_EQ(doc.entities.size(), 4u);
}

// Two distances on two sides make four rings. For each distance the outer ring comes before the
// inner one: the left edges run -0.5, 0.5, then -1.0, 1.0, from a square whose left edge is at 0.
TEST_F(EditCommandsTest, OffsetRingsRunOutwardFirstOnTheFirstLayer) {
    auto square = rect_size(0, 0, 4, 4, "MARK");
    add(square);
    select({square});
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back(ok_with<commands::ui::OffsetDialog>([](commands::ui::OffsetDialog& d) {
        d.dist->setValue(0.5);
        d.count->setValue(2);
        // Index 2 asks for both sides, which is why each distance gives a pair of rings.
        d.side->setCurrentIndex(2);
        d.join->setCurrentText(QStringLiteral("miter"));
    }));
    cmds.do_offset_selection();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Offset made 4 contour(s)."));
    ASSERT_EQ(doc.entities.size(), 5u) << "kept beside the original";
    const std::vector<double> x0s{-0.5, 0.5, -1.0, 1.0};
    for (std::size_t i = 0; i < x0s.size(); ++i) {
        // Index 0 is the original square, so ring i sits at i + 1.
        EXPECT_NEAR(doc.entities[i + 1]->bbox().x0, x0s[i], 1e-9) << i;
        EXPECT_EQ(doc.entities[i + 1]->layer, "MARK");
    }
    EXPECT_EQ(cv.sel.size(), 4u);
    // Four added rings are still one step for the user to undo.
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

// An inset of 2.0 is more than half the width of a 1 by 1 square, so nothing is left of it.
TEST_F(EditCommandsTest, OffsetThatMakesNothingChangesNothing) {
    auto square = rect_size(0, 0, 1, 1);
    add(square);
    select({square});
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back(ok_with<commands::ui::OffsetDialog>([](commands::ui::OffsetDialog& d) {
        d.dist->setValue(2.0);
        d.side->setCurrentIndex(1);
        // Without `keep` the source would be replaced by its rings. With no rings to put in its
        // place it must survive, along with its id in the selection, and no undo step may appear.
        d.keep->setChecked(false);
    }));
    cmds.do_offset_selection();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Offset made no contour; nothing changed."));
    EXPECT_EQ(doc.entities, std::vector<geom::EntityPtr>{square}) << "the shape must not be deleted";
    EXPECT_TRUE(doc.undo_stack.empty());
    EXPECT_EQ(cv.sel, std::vector<std::string>{square->id});
}

// The island spans 4 to 6 inside a hole from 2 to 8, which lies in a plate from 0 to 10, so
// nothing holds the island once the hole is cut. Two bridges tie it to the plate.
TEST_F(EditCommandsTest, AutoBridgeBridgesIslandsAndLeavesOpenEntitiesAndDrillMarks) {
    auto plate = rect_size(0, 0, 10, 10), hole = rect_size(2, 2, 6, 6), island = rect_size(4, 4, 2, 2);
    auto drill = geom::drill_mark({1, 1}, 0.2);
    auto guide = line({0, 12}, {10, 12});
    add(plate, hole, island, drill, guide);
    select({plate, hole, island, drill, guide});
    settings.setValue(QStringLiteral("bridge_width"), QStringLiteral("wide"));  // damaged: the default stands
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    cmds.do_auto_bridge();
    test_support::finish_job(cmds.reworking);
    EXPECT_EQ(history.last(), QStringLiteral("Auto bridge: added 2 bridge(s)."));
    // The closed shapes are taken out and their replacements appended, so the two untouched
    // entities move up to the front, still in their old order.
    EXPECT_EQ(doc.entities[0], drill);
    EXPECT_EQ(doc.entities[1], guide);
    EXPECT_GT(doc.entities.size(), 2u);
    // OK writes the value the dialog showed, so the unreadable entry is replaced by a proper
    // number.
    EXPECT_EQ(settings.value(QStringLiteral("bridge_width")).toDouble(), 0.125);
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    // Open entities only: the values are saved all the same, nothing changes.
    select({guide});
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    cmds.do_auto_bridge();
    test_support::finish_job(cmds.reworking);
    // The guide is open and can't fall out, so the run ends with this message and the undo stack
    // keeps the single step from the first run.
    EXPECT_EQ(history.last(), QStringLiteral("No islands found in the selection \u2014 nothing would fall out."));
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

// The copied entities share a box of 2 by 1 and the default grid leaves a gap of 0.5, so the
// columns are 2.5 apart and the rows 1.5. Counting the locked square would stretch the box to 6 by
// 6. Ten new objects are five copies of two entities each, which with the sources fill a grid of
// six cells.
TEST_F(EditCommandsTest, ArrayAddsEveryCopyInOneUndoStep) {
    auto a = rect_size(0, 0, 2, 1), held = rect_size(5, 5, 1, 1, "HELD");
    auto b = line({0, 0}, {2, 1});
    add(a, b, held);
    select({a, b, held});
    // Two dialogs are expected but only one answer is queued: the second call to do_array finds
    // none and counts as cancelled.
    prompter.expect(Ask::Dialog, 2);
    // OK on the defaults: the spacing comes from the copied entities' box
    // alone, not widened by the locked one that stays behind.
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    cmds.do_array();
    EXPECT_EQ(history.last(), QStringLiteral("Array: added 10 objects."));
    ASSERT_EQ(doc.entities.size(), 13u);
    EXPECT_NEAR(doc.entities[3]->bbox().x0, 2.5, 1e-12) << "first copy: one column to the right";
    // Each copy adds its entities in source order, rectangle then line, so index 4 is the line of
    // the first copy.
    EXPECT_EQ(doc.entities[4]->kind(), "Line");
    // Index 9 is the rectangle of the fourth copy: 3 originals plus 3 copies of 2 entities come
    // before it.
    EXPECT_NEAR(doc.entities[9]->bbox().y0, 1.5, 1e-12) << "second row";
    EXPECT_EQ(cv.sel.size(), 3u) << "the sources stay selected";
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 3u);

    cmds.do_array();  // cancelled
    EXPECT_EQ(doc.entities.size(), 3u);
    // The name is recorded for the cancelled run too, though that run adds nothing.
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("Array"), QStringLiteral("Array")}));
}

// The outline is a circle of radius 3 in 200 points, with every second point pushed 0.001 along x.
// That gives smoothing some noise to remove while the shape itself stays clear.
TEST_F(EditCommandsTest, SmoothReplacesPolylinesUnderTheirIds) {
    std::vector<Pt> wobble;
    for (int i = 0; i < 200; ++i) {
        const double a = i * 2 * 3.141592653589793 / 200;
        wobble.push_back({3 * std::cos(a) + 0.001 * (i % 2), 3 * std::sin(a)});
    }
    auto p = std::make_shared<geom::Poly>(wobble, std::nullopt, true);
    p->cut = "outside";
    auto l = line({0, 0}, {1, 1});
    add(p, l);
    cv.clear_selection();
    cmds.do_smooth();
    // With nothing selected both lines appear, the general one about the selection first and then
    // the one that says what smoothing needs.
    EXPECT_EQ(history, (QStringList{QStringLiteral("Select an object first."),
                                    QStringLiteral("Select polylines (explode text first) to smooth.")}));
    select({p, l});
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    cmds.do_smooth();
    EXPECT_EQ(history.last(), QStringLiteral("Smoothed / simplified."));
    // The polyline is replaced, yet its id and cut side carry over, so the selection and the cut
    // setting still apply to it. The line isn't a polyline and stays the same object.
    EXPECT_EQ(doc.entities[0]->id, p->id);
    EXPECT_EQ(doc.entities[0]->cut, "outside");
    EXPECT_LT(geom::node_count(*doc.entities[0]), 200u);
    EXPECT_EQ(doc.entities[1], l);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

// Runs the event loop until the dialog's next read or trace has ended; false after 30 s.
bool wait_traced(commands::ui::TraceDialog& d) {
    // The signal has to arrive while this loop runs. One emitted before the connect is missed, and
    // the wait then lasts the full 30 s.
    QEventLoop loop;
    bool ended = false;
    // `loop` is the context object, so the connection ends with it and the lambda can't touch
    // these locals after the function returns.
    QObject::connect(&d, &commands::ui::TraceDialog::traced, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // The timeout quits the loop without setting `ended`, which is how the caller tells it from a
    // finished trace.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}

// A black disc and a black bar on white, written as a PNG file.
QString ink_picture() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 20, 120, 120));
    painter.drawRect(QRectF(180, 40, 90, 30));
    // Painting has to end before the image is saved, so that the painter has let go of it.
    painter.end();
    const QString path = QStringLiteral(MENDREL_TEST_TMP "/ink_picture.png");
    image.save(path);
    return path;
}

TEST_F(EditCommandsTest, TracePlacesWhatThePreviewShowedCentredOnTheView) {
    doc.current_layer = "HELD";  // locked: the outlines go there all the same
    std::vector<std::shared_ptr<geom::Poly>> shown;
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back(ok_with<commands::ui::TraceDialog>([&](commands::ui::TraceDialog& d) {
        d.open_path(ink_picture());
        // A failed ASSERT_ leaves only this lambda and OK is still pressed. `shown` is then empty,
        // and the size check after the command ends the case.
        ASSERT_TRUE(wait_traced(d));
        // Copied point for point, so that the later comparison doesn't depend on the dialog or on
        // what the command does with its result.
        for (const auto& p : d.result) shown.push_back(std::make_shared<geom::Poly>(*p));
    }));
    cmds.do_trace();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(history.last(), QStringLiteral("Traced 2 contours."));
    const geom::Box before = geom::entities_bbox({shown.begin(), shown.end()});
    const geom::Box after = *doc.extents();
    const Pt centre = cv.s2w(QRectF(cv.rect()).center());
    EXPECT_NEAR((after.x0 + after.x1) / 2, centre.x, 1e-9);
    EXPECT_NEAR((after.y0 + after.y1) / 2, centre.y, 1e-9);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto* placed = doc.entities[i]->as<geom::Poly>();
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->layer, "HELD");
        ASSERT_EQ(placed->pts.size(), shown[i]->pts.size());
        for (std::size_t k = 0; k < placed->pts.size(); ++k) {
            // Each point must have moved by the same amount as the box corner, so placing is a
            // pure shift: a scaled or mirrored outline would fail here even if it were centred.
            EXPECT_NEAR(placed->pts[k].x - shown[i]->pts[k].x, after.x0 - before.x0, 1e-9);
            EXPECT_NEAR(placed->pts[k].y - shown[i]->pts[k].y, after.y0 - before.y0, 1e-9);
        }
        // Bulges describe the shape of an arc relative to its end points, so a shift must leave
        // them alone.
        EXPECT_EQ(placed->bulges, shown[i]->bulges);
    }
    EXPECT_EQ(cv.sel.size(), 2u);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace zorncad::commands
