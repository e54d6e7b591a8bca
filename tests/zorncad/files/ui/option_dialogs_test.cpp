// The print option dialog: what it shows from the settings store and the
// selection, and what save() stores.
#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <map>

#include "zorncad/canvas/canvas.h"
#include "zorncad/files/ui/print_dialog.h"

namespace zorncad::files::ui {
namespace {

using dialogs::PNG_FILLED;

// QSettings cannot be copied, so returning it by value relies on C++17 building the object
// directly in the caller.
QSettings store() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")); }

class OptionDialogs : public testing::Test {
protected:
    // Stored settings outlive a test, so each one starts by clearing the store; otherwise the
    // values put or saved by one would turn up as another's defaults.
    void SetUp() override {
        auto s = QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel"));
        s.clear();
    }
    // Must run before the dialog is constructed, because the tests expect the stored values to
    // show as soon as it exists.
    void put(const std::map<QString, QVariant>& values) {
        QSettings s(QStringLiteral("Halvane"), QStringLiteral("Mendrel"));
        for (const auto& [k, v] : values) s.setValue(k, v);
    }
    // Declared before the canvas, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    document::Document doc;
    canvas::Canvas cv{doc};
};

TEST_F(OptionDialogs, PrintDefaultsStoredValuesAndRanges) {
    {
        // With the store empty, these are the built-in defaults. The second argument is false
        // here, which leaves the selection box disabled and unchecked; the cases below pass true
        // and find it checked.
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
    struct Case {
        QVariant kind, page, land, dpi;
        int want_kind;
        QString want_page;
        bool want_land;
        int want_dpi;
    };
    // Numbers may be stored as text: "2" selects kind 2. A resolution outside the range is
    // clamped, 2000 to 1200 and 10 to 36, whereas the unreadable "2.5" gives the default 150. An
    // unknown page becomes Letter, kind 9 becomes 0, and "True" with a capital does not count as
    // true.
    const Case cases[] = {
        {3, "A3", "false", 2000, 3, "A3", false, 1200},
        {"2", "B5", "True", 10, 2, "Letter", false, 36},
        // A damaged setting falls back to the default instead of making the dialog fail.
        {"abc", "Legal", "true", "2.5", 0, "Legal", true, 150},
        {9, "Tabloid", "true", 300, 0, "Tabloid", true, 300},
    };
    for (const Case& c : cases) {
        put({{"pr_kind", c.kind}, {"pr_page", c.page}, {"pr_land", c.land}, {"pr_dpi", c.dpi}});
        PrintDialog d(cv, true);
        EXPECT_EQ(d.kind->currentIndex(), c.want_kind) << c.kind.toString().toStdString();
        EXPECT_EQ(d.page->currentText(), c.want_page);
        EXPECT_EQ(d.land->isChecked(), c.want_land);
        EXPECT_EQ(d.dpi->value(), c.want_dpi);
        EXPECT_TRUE(d.sel->isChecked());
    }
}

// The stored 5000 is already clamped to 1200 when the dialog opens, and save() writes that back.
// Landscape is never touched, so its default is stored too, while the selection box leaves no key.
TEST_F(OptionDialogs, PrintSaveStoresTheShownValues) {
    put({{"pr_dpi", 5000}});
    PrintDialog d(cv, true);
    d.kind->setCurrentIndex(PNG_FILLED);
    d.page->setCurrentText(QStringLiteral("A4"));
    d.colors->setChecked(true);
    d.dims->setChecked(false);
    d.save();
    const QSettings s = store();
    EXPECT_EQ(s.value("pr_kind").toInt(), 3);
    EXPECT_EQ(s.value("pr_page").toString(), QStringLiteral("A4"));
    EXPECT_EQ(s.value("pr_land").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("pr_col").toString(), QStringLiteral("true"));
    EXPECT_EQ(s.value("pr_dims").toString(), QStringLiteral("false"));
    EXPECT_EQ(s.value("pr_dpi").toInt(), 1200) << "the clamped value shown";
    EXPECT_FALSE(s.contains("pr_sel"));
}

}  // namespace
}  // namespace zorncad::files::ui
