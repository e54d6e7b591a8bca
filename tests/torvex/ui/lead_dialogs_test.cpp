// The lead settings dialog loads, clamps and stores the settings; the
// per-cut lead editor starts from the stored override or the planned cut and
// hands back exactly what its mode uses.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "torvex/leads/lead_sides.h"
#include "torvex/ui/lead_edit_dialog.h"
#include "torvex/ui/lead_sides_dialog.h"

namespace {

using torvex::leads::Override;
using torvex::toolpaths::CutPath;
using namespace torvex::ui;

// Drives the two lead dialogs from code without showing them: a test builds a dialog, reads or
// sets its widgets, clicks a button and then checks the dialog result and what came out. For the
// settings dialog the output is the JSON text in a QSettings store, which the fixture empties
// first and which Save writes. The lead editor tests use no store: an Override record and an
// optional planned cut go in, and result_value() hands a record back once the dialog is accepted.
// current_lengths() supplies the starting lengths that the override leaves out.
const QString KEY = QStringLiteral("leads/sides");

// Labels may carry an ampersand for the keyboard shortcut, so it is stripped before comparing.
// text() returns a copy, which leaves the button's own label unchanged.
QPushButton* button(QDialog& d, const QString& text) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class LeadSidesDialogTest : public testing::Test {
protected:
    // QSettings keeps its values between runs, so a value left by an earlier test would be loaded
    // as a stored setting. The member is already constructed when this body runs, although it is
    // declared below.
    LeadSidesDialogTest() { settings.clear(); }
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("LeadDialogTest")};
};

TEST_F(LeadSidesDialogTest, OpensOnTheDefaultsAndSavesTheExactText) {
    LeadSidesDialog d(nullptr, settings);
    EXPECT_EQ(d.o_type->currentText(), "Arc");
    EXPECT_EQ(d.o_in->text(), "0.150 in");
    EXPECT_EQ(d.i_out->text(), "0.040 in");
    EXPECT_EQ(d.center->text(), "0.375 in");
    EXPECT_EQ(d.angle->text(), "0.0 deg");
    EXPECT_TRUE(d.ai->isChecked());
    EXPECT_TRUE(d.fit->isChecked());
    d.ai->setChecked(false);
    button(d, "Save")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The raw text is compared, so key order, number format and spacing are all pinned. Only "ai"
    // was changed above, so the other keys must carry the defaults.
    EXPECT_EQ(settings.value(KEY).toString().toStdString(),
              R"({"out_type": "arc", "out_in": 0.15, "out_out": 0.06, "in_type": "arc", "in_in": 0.1, )"
              R"("in_out": 0.04, "angle": 0.0, "center_pierce_below": 0.375, "fit_holes": true, "ai": false})");
}

TEST_F(LeadSidesDialogTest, StoredValuesAreShownWithinTheBoxesAndSavedAsShown) {
    // Each number here is too large or too precise for its box: 5.0 is cut to the 2.000 limit and
    // 4 to 3.000, while 0.1234 rounds to 0.123 and 12.34 to 12.3.
    settings.setValue(KEY, R"({"out_in": 5.0, "in_in": 0.1234, "center_pierce_below": 4, "angle": 12.34,
                              "in_type": "straight"})");
    LeadSidesDialog d(nullptr, settings);
    EXPECT_EQ(d.o_in->text(), "2.000 in");
    EXPECT_EQ(d.i_in->text(), "0.123 in");
    EXPECT_EQ(d.center->text(), "3.000 in");
    EXPECT_EQ(d.angle->text(), "12.3 deg");
    EXPECT_EQ(d.i_type->currentIndex(), 1);
    button(d, "Save")->click();
    // Reading back through load() shows that Save writes what the boxes show, not the loaded
    // values: 2.0 replaces 5.0 and 0.123 replaces 0.1234.
    const torvex::leads::LeadSettings saved = load(settings);
    EXPECT_EQ(saved.out_in, 2.0);
    EXPECT_EQ(saved.in_in, 0.123);
    EXPECT_EQ(saved.in_type, "straight");
}

TEST_F(LeadSidesDialogTest, DefaultsThenCancelStoresNothing) {
    // Both stored values differ from the defaults, so the checks after the Defaults click can pass
    // only if that click reset the widgets.
    settings.setValue(KEY, R"({"out_in": 0.5, "ai": false})");
    LeadSidesDialog d(nullptr, settings);
    button(d, "Defaults")->click();
    EXPECT_EQ(d.o_in->value(), 0.15);
    EXPECT_TRUE(d.ai->isChecked());
    button(d, "Cancel")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Defaults changes the widgets alone and the store waits for Save. Comparing raw text would
    // also catch a rewrite that merely added the remaining keys.
    EXPECT_EQ(settings.value(KEY).toString(), R"({"out_in": 0.5, "ai": false})");
}

TEST_F(LeadSidesDialogTest, UnreadableStoreGivesTheDefaults) {
    // Two kinds of unreadable value are tried: a list of two strings, which does not convert to
    // one text, and text that is not valid JSON.
    settings.setValue(KEY, QStringList{"a", "b"});
    EXPECT_EQ(load(settings), torvex::leads::LeadSettings());
    settings.setValue(KEY, "{broken");
    EXPECT_EQ(load(settings), torvex::leads::LeadSettings());
    // load() only reads: falling back to the defaults must not overwrite the stored text.
    EXPECT_EQ(settings.value(KEY).toString(), "{broken");
}

CutPath planned(std::string type, torvex::toolpaths::Points in, torvex::toolpaths::Points out) {
    CutPath p{1, 0, "INSIDE", 1, "inside", {}, true, 0.0};
    p.lead_type = std::move(type);
    p.lead_in = std::move(in);
    p.lead_out = std::move(out);
    return p;
}

TEST(LeadEditLengths, MeasuredFromThePlannedCut) {
    // The chords add up to about 0.235, so the expected 0.15 in the arc case proves that the
    // radius is reported and not the path length.
    torvex::toolpaths::Points quarter;  // radius 0.15 in 10 chords
    for (int i = 0; i <= 10; ++i) {
        const double a = std::numbers::pi / 2 * i / 10;
        quarter.push_back({0.15 * std::cos(a), 0.15 * std::sin(a)});
    }
    struct Case {
        const char* name;
        std::optional<CutPath> path;
        std::pair<double, double> want;
    };
    // The two ends fall back differently. A lead-in that is empty or a single point gives the
    // default 0.15, while an empty lead-out on an existing cut gives 0.0; 0.06 appears only when
    // there is no cut at all.
    const std::vector<Case> cases = {
        {"no cut", std::nullopt, {0.15, 0.06}},
        {"no lead", planned("none", {}, {}), {0.15, 0.0}},
        {"straight", planned("straight", {{0, 0}, {0.12, 0}}, {{0, 0}, {0, 0.04}}), {0.12, 0.04}},
        {"single point", planned("straight", {{1, 1}}, {}), {0.15, 0.0}},
        {"arc as its radius", planned("arc", quarter, {{0, 0}, {0.05, 0}}), {0.15, 0.05}},
    };
    for (const Case& c : cases) EXPECT_EQ(current_lengths(c.path ? &*c.path : nullptr), c.want) << c.name;
}

TEST(LeadEditDialog, StartsFromTheOverrideWithinTheBoxes) {
    // A stored "center" has no entry in the list for an outside edge, so the mode drops to Auto.
    // The length 3.5 is limited to 2.000, and the missing "lout" is taken from current_lengths().
    LeadEditDialog outside(nullptr, "3 objects", false, nullptr, Override{{"mode", "center"}, {"lin", 3.5}});
    EXPECT_EQ(outside.windowTitle(), "Lead-in / Lead-out - 3 objects");
    EXPECT_EQ(outside.mode->count(), 4);  // no centre pierce on a part edge
    EXPECT_EQ(outside.mode->currentText(), "Auto (AI picks)");
    EXPECT_EQ(outside.lin->text(), "2.000 in");
    EXPECT_EQ(outside.lout->text(), "0.060 in");  // measured: no cut given

    // A null "lin" counts as given and shows 0.000; a missing key would show the measured length
    // instead. The angle 120 is limited to 89.0, and the last argument is the length quoted in the
    // note.
    LeadEditDialog hole(nullptr, "Circle", true, nullptr,
                        Override{{"mode", "straight"}, {"lin", nullptr}, {"angle", 120}}, std::nullopt, 0.25);
    EXPECT_EQ(hole.mode->count(), 5);
    EXPECT_EQ(hole.mode->currentText(), "Straight");
    EXPECT_EQ(hole.lin->text(), "0.000 in");
    EXPECT_EQ(hole.angle->text(), "89.0 deg");
    EXPECT_TRUE(hole.angle->isEnabled());
    bool note = false;
    for (QLabel* l : hole.findChildren<QLabel*>()) note = note || l->text().contains("max about 0.250\" here");
    EXPECT_TRUE(note);

    // An unknown mode also becomes Auto, which takes no lengths, so the length box is disabled.
    LeadEditDialog unknown(nullptr, "x", true, nullptr, Override{{"mode", "spiral"}});
    EXPECT_EQ(unknown.mode->currentText(), "Auto (AI picks)");
    EXPECT_FALSE(unknown.lin->isEnabled());
}

TEST(LeadEditDialog, OkRecordHoldsWhatTheModeUses) {
    struct Case {
        const char* mode;
        std::vector<std::string> keys;
    };
    // All modes share the first four keys. Arc adds the two lengths and straight adds the angle as
    // well; the vectors are compared in order, so the key order counts too.
    const std::vector<Case> cases = {
        {"auto", {"mode", "source", "use_click", "keep_entry"}},
        {"arc", {"mode", "source", "use_click", "keep_entry", "lin", "lout"}},
        {"straight", {"mode", "source", "use_click", "keep_entry", "lin", "lout", "angle"}},
        {"center", {"mode", "source", "use_click", "keep_entry"}},
        {"none", {"mode", "source", "use_click", "keep_entry"}},
    };
    for (const Case& c : cases) {
        LeadEditDialog d(nullptr, "c", true);
        // The mode is picked by its stored data, not by label or position. The dialog is built for
        // a hole because the list for an outside edge has no "center" to find.
        d.mode->setCurrentIndex(d.mode->findData(QString::fromLatin1(c.mode)));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // This must stop the test on failure, because the record is dereferenced below and a
        // dialog that was not accepted may hold none.
        ASSERT_EQ(d.result(), QDialog::Accepted) << c.mode;
        std::vector<std::string> keys;
        for (const auto& [k, v] : d.result_value()->items()) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.mode;
        EXPECT_EQ((*d.result_value())["source"], "manual");
        EXPECT_EQ((*d.result_value())["use_click"], false);
        EXPECT_EQ(torvex::leads::clean_override(*d.result_value())["mode"], c.mode);
    }
}

TEST(LeadEditDialog, EntryPointBoxesFollowTheClickAndTheEarlierEntry) {
    struct Case {
        bool click, earlier;
        bool here_shown, here_ticked, keep_shown, keep_ticked;
    };
    // Each box appears only when its point exists. With both a click and an earlier entry both
    // boxes appear, but the earlier entry keeps the tick, so a click alone does not replace it.
    for (const Case& c : std::vector<Case>{{false, false, false, false, false, false},
                                           {false, true, false, false, true, true},
                                           {true, false, true, true, false, false},
                                           {true, true, true, false, true, false}}) {
        Override ov = Override::object();
        if (c.earlier) ov["entry_rel"] = {0.5, 0.25};
        LeadEditDialog d(nullptr, "c", false, nullptr, ov,
                         c.click ? std::optional<base::Pt>(base::Pt{1, 1}) : std::nullopt);
        // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo()
        // tells whether the box would appear along with the dialog.
        EXPECT_EQ(d.here->isVisibleTo(&d), c.here_shown);
        EXPECT_EQ(d.here->isChecked(), c.here_ticked);
        EXPECT_EQ(d.keep_entry->isVisibleTo(&d), c.keep_shown);
        EXPECT_EQ(d.keep_entry->isChecked(), c.keep_ticked);
        // No box is touched before OK, so the record must repeat the starting ticks, and a hidden
        // box yields false.
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ((*d.result_value())["use_click"], c.here_ticked);
        EXPECT_EQ((*d.result_value())["keep_entry"], c.keep_ticked);
    }
}

TEST(LeadEditDialog, ResetAndCancel) {
    LeadEditDialog reset(nullptr, "c", false);
    button(reset, "Reset to AI")->click();
    EXPECT_EQ(reset.result(), QDialog::Accepted);
    // Reset accepts the dialog like OK does, but its record holds only "reset", so a caller has to
    // look for that key before reading a mode.
    EXPECT_EQ(*reset.result_value(), (Override{{"reset", true}}));

    LeadEditDialog cancel(nullptr, "c", false);
    cancel.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
    EXPECT_FALSE(cancel.result_value());
}

TEST(LeadEditDialog, StatusLineShowsTheEngineWordsAsPlainText) {
    CutPath cut = planned("straight", {{0, 0}, {0.1, 0}}, {});
    cut.lead_source = "arvix";
    // The reason contains markup on purpose: as plain text the label shows the tags literally
    // instead of rendering bold type.
    cut.lead_reason = "<b>too close</b> to the edge";
    LeadEditDialog d(nullptr, "c", true, &cut);
    const QLabel* status = nullptr;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->text().startsWith("Now: ")) status = l;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->text(), "Now: straight lead, picked by Arvix AI.\n<b>too close</b> to the edge");
    EXPECT_EQ(d.lin->text(), "0.100 in");
}

}  // namespace
