// The shape wizard dialog: its fields in the drawing's unit, the rows each
// shape shows, "Keep W = H", and the values it remembers.
#include "zorncad/generators/shapes/ui/shape_wizard_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include <nlohmann/json.hpp>

#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::shapes::ui {
namespace {

using ShapeWizardDialogTest = test_support::DialogTest;

// The keys of the rows shown, in form order, and the radius row's label.
std::pair<QStringList, QString> shown_rows(const ShapeWizardDialog& d) {
    // isHidden is used because it reports whether the field itself was hidden. isVisible would be
    // false for every field here, since the dialog is never shown. The radius label is read even
    // when its row is hidden.
    QStringList keys;
    QString radius_label;
    for (const ShapeWizardDialog::Row& row : d.rows) {
        if (!row.field->isHidden()) keys << row.key;
        if (row.key == QStringLiteral("radius")) radius_label = row.label->text();
    }
    return {keys, radius_label};
}

TEST_F(ShapeWizardDialogTest, DefaultsShowInTheDrawingsUnit) {
    struct Case {
        const char* unit;
        double w, h;
        const char* suffix;
        const char* caption;
    };
    // Both rows describe the same default of 6 by 4 inches: 6 * 25.4 = 152.4 and 4 * 25.4 = 101.6.
    // The caption has four decimals in inches and three in millimetres.
    for (const Case& c : {Case{"in", 6, 4, " in", "Rectangle   6.0000 x 4.0000 in"},
                          Case{"mm", 152.4, 101.6, " mm", "Rectangle   152.400 x 101.600 mm"}}) {
        use_unit(c.unit);
        ShapeWizardDialog d(cv);
        EXPECT_EQ(d.list->currentRow(), 0) << c.unit;
        EXPECT_NEAR(d.W->value(), c.w, 1e-9) << c.unit;
        EXPECT_NEAR(d.H->value(), c.h, 1e-9) << c.unit;
        EXPECT_EQ(d.W->suffix(), QString::fromLatin1(c.suffix));
        EXPECT_EQ(d.prev->info, QString::fromLatin1(c.caption));
        // The shape itself is in inches whatever the unit: 6 by 4 from the origin.
        const geom::Box b = box_of(d.entities());
        EXPECT_NEAR(b.x1 - b.x0, 6.0, 1e-9) << c.unit;
        EXPECT_NEAR(b.y1 - b.y0, 4.0, 1e-9) << c.unit;
    }
}

TEST_F(ShapeWizardDialogTest, EachShapeShowsItsOwnRows) {
    struct Case {
        const char* shape;
        QStringList rows;
        const char* radius_label;
    };
    const std::vector<Case> cases = {
        {"Star", {"W", "H", "sq", "sides", "ratio"}, "Corner radius"},
        {"Plate with corner holes", {"W", "H", "sq", "radius", "hole", "inset"}, "Corner radius"},
        {"Gusset", {"W", "H", "sq", "radius"}, "Corner cut size"},
        {"Chamfered rectangle", {"W", "H", "sq", "radius"}, "Chamfer size"},
        {"Arrow", {"W", "H", "sq", "shaft", "head"}, "Corner radius"},
        {"Heart", {"W", "H", "sq"}, "Corner radius"},
    };
    // One dialog serves all the cases, so the order matters: rows hidden for one shape must come
    // back for a later one, and the label must return from "Chamfer size" to "Corner radius" when
    // the arrow follows.
    ShapeWizardDialog d(cv);
    for (const Case& c : cases) {
        // front() needs a match, so each name in the table must be spelled exactly as in the list.
        d.list->setCurrentItem(d.list->findItems(QString::fromLatin1(c.shape), Qt::MatchExactly).front());
        const auto [keys, radius_label] = shown_rows(d);
        EXPECT_EQ(keys, c.rows) << c.shape;
        EXPECT_EQ(radius_label, QString::fromLatin1(c.radius_label)) << c.shape;
        EXPECT_TRUE(d.prev->info.startsWith(QString::fromLatin1(c.shape))) << c.shape;
    }
}

TEST_F(ShapeWizardDialogTest, KeepWEqualsHHoldsHToW) {
    ShapeWizardDialog d(cv);
    // Ticking the box must act at once, taking H from 4 to 6 and refreshing the caption, without
    // waiting for W to change.
    d.square->setChecked(true);
    EXPECT_EQ(d.H->value(), 6.0);
    EXPECT_EQ(d.prev->info, QStringLiteral("Rectangle   6.0000 x 6.0000 in"));
    // While the box is ticked W leads, so a value set in H is replaced by W. Once it is cleared,
    // the same call has to stick and reach the entities.
    d.H->setValue(3.0);
    EXPECT_EQ(d.H->value(), 6.0);
    d.square->setChecked(false);
    d.H->setValue(3.0);
    const geom::Box b = box_of(d.entities());
    EXPECT_NEAR(b.y1 - b.y0, 3.0, 1e-9);
}

TEST_F(ShapeWizardDialogTest, ValuesAreStoredInInchesAndFractions) {
    use_unit("mm");
    ShapeWizardDialog d(cv);
    EXPECT_EQ(d.shaft->value(), 40.0);
    EXPECT_EQ(d.head->value(), 35.0);
    d.radius->setValue(12.7);
    d.sides->setValue(8);
    const geom::Record p = d.params();
    EXPECT_NEAR(p["radius"].get<double>(), 0.5, 1e-12);
    EXPECT_EQ(p["sides"].get<int>(), 8);
    EXPECT_NEAR(p["shaft"].get<double>(), 0.4, 1e-12);
    // Nothing is stored until the opening command saves.
    EXPECT_FALSE(stored(QStringLiteral("wiz_r")).isValid());
    d.save();
    EXPECT_NEAR(stored(QStringLiteral("wiz_r")).toDouble(), 0.5, 1e-12);
    EXPECT_NEAR(stored(QStringLiteral("wiz_w")).toDouble(), 6.0, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("wiz_sides")).toInt(), 8);
    EXPECT_NEAR(stored(QStringLiteral("wiz_head")).toDouble(), 0.35, 1e-12);

    // A second dialog in the other unit reads back what the first one saved. It must show 0.5 and
    // not 12.7, which proves that the stored radius does not depend on the unit in use when it was
    // saved.
    use_unit("in");
    ShapeWizardDialog again(cv);
    EXPECT_NEAR(again.radius->value(), 0.5, 1e-9);
    EXPECT_EQ(again.sides->value(), 8);
}

// Every value is checked separately, so one unusable entry cannot leave its field at zero or at
// the end of its range. "nan" and "inf" matter because Qt's text conversion accepts them as
// numbers, so a successful conversion is not enough and the result must also be finite.
TEST_F(ShapeWizardDialogTest, StoredValuesThatDoNotConvertFallBackToDefaults) {
    for (const char* bad : {"abc", "nan", "inf", ""}) {
        for (const char* key : {"wiz_shape", "wiz_w", "wiz_h", "wiz_r", "wiz_sides", "wiz_ratio", "wiz_shaft"})
            store(QString::fromLatin1(key), QString::fromLatin1(bad));
        // The dialog is built only after the bad texts are in the store, because the stored values
        // are picked up during construction.
        ShapeWizardDialog d(cv);
        EXPECT_EQ(d.kind(), QStringLiteral("Rectangle")) << bad;
        EXPECT_EQ(d.W->value(), 6.0) << bad;
        EXPECT_EQ(d.H->value(), 4.0) << bad;
        EXPECT_EQ(d.radius->value(), 0.5) << bad;
        EXPECT_EQ(d.sides->value(), 6) << bad;
        EXPECT_EQ(d.ratio->value(), 0.45) << bad;
        EXPECT_EQ(d.shaft->value(), 40.0) << bad;
    }
}

}  // namespace
}  // namespace zorncad::generators::shapes::ui
