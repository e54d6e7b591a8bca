// The part generator dialog: what each tab builds and says, the washer sizes,
// the remembered values, and that "Insert" places what was last typed.
#include "zorncad/generators/parts/ui/generator_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTimer>

#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::parts::ui {
namespace {

// The fixture gets at a dialog's number fields by key. Both helpers cast what field() returns
// without a check, so length() must be given the key of a decimal field such as "w_od" and whole()
// the key of an integer field such as "g_teeth"; a key of the other kind would compile and then
// misbehave.
class GeneratorDialogTest : public test_support::DialogTest {
protected:
    static QDoubleSpinBox* length(const GeneratorDialog& d, const char* key) {
        return static_cast<QDoubleSpinBox*>(d.field(QString::fromLatin1(key)));
    }
    static QSpinBox* whole(const GeneratorDialog& d, const char* key) {
        return static_cast<QSpinBox*>(d.field(QString::fromLatin1(key)));
    }
};

// Construction alone must run the first build: no refresh() is called before the captions are
// read. The preview also has to hold as many entities as the result, so that what is seen is what
// would be placed.
TEST_F(GeneratorDialogTest, EachTabBuildsWithItsCaption) {
    struct Case {
        const char* unit;
        int tab;
        const char* caption;
    };
    // The gear starts with 24 teeth at 8 per inch, so PD is 24 / 8 = 3 and OD is (24 + 2) / 8 =
    // 3.25. In millimetres the same figures are multiplied by 25.4 and shown with three decimals
    // instead of four.
    const std::vector<Case> cases = {
        {"in", 0, "PD 3.0000   OD 3.2500"},
        {"mm", 0, "PD 76.200   OD 82.550"},
        {"in", 2, "OD 6.0000"},
        {"in", 3, "5 panels"},
        {"in", 4, "4 washers  OD 1.3750  hole 0.5625"},
    };
    for (const Case& c : cases) {
        use_unit(c.unit);
        GeneratorDialog d(cv, nullptr, c.tab);
        EXPECT_EQ(d.tabs->currentIndex(), c.tab);
        EXPECT_EQ(d.prev->info, QString::fromLatin1(c.caption)) << c.unit << " tab " << c.tab;
        EXPECT_FALSE(d.result.empty()) << c.tab;
        EXPECT_EQ(d.prev->ents.size(), d.result.size());
    }
    GeneratorDialog sprocket(cv, nullptr, 1);
    EXPECT_TRUE(sprocket.prev->info.startsWith(QStringLiteral("#40  PD "))) << sprocket.prev->info.toStdString();
}

// After each change refresh() rebuilds at once; without it the caption would stay old until the
// timer fires. A plain lid makes the five panels six. With the screw-on lid the walls are cut
// shorter, so that walls and lid together still reach 4.0000.
TEST_F(GeneratorDialogTest, BoxLidsAndWasherCountInTheCaption) {
    GeneratorDialog d(cv, nullptr, 3);
    d.lid->setCurrentIndex(1);
    d.refresh();
    EXPECT_EQ(d.prev->info, QStringLiteral("6 panels"));
    d.lid->setCurrentIndex(2);
    d.refresh();
    EXPECT_EQ(d.box_info->text(), QStringLiteral("Walls 3.8655 tall + lid = 4.0000 overall"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Box \\+ screw-on lid: (\\d+) screws, (\\d+) blocks, locator plate$"))
            .match(d.prev->info);
    ASSERT_TRUE(m.hasMatch()) << d.prev->info.toStdString();
    EXPECT_EQ(m.captured(2).toInt(), 2 * m.captured(1).toInt());  // two blocks stacked per screw
    d.locator->setChecked(false);
    d.refresh();
    EXPECT_FALSE(d.prev->info.contains(QStringLiteral("locator")));
    // Going back to no lid must also clear the height line, or it would go on describing a lid
    // that is gone.
    d.lid->setCurrentIndex(0);
    d.refresh();
    EXPECT_EQ(d.box_info->text(), QString());

    // A single washer takes the singular in the caption.
    d.tabs->setCurrentIndex(4);
    whole(d, "w_count")->setValue(1);
    d.refresh();
    EXPECT_EQ(d.prev->info, QStringLiteral("1 washer  OD 1.3750  hole 0.5625"));
}

TEST_F(GeneratorDialogTest, FailedBuildLeavesNothingToPlace) {
    GeneratorDialog d(cv, nullptr, 4);
    // A hole equal to the outside diameter is already enough to fail the build. The constructor
    // had built good washers before this, so the empty result shows that a failure clears the
    // earlier one.
    length(d, "w_id")->setValue(length(d, "w_od")->value());
    d.refresh();
    EXPECT_TRUE(d.result.empty());
    EXPECT_TRUE(d.prev->ents.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("Check the numbers: hole is bigger than the washer"));

    // A damaged kerf setting spoils the washers only.
    store(QStringLiteral("kerf"), QStringLiteral("wide"));
    GeneratorDialog washers(cv, nullptr, 4);
    EXPECT_TRUE(washers.result.empty());
    EXPECT_TRUE(washers.prev->info.startsWith(QStringLiteral("Check the numbers: ")));
    // The same dialog recovers when it moves to the gear tab: the failure belongs to the build of
    // one tab and does not stick.
    washers.tabs->setCurrentIndex(0);
    washers.refresh();
    EXPECT_FALSE(washers.result.empty());
}

// An edit only starts the timer, so result and caption lag behind the fields until it fires.
// accept() has to do the waiting build itself and stop the timer, or the 24-tooth gear would be
// placed after 30 was typed. The new caption follows from 30 / 8 = 3.75 and 32 / 8 = 4.
TEST_F(GeneratorDialogTest, AcceptRunsThePendingRebuild) {
    GeneratorDialog d(cv);
    whole(d, "g_teeth")->setValue(30);
    ASSERT_TRUE(d.timer->isActive());
    EXPECT_EQ(d.prev->info, QStringLiteral("PD 3.0000   OD 3.2500"));  // still the 24 teeth
    d.accept();
    EXPECT_FALSE(d.timer->isActive());
    EXPECT_EQ(d.prev->info, QStringLiteral("PD 3.7500   OD 4.0000"));
    GeneratorDialog fresh(cv);
    whole(fresh, "g_teeth")->setValue(30);
    fresh.refresh();
    EXPECT_EQ(d.result.size(), fresh.result.size());
}

TEST_F(GeneratorDialogTest, StoredValuesAreHeldInRangeOrFallBack) {
    struct Case {
        const char* key;
        QVariant stored;
        double shown;
    };
    // Numbers outside the range move to its nearest end: 500 teeth become 400, 3 become 6 and a
    // count of "-3" becomes 1. Text that is no finite number, such as "many" or "inf", gives the
    // field's default instead.
    const std::vector<Case> cases = {
        {"gen_g_teeth", 500, 400},  {"gen_g_teeth", 3, 6},      {"gen_g_teeth", "many", 24},
        {"gen_g_bore", "nan", 0.5}, {"gen_g_bore", "1/2", 0.5}, {"gen_g_pa", "inf", 20},
        {"gen_g_kw", 0.25, 0.25},   {"gen_w_count", "-3", 1},   {"gen_w_count", "4.5", 4},
    };
    for (const Case& c : cases) {
        // Each case starts from empty settings, so a value stored by the one before cannot leak
        // in.
        platform::Settings().clear();
        store(QString::fromLatin1(c.key), c.stored);
        GeneratorDialog d(cv);
        // mid(4) drops the "gen_" prefix: the setting "gen_g_teeth" belongs to the field
        // "g_teeth".
        EXPECT_DOUBLE_EQ(d.v(QString::fromLatin1(c.key).mid(4)), c.shown)
            << c.key << " = " << c.stored.toString().toStdString();
    }
    struct Choice {
        const char* key;
        const char* stored;
        QString lid, chain;
    };
    // The lid setting is read as "true", "false" or "screw". An unknown chain such as "45" selects
    // "25", not the "40" shown when nothing is stored.
    for (const Choice& c : {Choice{"gen_lid", "true", "Finger-jointed lid", "40"},
                            Choice{"gen_lid", "screw", "Screw-on lid (no bending)", "40"},
                            Choice{"gen_lid", "false", "No lid (open top)", "40"},
                            Choice{"gen_chain", "45", "No lid (open top)", "25"}}) {
        platform::Settings().clear();
        store(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        GeneratorDialog d(cv);
        EXPECT_EQ(d.lid->currentText(), c.lid) << c.stored;
        EXPECT_EQ(d.chain->currentText(), c.chain) << c.stored;
    }
}

TEST_F(GeneratorDialogTest, WasherTypesFillTheBoltSizes) {
    GeneratorDialog d(cv, nullptr, 4);
    EXPECT_EQ(d.w_type->currentText(), QStringLiteral("USS flat"));
    EXPECT_FALSE(d.w_square->isChecked());
    // Choosing a type refills the bolt list, selects a size and writes that size's hole and
    // outside diameter into the fields.
    d.w_type->setCurrentText(QStringLiteral("Square plate"));
    QStringList sizes;
    for (int i = 0; i < d.w_bolt->count(); ++i) sizes << d.w_bolt->itemText(i);
    EXPECT_EQ(sizes, (QStringList{"1/2\"", "5/8\"", "3/4\"", "7/8\"", "1\""}));
    EXPECT_EQ(d.w_bolt->currentText(), QStringLiteral("1/2\""));
    EXPECT_DOUBLE_EQ(d.v(QStringLiteral("w_id")), 0.5625);
    EXPECT_DOUBLE_EQ(d.v(QStringLiteral("w_od")), 2.0);
    EXPECT_TRUE(d.w_square->isChecked());
    // Choosing the square type ticks the square box, but leaving that type does not clear it
    // again.
    d.w_type->setCurrentText(QStringLiteral("USS flat"));
    EXPECT_TRUE(d.w_square->isChecked());

    // Custom has no table of sizes, so the bolt list is emptied and disabled.
    d.w_type->setCurrentText(QStringLiteral("Custom"));
    EXPECT_EQ(d.w_bolt->count(), 0);
    EXPECT_FALSE(d.w_bolt->isEnabled());
    EXPECT_TRUE(d.timer->isActive());

    use_unit("mm");
    GeneratorDialog mm(cv, nullptr, 4);
    // The detour over 3/4" makes the return to 1/2" a real change; a combo box sends no change
    // signal when its current text is set again. The table's inches must arrive converted: 0.5625
    // x 25.4 = 14.2875 and 1.375 x 25.4 = 34.925.
    mm.w_bolt->setCurrentText(QStringLiteral("3/4\""));
    mm.w_bolt->setCurrentText(QStringLiteral("1/2\""));
    EXPECT_NEAR(length(mm, "w_id")->value(), 14.2875, 1e-9);
    EXPECT_NEAR(length(mm, "w_od")->value(), 34.925, 1e-9);
    mm.save();
    EXPECT_NEAR(stored(QStringLiteral("gen_w_id")).toDouble(), 0.5625, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("gen_wbolt")).toString(), QStringLiteral("1/2\""));
}

TEST_F(GeneratorDialogTest, SaveStoresEveryValueInInches) {
    use_unit("mm");
    GeneratorDialog d(cv, nullptr, 3);
    // Limits are converted along with values: a minimum of 0.05 in reads 1.27 and the 0.201 in
    // screw reads 5.1054.
    EXPECT_NEAR(length(d, "b_screw")->minimum(), 1.27, 1e-9);
    EXPECT_NEAR(length(d, "b_screw")->value(), 5.1054, 1e-9);
    // The gear's pitch counts teeth per inch and is no length, so it reads 8 in a millimetre
    // drawing too.
    EXPECT_EQ(d.v(QStringLiteral("g_dp")), 8.0);
    length(d, "g_bore")->setValue(25.4);
    d.lid->setCurrentIndex(2);
    // Typing stores nothing; settings are written by save(), which covers the gear fields even
    // though the box tab is open.
    EXPECT_FALSE(stored(QStringLiteral("gen_g_bore")).isValid());
    d.save();
    EXPECT_NEAR(stored(QStringLiteral("gen_g_bore")).toDouble(), 1.0, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("gen_lid")).toString(), QStringLiteral("screw"));
    EXPECT_EQ(stored(QStringLiteral("gen_locator")).toString(), QStringLiteral("true"));
    EXPECT_EQ(stored(QStringLiteral("gen_g_teeth")).toInt(), 24);

    // Reading back in the other unit shows why inches are stored: 25.4 typed in millimetres
    // returns as 1.0.
    use_unit("in");
    GeneratorDialog again(cv);
    EXPECT_NEAR(length(again, "g_bore")->value(), 1.0, 1e-9);
    EXPECT_EQ(again.lid->currentIndex(), 2);
}

}  // namespace
}  // namespace zorncad::generators::parts::ui
