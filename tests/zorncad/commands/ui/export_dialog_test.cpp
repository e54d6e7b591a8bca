// The DXF export option dialog: what it shows from the settings store and the
// selection, and what save() stores.
#include "zorncad/commands/ui/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <gtest/gtest.h>

#include <map>

#include "zorncad/canvas/canvas.h"

namespace zorncad::commands::ui {
namespace {

// Drives the export dialog through the settings store in both directions: values put there before
// a dialog is built must show in its widgets, and save() must write the widgets' state back. Each
// call here opens another QSettings on the same name pair, and such objects share their data
// within a process, so a write through one is visible to the next. The fixture clears that store
// before each test, which the default checks and the final count of keys depend on.
QSettings store() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")); }

class ExportDialogTest : public testing::Test {
protected:
    void SetUp() override { store().clear(); }
    document::Document doc;
    // Declared after doc because it is built on it: members are constructed in this order and
    // destroyed in reverse.
    canvas::Canvas cv{doc};
};

TEST_F(ExportDialogTest, ExportDefaultsFollowTheDrawingUnitAndStoredChoicesWin) {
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
    // "R2027" is not among the versions, "True" differs from "true" only in case, and exp_sides is
    // a number.
    for (const auto& [key, value] : std::map<QString, QVariant>{
             {"exp_units", "in"}, {"exp_ver", "R2027"}, {"exp_fit", "True"}, {"exp_explode", "true"}, {"exp_sides", 1}})
        store().setValue(key, value);
    // The drawing is still in mm, so "in" can only come from the store.
    ExportDialog d(cv, true);
    EXPECT_EQ(d.units->currentText(), QStringLiteral("in")) << "the stored unit wins over the drawing's";
    EXPECT_EQ(d.ver->currentText(), QStringLiteral("R2000")) << "an unknown version leaves the first item";
    EXPECT_FALSE(d.fit->isChecked()) << "only the exact text true is on";
    EXPECT_TRUE(d.explode->isChecked());
    EXPECT_FALSE(d.sides->isChecked()) << "a number is not the text true";
    EXPECT_TRUE(d.sel->isEnabled());
    EXPECT_TRUE(d.sel->isChecked());
}

TEST_F(ExportDialogTest, ExportSaveStoresEverythingButTheSelectionChoice) {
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
    EXPECT_EQ(s.allKeys().size(), 5);
    // The box was unchecked when d was saved, so this state comes from the constructor argument.
    ExportDialog again(cv, true);
    EXPECT_TRUE(again.sel->isChecked()) << "with a selection it starts checked again";
}

}  // namespace
}  // namespace zorncad::commands::ui
