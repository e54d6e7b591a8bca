// The backer dialog: the plate beside the top layer with matching rivets, its
// values in both units, the layer name, and "Make backer" taking the last edit.
#include "zorncad/generators/signs/ui/backer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include "support/first_preview.h"
#include "support/wait_until.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using test_support::rect_size;

using BackerDialogTest = test_support::DialogTest;

TEST_F(BackerDialogTest, PlateBesideTheTopWithMatchingRivets) {
    BackerDialog d(cv, {rect_size(0, 0, 12, 5)});
    d.settle();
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
    d.settle();
    EXPECT_TRUE(d.top_holes.empty());
    EXPECT_TRUE(d.info->text().endsWith(QStringLiteral("   0 rivets"))) << d.info->text().toStdString();
}

TEST_F(BackerDialogTest, StoredInchesSurviveAMillimetreDrawing) {
    store(QStringLiteral("bk_corner"), QStringLiteral("chamfer"));
    store(QStringLiteral("bk_rweb"), QStringLiteral("thin"));  // damaged: the default stands in
    use_unit("mm");
    BackerDialog d(cv, {rect_size(0, 0, 12, 5)});
    d.settle();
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
    BackerDialog d(cv, {rect_size(0, 0, 12, 5)});
    d.border->setValue(2.0);
    ASSERT_TRUE(d.timer->isActive());
    d.accept();
    const geom::Box outline = box_of({d.backer.front()});
    EXPECT_NEAR(outline.x1 - outline.x0, 16.0, 1e-6);
}

// The plate is worked out beside the window: OK waits for the plate of the
// newest fields, a change meanwhile gives one more computation, whose result
// is the one shown, and closing the dialog drops a result still to come.
TEST_F(BackerDialogTest, ThePlateOfTheNewestFieldsIsShownOnceWorkedOut) {
    BackerDialog d(cv, {rect_size(0, 0, 12, 5)});
    const QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(d.busy());
    ::test_support::FirstPreview first(d, *ok, QStringLiteral("Working out the preview\u2026"));
    // The timer's turn, without waiting for it: the opening computation still runs.
    const auto border = [&](double inches) {
        d.border->setValue(inches);
        EXPECT_FALSE(ok->isEnabled()) << "OK waits for the plate of " << inches;
        d.timer->stop();
        d.refresh();
    };
    border(2.0);
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_EQ(first.shown, 1) << "the plate of the opening fields is dropped";
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_NEAR(box_of({d.backer.front()}).x1 - box_of({d.backer.front()}).x0, 16.0, 1e-6);
    EXPECT_TRUE(d.info->text().startsWith(QStringLiteral("Backer 16.0000 x 9.0000 in"))) << d.info->text().toStdString();

    border(1.0);
    d.reject();
    EXPECT_FALSE(d.busy()) << "dropped at once";
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(static_cast<int>(std::chrono::milliseconds(test_support::HANG_GUARD).count())));
    QCoreApplication::processEvents();
    EXPECT_EQ(first.shown, 1);
    EXPECT_NEAR(box_of({d.backer.front()}).x1 - box_of({d.backer.front()}).x0, 16.0, 1e-6);
}

TEST_F(BackerDialogTest, OpenTopLayerGivesNothing) {
    BackerDialog d(cv,
                   {std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {4, 0}}, std::nullopt, false, "CUT")});
    d.settle();
    EXPECT_TRUE(d.backer.empty());
    EXPECT_EQ(d.info->text(), QString());
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
