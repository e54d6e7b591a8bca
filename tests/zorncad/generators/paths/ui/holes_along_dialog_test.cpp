// The holes-along-an-edge dialog: spacing or exact count, and its values.
#include "zorncad/generators/paths/ui/holes_along_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::paths::ui {
namespace {

using test_support::rect_size;

using HolesAlongDialogTest = test_support::DialogTest;

// The two outlines lie 10 apart, so each is filled on its own. The spacing and count fields
// exclude each other: by_count decides which one is enabled and which one sets the number of
// holes.
TEST_F(HolesAlongDialogTest, SpacingOrExactCount) {
    HolesAlongDialog d(cv, {rect_size(0, 0, 10, 6), rect_size(20, 0, 10, 6)});
    d.settle();
    EXPECT_EQ(d.dia->value(), 0.25);
    EXPECT_EQ(d.inset->value(), 0.5);
    EXPECT_EQ(d.space->value(), 4.0);
    EXPECT_FALSE(d.by_count->isChecked());
    EXPECT_TRUE(d.space->isEnabled());
    EXPECT_FALSE(d.count->isEnabled());
    ASSERT_FALSE(d.holes.empty());
    EXPECT_EQ(d.info->text(), QString::number(d.holes.size()) + QStringLiteral(" holes"));

    d.by_count->setChecked(true);
    d.settle();
    EXPECT_FALSE(d.space->isEnabled());
    EXPECT_TRUE(d.count->isEnabled());
    EXPECT_EQ(d.holes.size(), 16u);  // eight on each outline
    // The preview holds two entities more than the 16 holes, as many as there are outlines.
    EXPECT_EQ(d.prev->ents.size(), 18u);

    d.inset->setValue(0.0);  // centres on the edge: every hole crosses it
    d.settle();
    EXPECT_TRUE(d.holes.empty());
    EXPECT_EQ(d.info->text(), QStringLiteral("0 holes"));
}

TEST_F(HolesAlongDialogTest, ValuesStoredInInchesAndHeldInRange) {
    // The unit and the stored entries must be in place before the dialog is built, because it
    // reads them then. Stored lengths are inches: 0.5 becomes 12.7 mm and is held at 10, and the
    // unreadable diameter falls back to 0.25 inch, 6.35 mm. The text "yes" does not count as
    // checked.
    use_unit("mm");
    store(QStringLiteral("ha_web"), 0.5);
    store(QStringLiteral("ha_bycount"), QStringLiteral("yes"));
    store(QStringLiteral("ha_dia"), QStringLiteral("big"));
    HolesAlongDialog d(cv, {rect_size(0, 0, 10, 6)});
    EXPECT_EQ(d.web->value(), 10.0);  // the top of its range
    EXPECT_FALSE(d.by_count->isChecked());
    EXPECT_NEAR(d.dia->value(), 6.35, 1e-9);
    // Saving converts the values shown back to inches, so the web is stored as 10 / 25.4, about
    // 0.394, and the earlier 0.5 is lost.
    d.save();
    EXPECT_NEAR(stored(QStringLiteral("ha_web")).toDouble(), 10 / 25.4, 1e-12);
    EXPECT_NEAR(stored(QStringLiteral("ha_space")).toDouble(), 4.0, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("ha_bycount")).toString(), QStringLiteral("false"));
}

}  // namespace
}  // namespace zorncad::generators::paths::ui
