// The trophy dialog: the place lists it reads and stores, the awards laid out
// side by side and worked out beside the window, and its values in both units.
#include "zorncad/generators/signs/ui/trophy_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <chrono>

#include <nlohmann/json.hpp>

#include "support/first_preview.h"
#include "support/wait_until.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/signs/ui/sign_dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using TrophyDialogTest = SignDialogTest;

QStringList ticked(const TrophyDialog& d) {
    QStringList out;
    for (const TrophyDialog::PlaceRow& row : d.places)
        if (row.cb->isChecked()) out << row.code;
    return out;
}

TEST_F(TrophyDialogTest, PlaceListsReadAndStored) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        QStringList ticked;
    };
    for (const Case& c : {Case{nullptr, {"1st", "2nd", "3rd"}}, Case{"", {}}, Case{"GC,2nd", {"2nd", "GC"}},
                          Case{"1st, 2nd", {"1st"}},  // the blank belongs to the piece
                          Case{"1st,2nd,3rd,4th,5th,GC,RGC", {"1st", "2nd", "3rd", "4th", "5th", "GC", "RGC"}}}) {
        platform::Settings().clear();
        if (c.stored) store(QStringLiteral("tr_places"), QString::fromLatin1(c.stored));
        TrophyDialog d(cv, prompter);
        EXPECT_EQ(ticked(d), c.ticked) << (c.stored ? c.stored : "(none)");
        d.save();
        EXPECT_EQ(stored(QStringLiteral("tr_places")).toString(), c.ticked.join(QLatin1Char(',')));
    }
}

TEST_F(TrophyDialogTest, TitlesOfEveryPlaceAreStored) {
    TrophyDialog d(cv, prompter);
    ASSERT_EQ(d.places.size(), 7u);
    EXPECT_EQ(d.places[6].label->text(), QStringLiteral("RESERVE GRAND CHAMPION"));
    d.places[4].label->setText(QStringLiteral("HONORABLE MENTION"));  // unticked, still kept
    d.save();
    EXPECT_EQ(stored(QStringLiteral("tr_pl_5th")).toString(), QStringLiteral("HONORABLE MENTION"));
    EXPECT_EQ(stored(QStringLiteral("tr_pl_1st")).toString(), QStringLiteral("FIRST PLACE"));
}

TEST_F(TrophyDialogTest, AwardsSideBySideCountedInTheCaption) {
    store(QStringLiteral("tr_icon"), QStringLiteral("(none)"));
    store(QStringLiteral("tr_places"), QStringLiteral("GC,1st"));
    TrophyDialog d(cv, prompter);
    d.settle();
    ASSERT_FALSE(d.result.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("2 awards"));
    // W 10 and tab 4: the second award starts 11 to the right of the first.
    const geom::Box all = box_of(d.result);
    EXPECT_NEAR(all.x1 - all.x0, 21.0, 0.05);
    for (const geom::EntityPtr& e : d.result) EXPECT_EQ(e->layer, doc.current_layer);

    for (TrophyDialog::PlaceRow& row : d.places) row.cb->setChecked(false);
    d.settle();
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("0 awards"));
}

TEST_F(TrophyDialogTest, MakeAwardsTakesTheLastEdit) {
    store(QStringLiteral("tr_icon"), QStringLiteral("(none)"));
    store(QStringLiteral("tr_places"), QStringLiteral("1st,2nd"));
    TrophyDialog d(cv, prompter);
    d.settle();
    const geom::Box two = box_of(d.result);
    d.places[1].cb->setChecked(false);
    ASSERT_TRUE(d.timer->isActive());
    d.accept();
    const geom::Box one = box_of(d.result);
    EXPECT_LT(one.x1 - one.x0, two.x1 - two.x0 - 5.0);
}

// The lettering is fitted beside the window: OK waits for the awards of the
// newest fields, a change meanwhile gives one more computation, whose result
// is the one shown, OK pressed while it runs takes that newest result, and
// closing the dialog drops a result still to come.
TEST_F(TrophyDialogTest, TheAwardsOfTheNewestFieldsAreShownOnceWorkedOut) {
    store(QStringLiteral("tr_icon"), QStringLiteral("(none)"));
    store(QStringLiteral("tr_places"), QStringLiteral("1st"));
    const auto width = [](const TrophyDialog& d) { return box_of(d.result).x1 - box_of(d.result).x0; };
    {
        TrophyDialog d(cv, prompter);
        const QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        ASSERT_TRUE(d.busy());
        ::test_support::FirstPreview first(d, *ok, QStringLiteral("Working out the preview\u2026"));
        EXPECT_EQ(d.prev->note(), QStringLiteral("Working out the preview\u2026"));
        // The timer's turn, without waiting for it: the opening computation still runs.
        d.places[1].cb->setChecked(true);
        EXPECT_FALSE(ok->isEnabled()) << "OK waits for the awards of the ticked places";
        d.timer->stop();
        d.refresh();
        ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
        EXPECT_EQ(first.shown, 1) << "the award of the opening fields is dropped";
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(d.prev->info, QStringLiteral("2 awards"));
        EXPECT_EQ(d.prev->note(), QString());
        EXPECT_EQ(d.info->text(), QString());
        EXPECT_NEAR(width(d), 21.0, 0.05);

        d.places[1].cb->setChecked(false);
        d.timer->stop();
        d.refresh();
        d.reject();
        EXPECT_FALSE(d.busy()) << "dropped at once";
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(
            static_cast<int>(std::chrono::milliseconds(test_support::HANG_GUARD).count())));
        QCoreApplication::processEvents();
        EXPECT_EQ(first.shown, 1);
        EXPECT_NEAR(width(d), 21.0, 0.05);
    }
    TrophyDialog d(cv, prompter);
    d.places[2].cb->setChecked(true);  // while the opening award is worked out
    d.accept();
    EXPECT_EQ(d.prev->info, QStringLiteral("2 awards"));
    EXPECT_NEAR(width(d), 21.0, 0.05);
}

TEST_F(TrophyDialogTest, StoredInchesSurviveAMillimetreDrawing) {
    store(QStringLiteral("tr_thk"), QStringLiteral("thick"));  // damaged: the default stands in
    use_unit("mm");
    TrophyDialog d(cv, prompter);
    EXPECT_NEAR(d.W->value(), 254.0, 1e-9);
    EXPECT_NEAR(d.thk->value(), 3.4163, 1e-9);
    d.save();
    struct Case {
        const char* key;
        double inches;
    };
    for (const Case& c :
         {Case{"tr_w", 10}, Case{"tr_h", 12}, Case{"tr_tw", 4}, Case{"tr_thk", 3.4163 / 25.4}, Case{"tr_bw", 0.17}})
        EXPECT_NEAR(stored_number(c.key), c.inches, 1e-9) << c.key;
}

TEST_F(TrophyDialogTest, BrowseSampleIsTheEventOrFirstPlace) {
    TrophyDialog d(cv, prompter);
    d.event->clear();
    prompter.expect(test_support::Ask::FontFamily);
    d.browse();
    ASSERT_EQ(prompter.fonts_asked.size(), 1u);
    EXPECT_EQ(prompter.fonts_asked[0].first, QStringLiteral("FIRST PLACE"));
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
