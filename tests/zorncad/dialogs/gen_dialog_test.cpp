// The form-driven generator dialog: the widget of each field kind, values
// remembered and read back (in inches), the debounced live preview, rows
// shown and hidden, and the Browse buttons asking through the prompter.
#include "zorncad/dialogs/gen_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFontComboBox>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "support/fake_prompter.h"
#include "support/first_preview.h"
#include "support/wait_until.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"

namespace zorncad::dialogs {
namespace {

using test_support::Ask;

// The built-in motifs the art pickers here offer.
const QStringList MOTIFS = {QStringLiteral("Pine tree"), QStringLiteral("Deer head"), QStringLiteral("Star")};

FormSpec every_kind() {
    return {QStringLiteral("Every kind"),
            QStringLiteral("t"),
            QStringLiteral("Make it"),
            {
                len_field(QStringLiteral("w"), QStringLiteral("Width"), 0.75, 0.5, 10),
                len_field(QStringLiteral("wide"), QStringLiteral("Any width"), 1.0),
                float_field(QStringLiteral("g"), QStringLiteral("Gamma"), 1.5, 0.3, 3.0, 0.2),
                int_field(QStringLiteral("n"), QStringLiteral("Count"), 7, 1, 50),
                text_field(QStringLiteral("label"), QStringLiteral("Label"), QStringLiteral("AB")),
                choice_field(QStringLiteral("shape"), QStringLiteral("Shape"), QStringLiteral("Oval"),
                             {QStringLiteral("Box"), QStringLiteral("Oval")}),
                bool_field(QStringLiteral("holes"), QStringLiteral("Holes"), true),
                font_field(QStringLiteral("font"), QStringLiteral("Font"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("Bold")),
                file_field(QStringLiteral("photo"), QStringLiteral("Photo"), QString()),
                art_field(QStringLiteral("art"), QStringLiteral("Art"), MOTIFS),
            }};
}

// One w by n rectangle, captioned with the label.
Built rectangle_of(const FormValues& v) {
    const double w = v.number(QStringLiteral("w"));
    const double h = v.whole(QStringLiteral("n"));
    const auto outline =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {w, 0}, {w, h}, {0, h}}, std::nullopt, true, "CUT");
    return {{outline}, v.text(QStringLiteral("label"))};
}

// A generator of one w by n rectangle that counts its builds, can be made to
// fail, and hides the count while the shape is a box.
class Probe : public GenDialog {
public:
    Probe(canvas::Canvas& cv, Prompter& asks) : GenDialog(cv, every_kind(), nullptr, &asks) { open_form(); }

    int builds = 0;
    bool fail = false;
    FormValues last;

protected:
    std::optional<std::set<QString>> visible_keys(const FormValues& v) const override {
        std::set<QString> keys = v.keys();
        if (v.text(QStringLiteral("shape")) == QStringLiteral("Box")) keys.erase(QStringLiteral("n"));
        return keys;
    }
    Built build(const FormValues& v) override {
        ++builds;
        last = v;
        if (fail) throw base::ValueError("The border leaves no room for the picture.");
        return rectangle_of(v);
    }
};

// The same rectangle built on a worker, failing for a count of 13; it counts
// the builds that ran on the GUI thread.
class OnWorker : public GenDialog {
public:
    OnWorker(canvas::Canvas& cv, Prompter& asks) : GenDialog(cv, every_kind(), nullptr, &asks) { open_form(); }

    std::atomic<int> on_gui{0};

protected:
    WorkerBuild worker_build(const FormValues& v) override {
        return [this, v] {
            if (QThread::currentThread() == qApp->thread()) ++on_gui;
            if (v.whole(QStringLiteral("n")) == 13) throw base::ValueError("Thirteen is unlucky.");
            Built made = rectangle_of(v);
            return WorkerBuilt{made.ents, [info = made.info] { return info; }};
        };
    }
};

class GenDialogTest : public test_support::DialogTest {
protected:
    template <class W>
    static W* field(const GenDialog& d, const char* key) {
        return static_cast<W*>(d.w.at(QString::fromLatin1(key)));
    }
    // Runs the event loop until the preview timer has fired and rebuilt.
    static void wait_for_rebuild(GenDialog& d) {
        ASSERT_TRUE(d.timer->isActive());
        QEventLoop loop;
        QObject::connect(d.timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer::singleShot(test_support::HANG_GUARD, &loop, &QEventLoop::quit);
        loop.exec();
    }

    test_support::FakePrompter asks;
};

TEST_F(GenDialogTest, FieldsStartAtTheirDefaultsInTheDisplayUnit) {
    struct Case {
        const char* unit;
        double w, w_lo, w_hi, wide_hi, step;
        const char* suffix;
    };
    const std::vector<Case> cases = {
        {"in", 0.75, 0.5, 10, 1000, 0.0625, " in"},
        {"mm", 19.05, 12.7, 254, 25400, 1.0, " mm"},
    };
    for (const Case& c : cases) {
        use_unit(c.unit);
        Probe d(cv, asks);
        const auto* w = field<QDoubleSpinBox>(d, "w");
        EXPECT_NEAR(w->value(), c.w, 1e-9) << c.unit;
        EXPECT_NEAR(w->minimum(), c.w_lo, 1e-9);
        EXPECT_NEAR(w->maximum(), c.w_hi, 1e-9);
        EXPECT_NEAR(field<QDoubleSpinBox>(d, "wide")->maximum(), c.wide_hi, 1e-9);
        EXPECT_EQ(w->singleStep(), c.step);
        EXPECT_EQ(w->decimals(), 4);
        EXPECT_EQ(w->suffix(), QString::fromLatin1(c.suffix));
        EXPECT_NEAR(d.values().number(QStringLiteral("w")), 0.75, 1e-9) << "values are inches";
    }
    Probe d(cv, asks);
    const auto* g = field<QDoubleSpinBox>(d, "g");
    EXPECT_EQ(g->decimals(), 3);
    EXPECT_DOUBLE_EQ(g->singleStep(), 0.2);
    EXPECT_EQ(g->suffix(), QString());
    EXPECT_EQ(field<QSpinBox>(d, "n")->maximum(), 50);
    EXPECT_EQ(field<QComboBox>(d, "shape")->currentText(), QStringLiteral("Oval"));
    EXPECT_TRUE(field<QCheckBox>(d, "holes")->isChecked());
    EXPECT_EQ(field<QCheckBox>(d, "holes")->text(), QStringLiteral("Holes"));
    EXPECT_EQ(d.path_edit(QStringLiteral("photo"))->text(), QString());
    EXPECT_EQ(d.font_boxes(QStringLiteral("font")).second->currentText(), QStringLiteral("Bold"));
    EXPECT_EQ(d.values().art(QStringLiteral("art")), std::nullopt);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Every kind"));
    EXPECT_EQ(d.buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Make it"));
    EXPECT_EQ(d.form->rowCount(), 10);
}

TEST_F(GenDialogTest, RememberedValuesComeBackAndDamagedOnesGiveTheDefault) {
    use_unit("mm");
    store(QStringLiteral("t_w"), 2.0);
    store(QStringLiteral("t_wide"), QStringLiteral("wide"));  // damaged: the default
    store(QStringLiteral("t_g"), QStringLiteral("nan"));      // damaged: the default
    store(QStringLiteral("t_n"), QStringLiteral("3.5"));      // no whole number: the default
    store(QStringLiteral("t_label"), QStringLiteral(" X "));
    store(QStringLiteral("t_shape"), QStringLiteral("Star"));  // no longer a choice: the first one
    store(QStringLiteral("t_holes"), QStringLiteral("yes"));   // anything but "true" is off
    store(QStringLiteral("t_photo"), QStringLiteral("/tmp/a.png"));
    store(QStringLiteral("t_art"), QStringLiteral("Deer head"));
    Probe d(cv, asks);
    const FormValues v = d.values();
    EXPECT_NEAR(field<QDoubleSpinBox>(d, "w")->value(), 50.8, 1e-9);
    EXPECT_NEAR(v.number(QStringLiteral("w")), 2.0, 1e-9);
    EXPECT_NEAR(v.number(QStringLiteral("wide")), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(v.number(QStringLiteral("g")), 1.5);
    EXPECT_EQ(v.whole(QStringLiteral("n")), 7);
    EXPECT_EQ(v.text(QStringLiteral("label")), QStringLiteral(" X "));
    EXPECT_EQ(v.text(QStringLiteral("shape")), QStringLiteral("Box"));
    EXPECT_FALSE(v.flag(QStringLiteral("holes")));
    EXPECT_EQ(v.text(QStringLiteral("photo")), QStringLiteral("/tmp/a.png"));
    EXPECT_EQ(v.art(QStringLiteral("art")), QStringLiteral("Deer head"));
    EXPECT_THROW(v.number(QStringLiteral("label")), base::KeyError);
    EXPECT_THROW(v.number(QStringLiteral("nothing")), base::KeyError);
}

TEST_F(GenDialogTest, SaveStoresInchesAndTextsAsTypedAndTheNextDialogReadsThem) {
    use_unit("mm");
    {
        Probe d(cv, asks);
        field<QDoubleSpinBox>(d, "w")->setValue(101.6);
        field<QLineEdit>(d, "label")->setText(QStringLiteral("  AB "));
        d.path_edit(QStringLiteral("photo"))->setText(QStringLiteral("  /tmp/p.png "));
        field<QCheckBox>(d, "holes")->setChecked(false);
        field<QComboBox>(d, "shape")->setCurrentIndex(0);
        d.font_boxes(QStringLiteral("font")).second->clear();
        const FormValues v = d.values();
        EXPECT_EQ(v.text(QStringLiteral("photo")), QStringLiteral("/tmp/p.png"));
        EXPECT_EQ(v.font(QStringLiteral("font")).style, QStringLiteral("Regular"));
        d.save();
    }
    EXPECT_NEAR(stored(QStringLiteral("t_w")).toDouble(), 4.0, 1e-9);
    EXPECT_EQ(stored(QStringLiteral("t_label")).toString(), QStringLiteral("  AB "));
    EXPECT_EQ(stored(QStringLiteral("t_photo")).toString(), QStringLiteral("  /tmp/p.png "));
    EXPECT_EQ(stored(QStringLiteral("t_holes")).toString(), QStringLiteral("false"));
    EXPECT_EQ(stored(QStringLiteral("t_art")).toString(), QStringLiteral("(none)"));
    EXPECT_EQ(stored(QStringLiteral("t_font_style")).toString(), QString());
    EXPECT_EQ(stored(QStringLiteral("t_shape")).toString(), QStringLiteral("Box"));

    use_unit("in");
    Probe again(cv, asks);
    EXPECT_NEAR(field<QDoubleSpinBox>(again, "w")->value(), 4.0, 1e-9);
    EXPECT_EQ(again.values().text(QStringLiteral("label")), QStringLiteral("  AB "));
    EXPECT_FALSE(again.values().flag(QStringLiteral("holes")));
}

TEST_F(GenDialogTest, ThePreviewIsBuiltOnceAfterTheLastChangeWithItsSizeCaption) {
    Probe d(cv, asks);
    EXPECT_EQ(d.builds, 0) << "construction builds nothing";
    EXPECT_EQ(d.timer->interval(), 400);
    wait_for_rebuild(d);
    EXPECT_EQ(d.builds, 1);
    for (int n = 2; n <= 6; ++n) field<QSpinBox>(d, "n")->setValue(n);
    wait_for_rebuild(d);
    EXPECT_EQ(d.builds, 2) << "five changes, one rebuild";
    EXPECT_EQ(d.prev->info, QStringLiteral("0.7500 x 6.0000 in"));
    EXPECT_EQ(d.info->text(), QStringLiteral("AB"));
    EXPECT_EQ(d.info_text, QStringLiteral("AB"));
    ASSERT_EQ(d.result.size(), 1U);
    EXPECT_EQ(d.prev->ents.size(), 1U);

    use_unit("mm");
    Probe mm(cv, asks);
    mm.refresh();
    EXPECT_EQ(mm.prev->info, QStringLiteral("19.050 x 177.800 mm"));
    EXPECT_EQ(mm.fmt(0.25), QStringLiteral("6.350 mm"));
}

TEST_F(GenDialogTest, AFailedBuildEmptiesThePreviewAndSaysWhy) {
    Probe d(cv, asks);
    d.refresh();
    ASSERT_FALSE(d.result.empty());
    d.fail = true;
    d.refresh();
    EXPECT_TRUE(d.result.empty());
    EXPECT_TRUE(d.prev->ents.empty());
    EXPECT_EQ(d.prev->info, QString());
    EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: The border leaves no room for the picture."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
}

TEST_F(GenDialogTest, AcceptingRunsARebuildStillWaitingForItsTimer) {
    Probe d(cv, asks);
    d.refresh();
    field<QSpinBox>(d, "n")->setValue(9);
    d.accept();
    EXPECT_FALSE(d.timer->isActive());
    ASSERT_EQ(d.result.size(), 1U);
    EXPECT_NEAR(box_of(d.result).y1, 9.0, 1e-9);

    Probe failing(cv, asks);
    failing.fail = true;
    failing.accept();
    EXPECT_TRUE(failing.result.empty()) << "nothing placed from a failed build";
}

// A build that can take long runs on a worker from the opening on: OK waits
// for the preview of the newest fields, fields changed meanwhile give one more
// build whose result is the one shown, a failure leaves the dialog usable,
// accepting waits for the newest preview, and closing drops a result to come.
TEST_F(GenDialogTest, AWorkerBuildShowsThePreviewOfTheNewestFields) {
    OnWorker d(cv, asks);
    const QPushButton* ok = d.buttons->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(d.busy());
    EXPECT_FALSE(d.timer->isActive()) << "the first preview starts at once";
    ::test_support::FirstPreview first(d, *ok, QStringLiteral("Working out the preview\u2026"));
    // The timer's turn, without waiting for it: the opening build still runs.
    const auto count = [&](int n) {
        field<QSpinBox>(d, "n")->setValue(n);
        EXPECT_FALSE(ok->isEnabled()) << "OK waits for the preview of " << n;
        d.timer->stop();
        d.refresh();
    };
    count(5);
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_EQ(first.shown, 1) << "the preview of the opening fields is dropped";
    EXPECT_EQ(d.on_gui, 0);
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_EQ(d.result.size(), 1U);
    EXPECT_NEAR(box_of(d.result).y1, 5.0, 1e-9);
    EXPECT_EQ(d.info->text(), QStringLiteral("AB"));

    count(13);
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: Thirteen is unlucky."));
    EXPECT_TRUE(ok->isEnabled());

    // Fields changed while a build runs, their own build still to come: the
    // build that ends meanwhile is shown, but OK waits for the newest fields.
    count(7);
    field<QSpinBox>(d, "n")->setValue(4);
    d.timer->stop();
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_FALSE(ok->isEnabled()) << "the preview of 7 is behind the fields";
    d.refresh();
    ASSERT_TRUE(test_support::wait_until([&] { return !d.busy(); }));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_NEAR(box_of(d.result).y1, 4.0, 1e-9);

    field<QSpinBox>(d, "n")->setValue(8);
    d.accept();
    EXPECT_EQ(d.QDialog::result(), QDialog::Accepted);
    ASSERT_EQ(d.result.size(), 1U);
    EXPECT_NEAR(box_of(d.result).y1, 8.0, 1e-9);

    const int before = first.shown;
    count(9);
    d.reject();
    EXPECT_FALSE(d.busy()) << "dropped at once";
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(static_cast<int>(std::chrono::milliseconds(test_support::HANG_GUARD).count())));
    QCoreApplication::processEvents();
    EXPECT_EQ(first.shown, before);
    EXPECT_NEAR(box_of(d.result).y1, 8.0, 1e-9) << "nothing of the dropped build reaches the dialog";
}

TEST_F(GenDialogTest, RowsFollowTheVisibleKeys) {
    Probe d(cv, asks);
    QWidget* count = d.w.at(QStringLiteral("n"));
    EXPECT_TRUE(d.form->isRowVisible(count));
    field<QComboBox>(d, "shape")->setCurrentText(QStringLiteral("Box"));
    EXPECT_FALSE(d.form->isRowVisible(count)) << "at once, before any rebuild";
    EXPECT_EQ(d.builds, 0);
    EXPECT_EQ(d.values().whole(QStringLiteral("n")), 7) << "a hidden field still has its value";
    field<QComboBox>(d, "shape")->setCurrentText(QStringLiteral("Oval"));
    EXPECT_TRUE(d.form->isRowVisible(count));

    GenDialog bare(cv);
    EXPECT_EQ(bare.form->rowCount(), 0);
    EXPECT_EQ(bare.buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Insert"));
    bare.refresh();
    EXPECT_TRUE(bare.result.empty());
    EXPECT_EQ(bare.info->text(), QString());
}

// A form of ampersand labels that builds nothing.
class Ampersands : public GenDialog {
public:
    explicit Ampersands(canvas::Canvas& cv)
        : GenDialog(cv,
                    {QStringLiteral("Ampersands"),
                     QStringLiteral("amp"),
                     QStringLiteral("Insert"),
                     {len_field(QStringLiteral("w"), QStringLiteral("Top & bottom band"), 1.0),
                      bool_field(QStringLiteral("solid"), QStringLiteral("Solid band top & bottom"), false)}},
                    nullptr, nullptr) {
        open_form();
    }

protected:
    Built build(const FormValues&) override { return {}; }
};

TEST_F(GenDialogTest, AmpersandsInLabelsAreShownNotTakenAsShortcuts) {
    Ampersands d(cv);
    // What a label or check box shows of its text: && is one &, a lone & marks a shortcut.
    const auto shown = [](const QString& text) {
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
        return QString(text).replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(
            QStringLiteral("\x01"), QStringLiteral("&"));
    };
    const auto* row = static_cast<QLabel*>(d.form->labelForField(d.w.at(QStringLiteral("w"))));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown(row->text()), QStringLiteral("Top & bottom band"));
    EXPECT_EQ(shown(static_cast<QCheckBox*>(d.w.at(QStringLiteral("solid")))->text()),
              QStringLiteral("Solid band top & bottom"));
}

TEST_F(GenDialogTest, BrowseButtonsAskThroughThePrompter) {
    Probe d(cv, asks);
    QLineEdit* photo = d.path_edit(QStringLiteral("photo"));
    auto browse_of = [](QWidget* holder) { return holder->findChild<QPushButton*>(); };

    asks.expect(Ask::OpenFile, 2);
    browse_of(d.w.at(QStringLiteral("photo")))->click();  // cancelled
    EXPECT_EQ(photo->text(), QString());
    asks.open_answer = QStringLiteral("/pics/me.png");
    photo->setText(QStringLiteral("/old/dir/x.png"));
    browse_of(d.w.at(QStringLiteral("photo")))->click();
    ASSERT_EQ(asks.files_asked.size(), 2U);
    EXPECT_EQ(asks.files_asked[0].title, QStringLiteral("Choose file"));
    EXPECT_EQ(asks.files_asked[0].dir, QString());
    EXPECT_EQ(asks.files_asked[0].filter, QStringLiteral("All files (*.*)"));
    EXPECT_EQ(asks.files_asked[1].dir, QStringLiteral("/old/dir"));
    EXPECT_EQ(photo->text(), QStringLiteral("/pics/me.png"));

    const auto [family, style] = d.font_boxes(QStringLiteral("font"));
    const QString before = family->currentFont().family();
    asks.expect(Ask::FontFamily);
    browse_of(d.w.at(QStringLiteral("font")))->click();  // cancelled
    ASSERT_EQ(asks.fonts_asked.size(), 1U);
    EXPECT_EQ(asks.fonts_asked[0], std::make_pair(QStringLiteral("ABC 123"), before));
    EXPECT_EQ(family->currentFont().family(), before);
    EXPECT_EQ(style->currentText(), QStringLiteral("Bold"));
}

TEST_F(GenDialogTest, ArtPickerListsNoneClipartAndCustomerFiles) {
    const QString file = QDir::temp().filePath(QStringLiteral("art_picker_test.svg"));
    const QString other = QDir::temp().filePath(QStringLiteral("art_picker_other.dxf"));
    for (const QString& path : {file, other}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString current;
        QString shown;
        std::optional<QString> art;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("(none)"), QStringLiteral("(none)"), std::nullopt},
        {QStringLiteral("Deer head"), QStringLiteral("Deer head"), QStringLiteral("Deer head")},
        {QStringLiteral("file:") + file, QStringLiteral("Customer: art_picker_test.svg"),
         QStringLiteral("file:") + file},
        {QStringLiteral("file:/no/such/art.dxf"), QStringLiteral("(none)"), std::nullopt},
        {QStringLiteral("Unicorn"), QStringLiteral("(none)"), std::nullopt},
    };
    for (const Case& c : cases) {
        const ArtCombo art(asks, MOTIFS, c.current);
        EXPECT_EQ(art.currentText(), c.shown) << c.current.toStdString();
        EXPECT_EQ(art.art(), c.art) << c.current.toStdString();
        EXPECT_EQ(art.count(), c.shown.startsWith(QStringLiteral("Customer")) ? 7 : 6);
    }

    ArtCombo art(asks, MOTIFS, QStringLiteral("Pine tree"));
    const int customer = art.findText(CUSTOMER_ITEM);
    asks.expect(Ask::OpenFile, 3);
    art.setCurrentIndex(customer);
    emit art.activated(customer);  // cancelled: back to the pine tree
    EXPECT_EQ(art.art(), QStringLiteral("Pine tree"));
    EXPECT_EQ(art.count(), 6);
    asks.open_answer = file;
    emit art.activated(customer);
    asks.open_answer = other;
    emit art.activated(customer);
    ASSERT_EQ(asks.files_asked.size(), 3U);
    EXPECT_EQ(asks.files_asked[0].title, QStringLiteral("Customer art"));
    EXPECT_EQ(asks.files_asked[2].dir, QDir::tempPath()) << "the next chooser opens where the last file was";
    EXPECT_EQ(asks.files_asked[2].filter, CUSTOMER_FILTER);
    EXPECT_EQ(art.itemText(2), QStringLiteral("Customer: art_picker_other.dxf"));
    EXPECT_EQ(art.itemText(3), QStringLiteral("Customer: art_picker_test.svg"));
    art.set_file(file);  // listed already: selected, not added again
    EXPECT_EQ(art.count(), 8);
    EXPECT_EQ(art.art(), QStringLiteral("file:") + file);
    QFile::remove(file);
    QFile::remove(other);
}

}  // namespace
}  // namespace zorncad::dialogs
