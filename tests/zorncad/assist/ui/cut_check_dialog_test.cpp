// The Cut Check window: its lines, navigation, repairs and closing.
#include <QDoubleSpinBox>
#include <QListWidget>

#include "support/finish_job.h"
#include "ui_fixture.h"
#include "zorncad/assist/ui/cut_check_dialog.h"

namespace zorncad::assist::ui {
namespace {

using namespace test;

// Runs the event loop until the window's checks have ended.
void settle(CutCheckDialog& dlg) { test_support::finish_job(dlg.checking); }

QStringList lines(const CutCheckDialog& dlg) {
    QStringList out;
    for (int i = 0; i < dlg.list->count(); ++i) out << dlg.list->item(i)->text();
    return out;
}

TEST_F(AssistWindowTest, CleanDrawingShowsTheSummaryLine) {
    draw({rect(0, 0, 5, 5)});
    CutCheckDialog dlg(cv);
    settle(dlg);
    EXPECT_EQ(lines(dlg), QStringList{"\u2714  No problems found \u2014 ready to cut."});
    EXPECT_EQ(dlg.windowTitle(), "Cut Check \u2014 0 issue(s)");
    EXPECT_TRUE(cv.markers.empty());
    dlg.goto_item(dlg.list->item(0));  // does nothing
    EXPECT_TRUE(cv.sel.empty());
}

TEST_F(AssistWindowTest, FindingLinesThinWebsAndNavigation) {
    const auto hole = circle(20, 20, 0.1);
    const auto hole_copy = circle(20, 20, 0.1);
    draw({hole, hole_copy, rect(1.25, 3, 3.25, 3.05)});
    CutCheckDialog dlg(cv);
    settle(dlg);
    const QStringList shown = lines(dlg);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[0].startsWith("\u26a0  Duplicate (double cut) \u2014 ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith("  [layer CUT]")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("\u26a0  Hole smaller than min size \u2014 "));
    EXPECT_EQ(shown[3], "\u26a0  Thin web (narrower than 0.1000) at X 1.2500  Y 3.0000  \u2014 shown in red");
    EXPECT_EQ(dlg.windowTitle(), "Cut Check \u2014 4 issue(s)");
    EXPECT_EQ(cv.markers.size(), 1u);

    dlg.goto_item(dlg.list->item(0));
    EXPECT_EQ(cv.sel, std::vector<std::string>{hole_copy->id});
    doc.remove({hole_copy});
    dlg.goto_item(dlg.list->item(0));
    EXPECT_TRUE(cv.sel.empty());

    // A web smaller than half an inch each way is shown with an inch around it.
    cv.resize(800, 600);
    dlg.goto_item(dlg.list->item(3));
    const geom::Pt lower_left = cv.s2w(QPointF(0, cv.height()));
    const geom::Pt upper_right = cv.s2w(QPointF(cv.width(), 0));
    EXPECT_LE(lower_left.x, 1.25 - 4.0 + 1e-9);  // the box is 2 wide: 4 inches around it
    EXPECT_GE(upper_right.x, 3.25 + 4.0 - 1e-9);

    dlg.reject();
    EXPECT_TRUE(cv.markers.empty());
}

TEST_F(AssistWindowTest, MillimetreFieldsAndDamagedSettings) {
    doc.units = "mm";
    mendrel().setValue("min_web", "wide");
    CutCheckDialog dlg(cv);
    settle(dlg);
    EXPECT_EQ(dlg.minhole->text(), "3.4290 mm");
    EXPECT_EQ(dlg.gaptol->text(), "0.2540 mm");
    EXPECT_EQ(dlg.minweb->text(), "2.5400 mm");
    EXPECT_DOUBLE_EQ(mendrel().value("min_web").toDouble(), 0.1);  // the check stores what it used
}

// The list of an older check may name the original of a duplicate the user
// has deleted since: a repair working from it would delete the last copy.
TEST_F(AssistWindowTest, RepairsCheckTheDrawingAgainFirst) {
    const auto part = rect(0, 0, 2, 2);
    const auto copy = rect(0, 0, 2, 2);
    draw({part, copy});
    CutCheckDialog dlg(cv);
    settle(dlg);
    ASSERT_EQ(ids(dlg.issues.dup), std::vector<std::string>{copy->id});
    doc.remove({part});
    dlg.fix_dups();
    settle(dlg);
    EXPECT_EQ(ids(doc.entities), std::vector<std::string>{copy->id});

    draw({rect(0, 0, 2, 2), line({9, 9}, {9.01, 9})});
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
    draw({line({0, 0}, {1, 0}), line({1.005, 0}, {1, 1}), line({1, 1}, {0, 0.004}), rect(5, 5, 7, 7, "A"),
          rect(6, 6, 8, 8, "B")});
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
