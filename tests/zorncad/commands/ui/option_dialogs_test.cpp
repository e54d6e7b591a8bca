// The DXF export and print option dialogs: what they show from the settings
// store and the selection, and what save() stores.
#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <map>

#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/ui/export_dialog.h"
#include "zorncad/commands/ui/print_dialog.h"

namespace zorncad::commands::ui {
namespace {

using dialogs::PNG_FILLED;

// Checks the export and print dialogs against one shared settings store: a test seeds it with
// put(), builds a dialog, and compares the widgets, or changes the widgets, calls save() and reads
// the store back. Seeding must come before construction, since that is when the dialogs take up
// stored values. SetUp() empties the store first, so a key that a test has not written shows its
// default. QSettings can't be copied; returning one works because the object is constructed
// directly in the caller.
QSettings store() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")); }

class OptionDialogs : public testing::Test {
protected:
    void SetUp() override {
        auto s = QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel"));
        s.clear();
    }
    // Adds to what is stored: keys not named in the map keep their earlier value.
    void put(const std::map<QString, QVariant>& values) {
        QSettings s(QStringLiteral("Halvane"), QStringLiteral("Mendrel"));
        for (const auto& [k, v] : values) s.setValue(k, v);
    }
    document::Document doc;
    canvas::Canvas cv{doc};
};

TEST_F(OptionDialogs, ExportDefaultsFollowTheDrawingUnitAndStoredChoicesWin) {
    doc.units = "mm";
    {
        ExportDialog d(cv, false);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export DXF"));
        EXPECT_EQ(d.units->currentText(), QStringLiteral("mm"));
        EXPECT_EQ(d.ver->currentText(), QStringLiteral("R2000"));
        EXPECT_EQ(d.ver->itemText(3), QStringLiteral("R12"));
        EXPECT_TRUE(d.fit->isChecked());
        EXPECT_FALSE(d.explode->isChecked());
        EXPECT_TRUE(d.sides->isChecked());
        EXPECT_FALSE(d.sel->isEnabled());
        EXPECT_FALSE(d.sel->isChecked());
    }
    // These replace the defaults seen above. The stored unit differs from the drawing's, the
    // version is unknown, and of the three switches just exp_explode holds the exact text "true".
    put({{"exp_units", "in"}, {"exp_ver", "R2027"}, {"exp_fit", "True"}, {"exp_explode", "true"}, {"exp_sides", 1}});
    ExportDialog d(cv, true);
    EXPECT_EQ(d.units->currentText(), QStringLiteral("in")) << "the stored unit wins over the drawing's";
    EXPECT_EQ(d.ver->currentText(), QStringLiteral("R2000")) << "an unknown version leaves the first item";
    EXPECT_FALSE(d.fit->isChecked()) << "only the exact text true is on";
    EXPECT_TRUE(d.explode->isChecked());
    EXPECT_FALSE(d.sides->isChecked()) << "a number is not the text true";
    EXPECT_TRUE(d.sel->isEnabled());
    EXPECT_TRUE(d.sel->isChecked());
}

TEST_F(OptionDialogs, ExportSaveStoresEverythingButTheSelectionChoice) {
    ExportDialog d(cv, true);
    d.units->setCurrentText(QStringLiteral("mm"));
    d.ver->setCurrentText(QStringLiteral("R12"));
    d.fit->setChecked(false);
    d.explode->setChecked(true);
    d.sel->setChecked(false);
    d.save();
    const QSettings s = store();
    EXPECT_EQ(s.value("exp_units").toString(), QStringLiteral("mm"));
    EXPECT_EQ(s.value("exp_ver").toString(), QStringLiteral("R12"));
    EXPECT_EQ(s.value("exp_fit").toString(), QStringLiteral("false"));
    EXPECT_EQ(s.value("exp_explode").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("exp_sides").toString(), QStringLiteral("true"));
    // Units, version, fit, explode and sides make five; a sixth key would mean that the selection
    // choice had been stored too.
    EXPECT_EQ(s.allKeys().size(), 5);
    ExportDialog again(cv, true);
    EXPECT_TRUE(again.sel->isChecked()) << "with a selection it starts checked again";
}

TEST_F(OptionDialogs, PrintDefaultsStoredValuesAndRanges) {
    {
        // Nothing is stored and there is no selection, so this pins the built-in defaults and the
        // disabled selection box.
        PrintDialog d(cv, false);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print / PDF / Image"));
        EXPECT_EQ(d.kind->currentIndex(), 0);
        EXPECT_EQ(d.kind->itemText(1), QStringLiteral("PDF \u2014 full size 1:1, tiled pages (paper template)"));
        EXPECT_EQ(d.page->currentText(), QStringLiteral("Letter"));
        EXPECT_TRUE(d.land->isChecked());
        EXPECT_FALSE(d.colors->isChecked());
        EXPECT_TRUE(d.dims->isChecked());
        EXPECT_EQ(d.dpi->value(), 150);
        EXPECT_FALSE(d.sel->isEnabled());
        EXPECT_FALSE(d.sel->isChecked());
    }
    // The inputs are QVariant so that a row can hold a number, a numeric text or a damaged text
    // for the same key.
    struct Case {
        QVariant kind, page, land, dpi;
        int want_kind;
        QString want_page;
        bool want_land;
        int want_dpi;
    };
    // The first two rows clamp the resolution: 2000 becomes 1200 and 10 becomes 36. "2" is
    // accepted as kind 2, while the unknown page "B5" gives Letter. "2.5" is not a whole number,
    // so it gives the default 150 rather than 2 raised to 36. Kind 9 is outside the list and gives
    // 0, not the nearest entry.
    const Case cases[] = {
        {3, "A3", "false", 2000, 3, "A3", false, 1200},
        {"2", "B5", "True", 10, 2, "Letter", false, 36},
        // A damaged setting falls back to the default instead of making the dialog fail.
        {"abc", "Legal", "true", "2.5", 0, "Legal", true, 150},
        {9, "Tabloid", "true", 300, 0, "Tabloid", true, 300},
    };
    for (const Case& c : cases) {
        // All four keys are written on each pass, so no value from the previous row can reach this
        // dialog.
        put({{"pr_kind", c.kind}, {"pr_page", c.page}, {"pr_land", c.land}, {"pr_dpi", c.dpi}});
        PrintDialog d(cv, true);
        EXPECT_EQ(d.kind->currentIndex(), c.want_kind) << c.kind.toString().toStdString();
        EXPECT_EQ(d.page->currentText(), c.want_page);
        EXPECT_EQ(d.land->isChecked(), c.want_land);
        EXPECT_EQ(d.dpi->value(), c.want_dpi);
        EXPECT_TRUE(d.sel->isChecked());
    }
}

TEST_F(OptionDialogs, PrintSaveStoresTheShownValues) {
    // Above the range of the box, so the dialog opens showing 1200.
    put({{"pr_dpi", 5000}});
    PrintDialog d(cv, true);
    // The constant serves as an index into the combo box, so it must agree with the order of the
    // items; the check below expects it to be stored as 3.
    d.kind->setCurrentIndex(PNG_FILLED);
    d.page->setCurrentText(QStringLiteral("A4"));
    d.colors->setChecked(true);
    d.dims->setChecked(false);
    d.save();
    const QSettings s = store();
    EXPECT_EQ(s.value("pr_kind").toInt(), 3);
    EXPECT_EQ(s.value("pr_page").toString(), QStringLiteral("A4"));
    // Never touched in this test: save() also stores a widget that still shows its default.
    EXPECT_EQ(s.value("pr_land").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("pr_col").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("pr_dims").toString(), QStringLiteral("false"));
    EXPECT_EQ(s.value("pr_dpi").toInt(), 1200) << "the clamped value shown";
    EXPECT_FALSE(s.contains("pr_sel"));
}

}  // namespace
}  // namespace zorncad::commands::ui
