// The clipart dialog: the first motif made at once, the summary in both
// units, the stencil, the stored height, and a failed motif clearing the result.
#include "zorncad/generators/signs/ui/clipart_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>

#include "geom/regions/cuttable.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/cut_check_findings.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using ClipartDialogTest = test_support::DialogTest;

// No call to refresh: the constructor alone must leave a finished result. The height field follows
// the drawing's unit, 6 in showing as 6 x 25.4 = 152.4 mm, while the geometry stays in inches, so
// the box is 6.0 high in both cases.
TEST_F(ClipartDialogTest, FirstMotifMadeAtOnceInEitherUnit) {
    struct Case {
        const char* unit;
        double height;
        const char* size_text;
    };
    for (const Case& c :
         {Case{"in", 6.0, " x 6.0000 in   \u2022   1 piece"}, Case{"mm", 152.4, " x 152.400 mm   \u2022   1 piece"}}) {
        use_unit(c.unit);
        ClipartDialog d(cv);
        EXPECT_EQ(d.list->count(), int(common::clipart::CLIPART.size()));
        EXPECT_EQ(d.name(), QString::fromUtf8(common::clipart::CLIPART[0].name.data()));
        EXPECT_NEAR(d.height->value(), c.height, 1e-9) << c.unit;
        ASSERT_FALSE(d.result.empty()) << c.unit;
        EXPECT_TRUE(d.info->text().startsWith(*d.name() + QStringLiteral(": "))) << d.info->text().toStdString();
        EXPECT_TRUE(d.info->text().endsWith(QString::fromUtf8(c.size_text))) << d.info->text().toStdString();
        const geom::Box b = box_of(d.result);
        EXPECT_NEAR(b.y1 - b.y0, 6.0, 1e-3);
        EXPECT_EQ(d.prev->info, QString());
    }
}

// Picking a motif or a plate kind is expected to rebuild the result at once, so the caption and
// the box are read straight after each change.
TEST_F(ClipartDialogTest, ArtInPiecesWarnsTheStencilDoesNot) {
    ClipartDialog d(cv);
    const auto paw = d.list->findItems(QStringLiteral("Paw print"), Qt::MatchExactly);
    ASSERT_FALSE(paw.isEmpty());
    d.list->setCurrentItem(paw.front());
    EXPECT_TRUE(d.info->text().endsWith(QStringLiteral("(separate pieces will fall apart — weld or use as a stencil)")))
        << d.info->text().toStdString();
    // Measured before the plate kind changes, because the next rebuild replaces the result. The
    // margin then counts on both sides, which gives the 2.0 added to width and height.
    const geom::Box art = box_of(d.result);
    d.plate->setCurrentIndex(1);
    EXPECT_FALSE(d.info->text().contains(QStringLiteral("fall apart"))) << d.info->text().toStdString();
    // The plate is the art's box grown by the 1 inch margin.
    const geom::Box plate = box_of(d.result);
    EXPECT_NEAR(plate.x1 - plate.x0, art.x1 - art.x0 + 2.0, 1e-3);
    EXPECT_NEAR(plate.y1 - plate.y0, art.y1 - art.y0 + 2.0, 1e-3);
}

// On a 4 inch flag the stripe that dips below the canton leaves a sliver
// 0.02 in high: the flag is made without it, its cut-outs (the stars alone,
// or the flag in a stencil plate) only where the torch can cut a slot and
// nothing the cut check calls too small.
TEST_F(ClipartDialogTest, FlagAtFourInchesHasNoCutOutTooFineToCut) {
    ClipartDialog d(cv);
    d.list->setCurrentItem(d.list->findItems(QStringLiteral("Flag"), Qt::MatchExactly).front());
    d.height->setValue(4.0);
    // Index 0 is the art alone, index 1 the art cut out of a plate. The same flag has different
    // cut-outs in each, so both go through the same checks.
    for (int plate : {0, 1}) {
        d.plate->setCurrentIndex(plate);
        d.refresh();
        ASSERT_FALSE(d.result.empty());
        const assist::CutIssues found = assist::cut_issues(d.result, geom::CLEAN_HOLE_MIN);
        EXPECT_TRUE(found.small.empty() && found.tiny.empty() && found.self.empty() && found.overlap.empty()) << plate;
        const geos::Geometry metal = *geom::region_of(d.result);
        // Declared before the pieces and kept as long as they are, since the reference returned by
        // polygons_of may point into it.
        geos::Geometry owned;
        const geos::GeomRef pieces = geom::polygons_of(metal, owned);
        for (int i = 0; i < pieces.num_parts(); ++i) {
            for (int k = 0; k < pieces.part(i).num_holes(); ++k) {
                // The hole's ring becomes a solid polygon so that it can be shrunk by half a slot
                // width from every side. A cut-out narrower than the slot everywhere vanishes: a
                // strip 0.02 high is gone once 0.01 is taken from its top and bottom. Something
                // left over means it is wide enough in at least one place, not along its whole
                // length.
                const geos::Geometry cut_out = geos::polygon(pieces.part(i).hole(k).coords());
                EXPECT_FALSE(geos::buffer(cut_out, -geom::NARROW_SLOT_MIN / 2).is_empty())
                    << plate << ": a cut-out nowhere wider than a slot at " << cut_out.wkt().substr(0, 60);
            }
        }
    }
    // The loop ended on the plate, so the plain flag has to be made again before its stars are
    // counted.
    d.plate->setCurrentIndex(0);
    d.refresh();
    int stars = 0;
    for (const geom::EntityPtr& e : d.result) {
        const geom::Box b = e->bbox();
        // Each comparison adds 0 or 1. Stars are told from the other outlines by size alone, under
        // 0.25 in both ways, so this limit only suits the 4 inch height set above.
        stars += b.x1 - b.x0 < 0.25 && b.y1 - b.y0 < 0.25;
    }
    EXPECT_EQ(stars, 15) << "the canton keeps its fifteen stars";
}

TEST_F(ClipartDialogTest, FailedMotifLeavesNothingToInsert) {
    ClipartDialog d(cv);
    // Shows that there was a result to lose, so the empty one below comes from the failed motif.
    ASSERT_FALSE(d.result.empty());
    // A row naming a drawing that does not exist; selecting it makes the dialog try to load it and
    // fail.
    d.list->addItem(QStringLiteral("file:/no/such/drawing.dxf"));
    d.list->setCurrentRow(d.list->count() - 1);
    EXPECT_TRUE(d.result.empty());
    EXPECT_TRUE(d.prev->ents.empty());
    EXPECT_TRUE(d.prev->info.startsWith(QStringLiteral("Check the settings: "))) << d.prev->info.toStdString();
    EXPECT_EQ(d.info->text(), d.prev->info);
    // A good motif again gives a result and a clean caption.
    d.list->setCurrentRow(0);
    EXPECT_FALSE(d.result.empty());
    EXPECT_EQ(d.prev->info, QString());
}

// The first dialog saves 101.6 mm, which is stored as 101.6 / 25.4 = 4 in. Its mirror tick and its
// margin of 50 must not reach the second dialog, which opens with the 1 in margin (25.4 mm) and a
// 0.15 in bw (3.81 mm).
TEST_F(ClipartDialogTest, OnlyTheHeightIsRemembered) {
    use_unit("mm");
    {
        ClipartDialog d(cv);
        d.height->setValue(101.6);
        d.mirror->setChecked(true);
        d.margin->setValue(50.0);
        d.save();
    }
    EXPECT_NEAR(stored(QStringLiteral("ca_h")).toDouble(), 4.0, 1e-9);
    store(QStringLiteral("ca_h"), QStringLiteral("tall"));  // damaged: the default stands in
    ClipartDialog d(cv);
    EXPECT_NEAR(d.height->value(), 152.4, 1e-9);
    EXPECT_FALSE(d.mirror->isChecked());
    EXPECT_NEAR(d.margin->value(), 25.4, 1e-9);
    EXPECT_NEAR(d.bw->value(), 3.81, 1e-9);
}

TEST_F(ClipartDialogTest, IconTilesShowTheMotifOrStayPlain) {
    // The centre pixel falls on the motif and the one at 2, 2 on the tile behind it. A name with
    // no motif still gives a tile, with the background colour in its centre too.
    const QImage star =
        ClipartDialog::motif_icon(QString::fromUtf8(common::clipart::CLIPART[0].name.data())).pixmap(96, 96).toImage();
    EXPECT_EQ(star.pixelColor(48, 48), QColor(QStringLiteral("#ffb23f")));
    EXPECT_EQ(star.pixelColor(2, 2), QColor(QStringLiteral("#16191f")));
    const QImage plain = ClipartDialog::motif_icon(QStringLiteral("No such motif")).pixmap(96, 96).toImage();
    EXPECT_EQ(plain.pixelColor(48, 48), QColor(QStringLiteral("#16191f")));
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
