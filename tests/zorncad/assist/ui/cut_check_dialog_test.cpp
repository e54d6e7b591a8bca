// The Cut Check window: its lines, navigation, repairs and closing.
#include <QDoubleSpinBox>
#include <QListView>

#include <QLabel>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "geom/regions/cut_sides.h"
#include "support/finish_job.h"
#include "ui_fixture.h"
#include "zorncad/assist/ui/cut_check_dialog.h"
#include "zorncad/cam/cut_plan.h"

namespace zorncad::assist::ui {
namespace {

using namespace test;

const QString WARN_MARK = QStringLiteral("⚠  ");

// Runs the event loop until the window's checks have ended.
void settle(CutCheckDialog& dlg) { test_support::finish_job(dlg.checking); }

QStringList lines(const CutCheckDialog& dlg) {
    QStringList out;
    for (int i = 0; i < dlg.rows->rowCount(); ++i) out << dlg.rows->index(i).data().toString();
    return out;
}

TEST_F(AssistWindowTest, CleanDrawingShowsTheSummaryLine) {
    draw({rect_corners(0, 0, 5, 5)});
    CutCheckDialog dlg(cv);
    settle(dlg);
    EXPECT_EQ(lines(dlg), QStringList{"\u2714  No problems found \u2014 ready to cut."});
    EXPECT_EQ(dlg.windowTitle(), "Cut Check \u2014 0 issue(s)");
    EXPECT_TRUE(cv.markers().empty());
    dlg.goto_item(dlg.rows->index(0));  // does nothing
    EXPECT_TRUE(cv.sel.empty());
}

TEST_F(AssistWindowTest, FindingLinesEngineFindingsAndNavigation) {
    const auto hole = circle_diameter({20, 20}, 0.1);
    const auto hole_copy = circle_diameter({20, 20}, 0.1);
    draw({hole, hole_copy, rect_corners(1.25, 3, 3.25, 3.05)});
    CutCheckDialog dlg(cv);
    settle(dlg);
    const QStringList shown = lines(dlg);
    ASSERT_EQ(shown.size(), 4) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[0].startsWith("\u26a0  Duplicate (double cut) \u2014 ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith("  [layer CUT]")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("\u26a0  Hole smaller than min size \u2014 "));
    // The engine's words: the strip is narrower than the kerf, the disc than the min web of 10 GA.
    // Parts are numbered left to right.
    EXPECT_TRUE(
        shown.contains("\u26a0  RED: Entire part 1 is narrower than the kerf 0.060\" (2.00\" x 0.05\" at (2.25, "
                       "3.02)) - the kerf burns it away, it will be lost."))
        << shown.join("\n").toStdString();
    EXPECT_TRUE(
        shown.contains("\u26a0  YELLOW: Entire part 2 is narrower than min web 0.168\" (0.10\" x 0.10\" at "
                       "(20.00, 20.00)) - may burn away or warp."))
        << shown.join("\n").toStdString();
    EXPECT_EQ(dlg.windowTitle(), "Cut Check \u2014 4 issue(s)");
    EXPECT_EQ(dlg.plate->text(), "Plate 10 GA, kerf 0.0600 in: min web 0.1681 in");
    EXPECT_EQ(cv.markers().size(), 2u);

    dlg.goto_item(dlg.rows->index(0));
    EXPECT_EQ(cv.sel, std::vector<std::string>{hole_copy->id});
    doc.remove({hole_copy});
    dlg.goto_item(dlg.rows->index(0));
    EXPECT_TRUE(cv.sel.empty());

    // A finding smaller than half an inch each way is shown with an inch around it.
    cv.resize(800, 600);
    const int strip = static_cast<int>(shown.indexOf(QRegularExpression("^.*RED: Entire part 1 .*$")));
    ASSERT_GE(strip, 0);
    dlg.goto_item(dlg.rows->index(strip));
    const geom::Pt lower_left = cv.s2w(QPointF(0, cv.height()));
    const geom::Pt upper_right = cv.s2w(QPointF(cv.width(), 0));
    EXPECT_LE(lower_left.x, 1.25 - 4.0 + 1e-9);  // the box is 2 wide: 4 inches around it
    EXPECT_GE(upper_right.x, 3.25 + 4.0 - 1e-9);

    dlg.reject();
    EXPECT_TRUE(cv.markers().empty());
}

// Outlines that cross are placed where they meet, a margin round the points.
TEST_F(AssistWindowTest, CrossingOutlinesArePlacedWhereTheyMeet) {
    draw({rect_corners(0, 0, 1, 1), rect_corners(0.5, 0.5, 1.5, 1.5)});
    CutCheckDialog dlg(cv);
    settle(dlg);
    const int crossing = static_cast<int>(lines(dlg).indexOf(QRegularExpression("^.* touch or cross .*$")));
    ASSERT_GE(crossing, 0) << lines(dlg).join("\n").toStdString();
    const QVariantList box = dlg.rows->index(crossing).data(PLACE_ROLE).toList();
    ASSERT_EQ(box.size(), 4);
    const double expected[] = {0.47, 0.47, 1.03, 1.03};  // (1, 0.5) and (0.5, 1), 0.03 round
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k].toDouble(), expected[k], 1e-12) << k;
}

TEST_F(AssistWindowTest, CancelLeavesNothingOfTheCheckShown) {
    draw({rect_corners(1.25, 3, 3.25, 3.05)});  // a strip narrower than the kerf: a finding with a marker
    CutCheckDialog dlg(cv);
    settle(dlg);
    ASSERT_FALSE(cv.markers().empty());

    dlg.run();
    dlg.checking.cancel();
    const QStringList cancelled{"Check cancelled."};
    EXPECT_EQ(lines(dlg), cancelled);
    EXPECT_EQ(dlg.windowTitle(), "Cut Check");
    EXPECT_TRUE(cv.markers().empty());
    // The cancelled worker's findings never arrive.
    settle(dlg);
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(dlg), cancelled);
    EXPECT_TRUE(cv.markers().empty());
    dlg.goto_item(dlg.rows->index(0));  // the line leads nowhere
    EXPECT_TRUE(cv.sel.empty());
}

// The Cut Check, the assistant's check and the export's notes are one check
// with the limits of the plate chosen for the cut file: they list the same
// findings in the same words, and an outline of loose pieces is a part.
TEST_F(AssistWindowTest, TheChecksBeforeTheExportTellWhatTheExportTells) {
    // A plate of loose lines whose two holes leave a web of 0.13 between them.
    draw({line({0, 0}, {4, 0}), line({4, 0}, {4, 2}), line({4, 2}, {0, 2}), line({0, 2}, {0, 0}),
          circle_diameter({1.5, 1}, 0.8), circle_diameter({2.43, 1}, 0.8)});
    cam::PlanRequest request;
    request.sides = geom::classify_cuts(doc.export_entities());
    QStringList exported;
    for (const std::string& note : cam::build_plan(doc, request).notes)
        if (note.starts_with("RED: ") || note.starts_with("YELLOW: "))
            exported << WARN_MARK + QString::fromStdString(note);
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_TRUE(exported.join("\n").contains("0.168\"")) << exported.join("\n").toStdString();

    CutCheckDialog check(cv);
    settle(check);
    EXPECT_EQ(lines(check), exported);  // and no "Open contour" among them

    AiFixDialog assistant(host());
    test_support::finish_job(assistant.working);
    for (const QString& line : exported)
        EXPECT_TRUE(assistant.found->toPlainText().contains(line.mid(WARN_MARK.size()))) << line.toStdString();
    EXPECT_NE(assistant.ai_msg->text(), "\u2714 Nothing to fix - ready to cut.");
}

TEST_F(AssistWindowTest, MillimetreFieldsAndDamagedSettings) {
    doc.units = "mm";
    mendrel().setValue("gcode/kerf", "wide");
    CutCheckDialog dlg(cv);
    settle(dlg);
    EXPECT_EQ(dlg.minhole->text(), "3.4290 mm");
    EXPECT_EQ(dlg.gaptol->text(), "0.2540 mm");
    EXPECT_EQ(dlg.plate->text(), "Plate 10 GA, kerf 1.524 mm: min web 4.270 mm");  // the kerf falls back to 0.06 in

    mendrel().setValue("gcode/thickness", "thin");
    draw({rect_corners(0, 0, 5, 5)});
    dlg.run();
    settle(dlg);
    ASSERT_FALSE(lines(dlg).isEmpty());
    EXPECT_TRUE(lines(dlg).first().startsWith("The cutting engine could not check the drawing: "))
        << lines(dlg).first().toStdString();
}

// The list of an older check may name the original of a duplicate the user
// has deleted since: a repair working from it would delete the last copy.
TEST_F(AssistWindowTest, RepairsCheckTheDrawingAgainFirst) {
    const auto part = rect_corners(0, 0, 2, 2);
    const auto copy = rect_corners(0, 0, 2, 2);
    draw({part, copy});
    CutCheckDialog dlg(cv);
    settle(dlg);
    ASSERT_EQ(ids(dlg.issues.dup), std::vector<std::string>{copy->id});
    doc.remove({part});
    dlg.fix_dups();
    settle(dlg);
    EXPECT_EQ(ids(doc.entities), std::vector<std::string>{copy->id});

    draw({rect_corners(0, 0, 2, 2), line({9, 9}, {9.01, 9})});
    const std::size_t steps = doc.undo_stack.size();
    dlg.fix_dups();
    settle(dlg);
    dlg.fix_tiny();
    settle(dlg);
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.undo_stack.size(), steps + 2);
    EXPECT_EQ(dlg.windowTitle(), "Cut Check \u2014 0 issue(s)");
}

TEST_F(AssistWindowTest, JoinAndWeldRepairs) {
    // Ends a little further apart than pieces that close a loop as drawn.
    draw({line({0, 0}, {1, 0}), line({1.008, 0}, {1, 1}), line({1, 1}, {0, 0.008}), rect_corners(5, 5, 7, 7, "A"),
          rect_corners(6, 6, 8, 8, "B")});
    CutCheckDialog dlg(cv);
    settle(dlg);
    dlg.fix_join();
    settle(dlg);
    EXPECT_TRUE(dlg.issues.open.empty());
    dlg.fix_weld();
    settle(dlg);
    EXPECT_TRUE(dlg.issues.overlap.empty());
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities.back()->layer, "A");
}

}  // namespace
}  // namespace zorncad::assist::ui
