// The backer dialog: the plate beside the top layer with matching rivets, its
// values in both units, the layer name, and "Make backer" taking the last edit.
#include "zorncad/generators/signs/ui/backer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using BackerDialogTest = test_support::DialogTest;

TEST_F(BackerDialogTest, PlateBesideTheTopWithMatchingRivets) {
    BackerDialog d(cv, {rect(0, 0, 12, 5)});
    ASSERT_FALSE(d.backer.empty());
    ASSERT_FALSE(d.top_holes.empty());
    EXPECT_EQ(d.backer.size(), 1 + d.top_holes.size());
    const geom::Box plate = box_of(d.backer);
    EXPECT_NEAR(plate.x0, 12.5 + 1.0, 1e-6);  // its own width (13) right of -0.5, plus 1
    EXPECT_EQ(d.info->text(),
              QStringLiteral("Backer 13.0000 x 6.0000 in   \u2022   %1 rivets").arg(d.top_holes.size()));
    for (const geom::EntityPtr& e : d.backer) EXPECT_EQ(e->layer, "BACKER");
    EXPECT_EQ(d.prev->ents.size(), 1 + d.top_holes.size() + d.backer.size());

    d.rivets->setChecked(false);
    d.refresh();
    EXPECT_TRUE(d.top_holes.empty());
    EXPECT_TRUE(d.info->text().endsWith(QStringLiteral("   0 rivets"))) << d.info->text().toStdString();
}

TEST_F(BackerDialogTest, StoredInchesSurviveAMillimetreDrawing) {
    store(QStringLiteral("bk_corner"), QStringLiteral("chamfer"));
    store(QStringLiteral("bk_rweb"), QStringLiteral("thin"));  // damaged: the default stands in
    use_unit("mm");
    BackerDialog d(cv, {rect(0, 0, 12, 5)});
    EXPECT_EQ(d.corner->currentText(), QStringLiteral("round"));
    EXPECT_NEAR(d.border->value(), 12.7, 1e-9);
    EXPECT_NEAR(d.rspace->value(), 152.4, 1e-9);
    EXPECT_TRUE(d.info->text().startsWith(QStringLiteral("Backer 330.200 x 152.400 mm")))
        << d.info->text().toStdString();
    d.layer->setText(QStringLiteral("   "));
    d.save();
    struct Case {
        const char* key;
        double inches;
    };
    for (const Case& c : {Case{"bk_border", 0.5}, Case{"bk_rdia", 0.1875}, Case{"bk_rinset", 0.375},
                          Case{"bk_rspace", 6.0}, Case{"bk_rweb", 0.1}})
        EXPECT_NEAR(stored(QString::fromLatin1(c.key)).toDouble(), c.inches, 1e-9) << c.key;
    EXPECT_EQ(stored(QStringLiteral("bk_layer")).toString(), QStringLiteral("BACKER"));
    EXPECT_EQ(stored(QStringLiteral("bk_corner")).toString(), QStringLiteral("round"));
}

TEST_F(BackerDialogTest, MakeBackerTakesTheLastEdit) {
    BackerDialog d(cv, {rect(0, 0, 12, 5)});
    d.border->setValue(2.0);
    ASSERT_TRUE(d.timer->isActive());
    d.accept();
    const geom::Box outline = box_of({d.backer.front()});
    EXPECT_NEAR(outline.x1 - outline.x0, 16.0, 1e-6);
}

TEST_F(BackerDialogTest, OpenTopLayerGivesNothing) {
    BackerDialog d(cv,
                   {std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {4, 0}}, std::nullopt, false, "CUT")});
    EXPECT_TRUE(d.backer.empty());
    EXPECT_EQ(d.info->text(), QString());
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
