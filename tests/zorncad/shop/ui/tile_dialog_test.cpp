// The table tiling dialog: fields from the store in the display unit, the
// live summary and preview worked out on a worker, and what save() stores.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "support/first_preview.h"
#include "support/wait_until.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/ui/tile_dialog.h"
#include "support/shapes.h"

namespace zorncad::shop::ui {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_size;

// The dialog computes its pieces on a worker, starting when it is constructed and again after a
// field changes. Tests therefore store settings and set the document's unit first, and call
// settle() before reading tiles, splices, the preview or the summary; the fields themselves can be
// read at once.
class TileDialogTest : public testing::Test {
protected:
    TileDialogTest() { settings.clear(); }
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
};

TEST_F(TileDialogTest, SummaryAndPreviewFollowTheFields) {
    TileDialog d(cv, {rect_size(0, 0, 100, 50)});
    d.settle();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Split for the Table (Tiling)"));
    EXPECT_EQ(d.mw->text(), QStringLiteral("46.00 in"));
    EXPECT_FALSE(d.keep->isChecked());
    EXPECT_EQ(d.info->text(), QStringLiteral("3 x 1 = 3 pieces, each up to 33.3333 x 50.0000 in   \u2022   2 splice "
                                             "plates, 48 bolts"));
    // The preview shows pieces and plates together, so its count must match the two result lists.
    EXPECT_EQ(d.prev->ents.size(), d.tiles.size() + d.splices.size());
    // 2 plate outlines and 48 holes.
    EXPECT_EQ(d.splices.size(), 50u);

    d.splice->setChecked(false);
    // Without waiting again, the checks below would read the result of the earlier fields.
    d.settle();
    EXPECT_TRUE(d.splices.empty());
    EXPECT_EQ(d.tiles.size(), 3u);
    EXPECT_EQ(d.info->text(), QStringLiteral("3 x 1 = 3 pieces, each up to 33.3333 x 50.0000 in"));

    // The design is exactly 100 wide, so it fits in one piece and no seam is left.
    d.mw->setValue(100);
    d.settle();
    EXPECT_EQ(d.info->text(), QStringLiteral("1 x 1 = 1 pieces, each up to 100.0000 x 50.0000 in"));
    d.splice->setChecked(true);
    d.settle();
    EXPECT_TRUE(d.info->text().endsWith(QStringLiteral("0 splice plates, 0 bolts"))) << "no seams, no plates";
    EXPECT_EQ(d.tiles.front()->layer, "CUT");
}

TEST_F(TileDialogTest, NothingToTileLeavesTheSummaryBlank) {
    // Neither entity is a piece to cut: one is a drill mark, and the other is a closed shape but
    // lies on a drill layer.
    TileDialog d(cv, {geom::drill_mark({1, 1}, 0.5), rect_size(0, 0, 5, 5, "DRILL")});
    d.settle();
    EXPECT_TRUE(d.tiles.empty());
    EXPECT_TRUE(d.splices.empty());
    EXPECT_TRUE(d.prev->ents.empty());
    EXPECT_EQ(d.info->text(), QString());
}

// The ranges are inch ranges converted with the values: a millimetre drawing
// opens on the inch defaults, and Split stores them unchanged.
TEST_F(TileDialogTest, MillimetreFieldsShowTheInchDefaultsAndStoreThemInInches) {
    // Set before the dialog is built, since the fields take their unit and limits from it on
    // opening.
    doc.units = "mm";
    doc.current_layer = "PLATE";
    TileDialog d(cv, {rect_size(0, 0, 100, 50)});
    // 46 x 25.4 = 1168.4.
    EXPECT_EQ(d.mw->text(), QStringLiteral("1168.40 mm"));
    EXPECT_EQ(d.mh->text(), QStringLiteral("2387.60 mm"));
    EXPECT_EQ(d.gap->text(), QStringLiteral("25.400 mm"));
    EXPECT_EQ(d.sw->text(), QStringLiteral("63.500 mm"));
    EXPECT_EQ(d.bd->text(), QStringLiteral("6.3500 mm"));
    EXPECT_EQ(d.bs->text(), QStringLiteral("101.600 mm"));
    // The limits are converted like the values; a limit left at 5 would cut the 6.35 mm bolt hole
    // down.
    EXPECT_NEAR(d.bd->maximum(), 5 * 25.4, 1e-9);
    EXPECT_NEAR(d.mw->minimum(), 2 * 25.4, 1e-9);
    d.settle();
    // New pieces go on the document's current layer.
    EXPECT_EQ(d.tiles.front()->layer, "PLATE");
    d.save();
    // Stored in inches, so 46 and not 1168.4. The tolerance allows for rounding on the way to
    // millimetres and back.
    EXPECT_NEAR(settings.value("tl_w").toDouble(), 46.0, 1e-9);
    EXPECT_NEAR(settings.value("tl_sw").toDouble(), 2.5, 1e-12);
    EXPECT_NEAR(settings.value("tl_bd").toDouble(), 0.25, 1e-12);
    EXPECT_NEAR(settings.value("tl_bs").toDouble(), 4.0, 1e-12);
    EXPECT_EQ(settings.value("tl_sp").toString(), QStringLiteral("true"));
}

// The pieces are worked out beside the window: Split waits for them, and
// fields changed meanwhile give one more computation, whose result is the
// one shown; a failure is told in the summary and keeps the last pieces.
TEST_F(TileDialogTest, ThePiecesOfTheNewestFieldsAreShownOnceWorkedOut) {
    TileDialog d(cv, {rect_size(0, 0, 100, 50)});
    const QPushButton* split = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The first computation has to be still running here, or the changes below would not overlap
    // it.
    ASSERT_TRUE(d.busy());
    ::test_support::FirstPreview first(d, *split, QStringLiteral("Working out the pieces\u2026"));
    // Two changes during one computation must lead to a single further one, using both new values.
    d.splice->setChecked(false);
    d.mw->setValue(50);
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_EQ(first.shown, 1) << "the result of the opening fields is dropped";
    EXPECT_TRUE(split->isEnabled());
    // 100 / 50 = 2 pieces, and no plates are mentioned because splicing was switched off.
    EXPECT_EQ(d.info->text(), QStringLiteral("2 x 1 = 2 pieces, each up to 50.0000 x 50.0000 in"));
    EXPECT_EQ(d.tiles.size(), 2u);


    // Stored before the second dialog opens, so it starts without plates.
    settings.setValue("tl_sp", "false");
    TileDialog wide(cv, {rect_size(0, 0, 20010, 10)});  // 2 in pieces: 10,005 across, too many
    wide.settle();
    const std::size_t pieces = wide.tiles.size();
    // 20010 / 46 gives 435 pieces, a result large enough to be told apart from an empty or partial
    // one.
    ASSERT_GT(pieces, 400u);
    wide.mw->setValue(2);
    wide.settle();
    // A failed computation also has to end the busy state, or the dialog would wait forever.
    EXPECT_FALSE(wide.busy());
    EXPECT_EQ(wide.tiles.size(), pieces) << "the last pieces stay";
    EXPECT_TRUE(wide.info->text().startsWith(QStringLiteral("Too many pieces across the width")))
        << wide.info->text().toStdString();
}

TEST_F(TileDialogTest, StoredChoicesAndDamagedOnes) {
    settings.setValue("tl_w", 60);
    settings.setValue("tl_sp", "True");
    settings.setValue("tl_h", "tall");
    settings.setValue("tl_gap", "");
    TileDialog d(cv, {rect_size(0, 0, 100, 50)});
    EXPECT_EQ(d.mw->value(), 60.0);
    // The stored "True" is not the exact text, so it reads as off even though splicing is on by
    // default.
    EXPECT_FALSE(d.splice->isChecked()) << "only the exact text true is on";
    EXPECT_EQ(d.mh->value(), 94.0) << "an unreadable length opens at its default";
    EXPECT_EQ(d.gap->value(), 1.0);
}

}  // namespace
}  // namespace zorncad::shop::ui
