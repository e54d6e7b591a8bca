// Split for the Table: which shapes go to the dialog, and how its pieces and
// plates replace the design or land below it, in one undo step.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/launchers/tile_launcher.h"
#include "zorncad/shop/ui/tile_dialog.h"
#include "support/shapes.h"

namespace zorncad::launchers {
namespace {

using geom::EntityPtr;
using geom::Pt;
using test_support::Ask;
using test_support::FakePrompter;

using test_support::rect_corners;

// Runs the launcher against a real document and canvas, with the fake prompter standing in for the
// user; the two context callbacks collect history lines and action labels to compare. Members are
// built in this order, so `doc`, `cv`, `settings` and `prompter` must stay above `launcher`, which
// takes them at construction.
class TileLauncherTest : public testing::Test {
protected:
    // QSettings outlives the test object, so values saved by an earlier Split would still be there
    // and break the check that Cancel stores nothing.
    TileLauncherTest() { settings.clear(); }

    // Answers the tiling dialog: `keep` and `splice` set, then Split.
    void answer(bool keep, bool splice = true) {
        prompter.expect(Ask::Dialog);
        // Runs inside do_tile, after this method has returned, so `keep` and `splice` are captured
        // by value. It also notes the shapes the dialog was given.
        prompter.dialog_answers.push_back([this, keep, splice](QDialog& d) {
            auto& dialog = static_cast<shop::ui::TileDialog&>(d);
            offered = dialog.ents;
            dialog.splice->setChecked(splice);
            dialog.keep->setChecked(keep);
            return true;
        });
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    QStringList history;
    QStringList recorded;
    std::vector<EntityPtr> offered;
    TileLauncher launcher{
        commands::Context{.canvas = cv,
                          .doc = doc,
                          .settings = settings,
                          .log = [this](const QString& line) { history << line; },
                          .record_action = [this](actions::ActionId id) { recorded << actions::action_label(id); }},
        prompter, nullptr};
};

TEST_F(TileLauncherTest, ReplacesTheExportedDesignInOneUndoStep) {
    const EntityPtr design = rect_corners(0, 0, 100, 50);
    const EntityPtr reference = rect_corners(0, 0, 200, 200, "REFERENCE");
    const EntityPtr line = std::make_shared<geom::Line>(Pt{0, 0}, Pt{5, 5});
    doc.add({design, reference, line});
    answer(false, false);
    launcher.do_tile();
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Split for the Table (Tiling)\u2026")});
    EXPECT_EQ(offered, std::vector<EntityPtr>{design}) << "closed shapes on visible, exported layers only";
    // The design is gone and 3 pieces have come in: 2 shapes left over + 3 = 5, the survivors in
    // front in their old order.
    ASSERT_EQ(doc.entities.size(), 5u);
    EXPECT_EQ(doc.entities[0], reference);
    EXPECT_EQ(doc.entities[1], line);
    EXPECT_EQ(cv.sel.size(), 3u);
    EXPECT_EQ(history.back(), QStringLiteral("Split into 3 cut(s) + 0 splice-plate cut(s)."));
    EXPECT_EQ(settings.value("tl_sp").toString(), QStringLiteral("false")) << "saved after Split";
    ASSERT_TRUE(doc.undo());
    // Entities compare by pointer, so one undo has to bring back the very same objects in their
    // old order, not equal copies.
    EXPECT_EQ(doc.entities, (std::vector<EntityPtr>{design, reference, line}));
}

TEST_F(TileLauncherTest, KeepPutsThePiecesThreeInchesBelow) {
    const EntityPtr design = rect_corners(10, 20, 110, 70);
    doc.add({design});
    cv.set_selection({design->id});
    answer(true);
    launcher.do_tile();
    ASSERT_EQ(doc.entities.front(), design);
    const std::vector<EntityPtr> made(doc.entities.begin() + 1, doc.entities.end());
    // 51 cuts and 50 splice-plate cuts make 101; the kept design at the front was skipped above.
    ASSERT_EQ(made.size(), 101u);
    const geom::Box box = geom::entities_bbox(made);
    // The design's lower edge is at y = 20, so the top of everything made lies at 17.
    EXPECT_NEAR(box.y1, 20 - 3.0, 1e-9);
    EXPECT_NEAR(box.x0, 10, 1e-9) << "x stays";
    EXPECT_EQ(history.back(), QStringLiteral("Split into 51 cut(s) + 50 splice-plate cut(s)."));
    EXPECT_EQ(cv.sel.size(), 101u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities, std::vector<EntityPtr>{design});
}

TEST_F(TileLauncherTest, NothingToSplitOrCancelledChangesNothing) {
    const EntityPtr design = rect_corners(0, 0, 100, 50);
    const EntityPtr line = std::make_shared<geom::Line>(Pt{0, 0}, Pt{5, 5});
    doc.add({design, line});
    // With just the open line selected the launcher refuses without a dialog, although a closed
    // design is in the drawing: a selection is not widened to the rest.
    cv.set_selection({line->id});
    launcher.do_tile();
    EXPECT_EQ(history.back(), QStringLiteral("Select the design (closed shapes) to split."));

    cv.set_selection({});
    prompter.expect(Ask::Dialog);  // cancelled
    // Removes the refusal of the first run, so an empty history speaks for the cancelled run
    // alone.
    history.clear();
    launcher.do_tile();
    EXPECT_EQ(doc.entities, (std::vector<EntityPtr>{design, line}));
    EXPECT_TRUE(history.isEmpty());
    EXPECT_FALSE(settings.contains("tl_w")) << "Cancel stores nothing";
}

}  // namespace
}  // namespace zorncad::launchers
