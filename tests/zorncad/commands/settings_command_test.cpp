// The settings dialog and its command: what the fields start from, what OK
// writes to the store, the drawing and the canvas, and what Cancel leaves.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/settings_command.h"
#include "zorncad/commands/ui/settings_dialog.h"
#include "zorncad/document/document.h"
#include "zorncad/platform/sibling.h"

namespace zorncad::commands {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// Drives the real dialog through a scripted prompter. A case sets or reads the fields while the
// dialog is open, then checks the settings, the document, the canvas and the update counters after
// the command returns.
class SettingsCommandTest : public testing::Test {
protected:
    // The store has a fixed name and outlives a case, so values left by an earlier one would
    // otherwise hide the defaults.
    SettingsCommandTest() { settings.clear(); }

    // Runs the command; `play` sets the dialog's fields, and OK follows when it returns true.
    void run(const std::function<bool(commands::ui::SettingsDialog&)>& play) {
        prompter.expect(Ask::Dialog);
        // `play` is captured by reference. That holds because the answer is used inside
        // open_settings, before run returns. The static_cast relies on this command opening no
        // dialog other than the settings dialog.
        prompter.dialog_answers.push_back(
            [&](QDialog& d) { return play(static_cast<commands::ui::SettingsDialog&>(d)); });
        cmd.open_settings();
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    // The callbacks only count their calls, so a case can tell a refresh that happened once from
    // one that was missed or repeated.
    int title_updates = 0;
    int unit_updates = 0;
    int panel_updates = 0;
    // Built last, since it refers to the members above. The two lambdas in braces supply the
    // default handoff and font folders, and the last one is the panel refresh.
    SettingsCommand cmd{
        Context{.canvas = cv,
                .doc = doc,
                .settings = settings,
                .update_title = [this] { ++title_updates; },
                .update_units_label = [this] { ++unit_updates; }},
        prompter,
        {[] { return QStringLiteral("/default/handoff"); }, [] { return QStringLiteral("/default/fonts"); }},
        [this] { ++panel_updates; }};
};

// Lengths are kept in inches and only shown in the unit of the drawing: 48 x 25.4 = 1219.20, 96 x
// 25.4 = 2438.40 and 0.0625 x 25.4 = 1.5875. OK converts them back.
TEST_F(SettingsCommandTest, MillimetreDrawingShowsAndKeepsItsInchValues) {
    // The unit comes from the drawing: the store was cleared and holds none.
    doc.units = "mm";
    run([](commands::ui::SettingsDialog& d) {
        EXPECT_EQ(d.units->currentText(), QStringLiteral("mm"));
        EXPECT_EQ(d.sw->text(), QStringLiteral("1219.20"));
        EXPECT_EQ(d.sh->text(), QStringLiteral("2438.40"));
        EXPECT_EQ(d.nudge->text(), QStringLiteral("1.5875"));
        // The limits of the boxes aren't converted: they are the same plain numbers whatever the
        // unit.
        EXPECT_EQ(d.nudge->maximum(), 100.0) << "display units";
        EXPECT_EQ(d.sw->minimum(), 1.0);
        return true;
    });
    EXPECT_NEAR(doc.sheet.width, 48.0, 1e-9);
    EXPECT_NEAR(doc.sheet.height, 96.0, 1e-9);
    EXPECT_NEAR(settings.value("nudge").toDouble(), 0.0625, 1e-12);
    EXPECT_FALSE(doc.modified) << "nothing the drawing keeps has changed";
    EXPECT_EQ(unit_updates, 1);
    EXPECT_EQ(panel_updates, 1);
}

// The program button and the folder button both take `open_answer` and count as OpenFile
// questions, hence two. The two colour questions are one cancelled and one answered.
TEST_F(SettingsCommandTest, BrowseButtonsAndColoursAskThroughThePrompter) {
    prompter.expect(Ask::OpenFile, 2).expect(Ask::Color, 2);
    run([this](commands::ui::SettingsDialog& d) {
        // A program here has no ".exe": the row and the chooser ask for any executable file.
        const auto* form = d.findChild<QFormLayout*>();
        // The path box sits inside a row widget, and the form knows only that widget, so the label
        // is looked up through the parent. A missing form or label gives an empty string and a
        // failed check rather than a crash.
        const auto* label =
            form != nullptr ? qobject_cast<QLabel*>(form->labelForField(d.pc_path->parentWidget())) : nullptr;
        EXPECT_EQ(label != nullptr ? label->text() : QString(), QStringLiteral("Torvane program (an executable file)"));
        prompter.open_answer = QStringLiteral("/opt/torvane/torvane");
        d.browse_pc();
        EXPECT_EQ(prompter.files_asked.back().filter, QStringLiteral("All files (*)"));
        EXPECT_EQ(d.pc_path->text(), QStringLiteral("/opt/torvane/torvane"));
        prompter.open_answer = QStringLiteral("/srv/handoff");
        d.browse_ho();
        EXPECT_EQ(d.handoff->text(), QStringLiteral("/srv/handoff"));
        // Any side will do, so the first key of the map is taken.
        const std::string side = d.colors.begin()->first;
        const QString before = d.colors.at(side);
        prompter.color_answer.reset();  // cancelled: the colour stays
        d.pick_color(side);
        EXPECT_EQ(d.colors.at(side), before);
        prompter.color_answer = QColor(QStringLiteral("#123456"));
        d.pick_color(side);
        EXPECT_EQ(d.colors.at(side), QStringLiteral("#123456"));
        return false;
    });
    // The cancelled question was put to the user as well, so the title appears twice.
    EXPECT_EQ(prompter.color_titles, QStringList(2, QStringLiteral("Cut-side color")));
}

// Changing the unit doesn't convert the sheet. The boxes were filled in inches when the dialog
// opened, so 1000 is stored as 1000 inches even though mm was chosen first.
TEST_F(SettingsCommandTest, NewUnitAndSheetMarkTheDrawingModified) {
    run([](commands::ui::SettingsDialog& d) {
        d.units->setCurrentText(QStringLiteral("mm"));
        d.sw->setValue(1000);  // read in the unit it was shown in: inches
        return true;
    });
    EXPECT_EQ(doc.units, "mm");
    EXPECT_EQ(doc.sheet.width, 1000.0);
    EXPECT_EQ(settings.value("units").toString(), QStringLiteral("mm"));
    EXPECT_TRUE(doc.modified) << "else closing the drawing would lose its new unit and sheet";
    EXPECT_EQ(title_updates, 1);

    doc.units = "in";
    // The box shows two decimals, so 48.004 becomes 48.00, and OK writes that back although no
    // field was touched.
    doc.sheet.width = 48.004;
    run([](commands::ui::SettingsDialog&) { return true; });
    EXPECT_EQ(doc.sheet.width, 48.0) << "every OK rewrites the sheet from its 2-decimal box";
}

// A missing key and a stored empty value are different cases. With no key, each field shows its
// default. With an empty one, only the program path falls back, while the two folders show what
// was stored.
TEST_F(SettingsCommandTest, PathsAndFirstOpeningDefaults) {
    run([](commands::ui::SettingsDialog& d) {
        EXPECT_EQ(d.pc_path->text(), platform::default_torvane());
        EXPECT_EQ(d.handoff->text(), QStringLiteral("/default/handoff"));
        EXPECT_EQ(d.fontdir->text(), QStringLiteral("/default/fonts"));
        // Blanks around a path are removed when it is stored, not when it is shown.
        d.pc_path->setText(QStringLiteral("  /opt/cutter/run  "));
        return true;
    });
    EXPECT_EQ(settings.value("torvane_path").toString(), QStringLiteral("/opt/cutter/run"));
    EXPECT_EQ(settings.value("handoff_dir").toString(), QStringLiteral("/default/handoff"));
    EXPECT_EQ(settings.value("font_dir").toString(), QStringLiteral("/default/fonts"));

    settings.setValue("torvane_path", "");
    settings.setValue("handoff_dir", "");
    settings.setValue("font_dir", " ");
    run([](commands::ui::SettingsDialog& d) {
        EXPECT_EQ(d.pc_path->text(), platform::default_torvane()) << "an empty program path is looked up again";
        EXPECT_EQ(d.handoff->text(), QString()) << "a stored empty folder stays empty";
        EXPECT_EQ(d.fontdir->text(), QStringLiteral(" "));
        return true;
    });
    // The single blank was shown as it stood, then trimmed to nothing by OK.
    EXPECT_EQ(settings.value("font_dir").toString(), QString());
}

// Picking a colour changes only the dialog. The store and the canvas get it on OK, so a cancelled
// dialog leaves no trace of it.
TEST_F(SettingsCommandTest, ColoursReachTheStoreAndTheCanvasOnlyOnOk) {
    run([](commands::ui::SettingsDialog& d) {
        // Given in capitals to show that the dialog keeps the lower-case form, which is what the
        // style sheet is checked for.
        d.set_color("inside", QColor(QStringLiteral("#ABCDEF")));
        EXPECT_EQ(d.color_buttons.at("inside")->styleSheet(),
                  QStringLiteral("background:#abcdef;color:#111;font-weight:bold;"));
        return false;
    });
    EXPECT_FALSE(settings.contains("color_inside")) << "Cancel stores nothing";
    // A field nobody touched isn't written by Cancel either.
    EXPECT_FALSE(settings.contains("nudge"));

    run([](commands::ui::SettingsDialog& d) {
        d.set_color("inside", QColor(QStringLiteral("#abcdef")));
        return true;
    });
    EXPECT_EQ(settings.value("color_inside").toString(), QStringLiteral("#abcdef"));
    EXPECT_EQ(settings.value("color_outside").toString(), QStringLiteral("#3f8cff")) << "written though untouched";
    EXPECT_EQ(settings.value("color_online").toString(), QStringLiteral("#33dd66"));
    // The canvas takes the new colour from the same OK, with no need to be opened again.
    EXPECT_EQ(cv.cut_colors.at("inside"), QColor(QStringLiteral("#abcdef")));
}

// One value isn't a number and the other isn't a colour name Qt knows. The fields start from the
// defaults instead, and OK then stores a usable nudge over the damaged one.
TEST_F(SettingsCommandTest, DamagedStoredValuesFallBackToTheirDefaults) {
    settings.setValue("nudge", "a bit");
    settings.setValue("color_outside", "sky");
    run([](commands::ui::SettingsDialog& d) {
        EXPECT_EQ(d.nudge->value(), 0.0625);
        EXPECT_EQ(d.colors.at("outside"), QStringLiteral("#3f8cff"));
        return true;
    });
    EXPECT_EQ(settings.value("nudge").toDouble(), 0.0625);
}

}  // namespace
}  // namespace zorncad::commands
