// The address sign dialog: the rows and standard size of each style, the
// summary line, a blank number, and its values in both units.
#include "zorncad/generators/signs/ui/address_sign_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/signs/ui/sign_dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using AddressSignDialogTest = SignDialogTest;

TEST_F(AddressSignDialogTest, EachStyleFitsItsRowsAndStandardSize) {
    struct Case {
        const char* style;
        bool tab, stake, plate, holes;
        double w, h;
    };
    AddressSignDialog d(cv, prompter);
    for (const Case& c : {Case{"Numbers on a bar", false, false, false, false, 16, 6},
                          Case{"Mailbox topper", true, false, true, false, 18, 6},
                          Case{"Yard stake sign", false, true, true, false, 16, 8},
                          Case{"Vertical address plaque", false, false, true, true, 6, 18},
                          Case{"Mailbox side plates (pair)", false, false, true, true, 15, 5},
                          Case{"Address plaque", false, false, true, true, 18, 8}}) {
        d.kind->setCurrentText(QString::fromLatin1(c.style));
        EXPECT_EQ(!d.r_tab.first->isHidden(), c.tab) << c.style;
        EXPECT_EQ(!d.r_tab.second->isHidden(), c.tab) << c.style;
        EXPECT_EQ(!d.r_stake.second->isHidden(), c.stake) << c.style;
        for (QWidget* w : std::initializer_list<QWidget*>{d.shape, d.radius, d.border, d.bridge, d.street, d.name})
            EXPECT_EQ(w->isEnabled(), c.plate) << c.style;
        EXPECT_EQ(d.holes->isEnabled(), c.holes) << c.style;
        EXPECT_TRUE(d.hole_d->isEnabled()) << c.style;
        EXPECT_DOUBLE_EQ(d.W->value(), c.w) << c.style;
        EXPECT_DOUBLE_EQ(d.H->value(), c.h) << c.style;
    }
}

TEST_F(AddressSignDialogTest, OpeningKeepsTheStoredSizeAndStdSizeConverts) {
    store(QStringLiteral("ad_kind"), QStringLiteral("Mailbox topper"));
    store(QStringLiteral("ad_w"), 20.0);
    use_unit("mm");
    AddressSignDialog d(cv, prompter);
    EXPECT_FALSE(d.r_tab.first->isHidden());
    EXPECT_NEAR(d.W->value(), 508.0, 1e-9);
    d.kind->setCurrentText(QStringLiteral("Address plaque"));
    EXPECT_NEAR(d.W->value(), 457.2, 1e-9);
    EXPECT_NEAR(d.H->value(), 203.2, 1e-9);
}

TEST_F(AddressSignDialogTest, StoredInchesSurviveAMillimetreDrawing) {
    use_unit("mm");
    AddressSignDialog d(cv, prompter);
    EXPECT_NEAR(d.hole_d->value(), 6.35, 1e-9);
    EXPECT_NEAR(d.tab_w->value(), 152.4, 1e-9);
    EXPECT_NEAR(d.stake_len->value(), 355.6, 1e-9);
    d.save();
    struct Case {
        const char* key;
        double inches;
    };
    for (const Case& c :
         {Case{"ad_w", 18}, Case{"ad_h", 8}, Case{"ad_r", 0.75}, Case{"ad_hd", 0.25}, Case{"ad_bw", 0.17},
          Case{"ad_tw", 6}, Case{"ad_th", 2}, Case{"ad_sl", 14}, Case{"ad_sw", 0.75}})
        EXPECT_NEAR(stored_number(c.key), c.inches, 1e-9) << c.key;
    EXPECT_EQ(stored(QStringLiteral("ad_border")).toString(), QStringLiteral("true"));
}

TEST_F(AddressSignDialogTest, SummaryAndBlankNumber) {
    AddressSignDialog d(cv, prompter);
    d.refresh();
    ASSERT_FALSE(d.result.empty());
    const QString summary = d.info->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Overall 18.0000 x 8.0000 in   \u2022   "))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral(" cuts   \u2022   1 piece"))) << summary.toStdString();
    EXPECT_EQ(d.prev->info, QStringLiteral("Address plaque"));

    d.number->setText(QStringLiteral("   "));
    d.refresh();
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("Type the house number"));
}

TEST_F(AddressSignDialogTest, MakeItTakesTheLastEdit) {
    AddressSignDialog d(cv, prompter);
    d.refresh();
    d.number->clear();
    ASSERT_TRUE(d.timer->isActive());
    d.accept();
    EXPECT_TRUE(d.result.empty());
}

TEST_F(AddressSignDialogTest, BrowseSampleIsTheNumberOr1234) {
    AddressSignDialog d(cv, prompter);
    prompter.expect(test_support::Ask::FontFamily, 2);
    d.number->setText(QStringLiteral("77"));
    d.browse();
    d.number->clear();
    d.browse();
    ASSERT_EQ(prompter.fonts_asked.size(), 2u);
    EXPECT_EQ(prompter.fonts_asked[0].first, QStringLiteral("77"));
    EXPECT_EQ(prompter.fonts_asked[1].first, QStringLiteral("1234"));
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
