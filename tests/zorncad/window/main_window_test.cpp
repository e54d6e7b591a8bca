// The window as built: title, prompt, history, menus, toolbars, status bar,
// and the switches that actions, buttons and the canvas share.
#include <QAction>
#include <QLabel>
#include <QLocalServer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "zorncad/dialogs/text_box.h"
#include "support/finish_job.h"
#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

// Checks a freshly built main window and the state that its actions, status buttons, canvas and
// settings store share. The tests change one side, by a trigger, a click, a typed command or a
// stored value, and read the result on the others. Lengths such as the kerf are stored in inches
// and converted for display when the document is in millimetres. Some settings are read while the
// window is built, so those tests write the store first and then construct a window.
TEST_F(WindowTest, StartsWithTitlePromptAndTwoHistoryLines) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled \u2014 Halvane Mendrel v14.9.0"));
    EXPECT_EQ(w->prompt_label->text(), QStringLiteral("Command:"));
    EXPECT_EQ(history(), QStringList({"Halvane Mendrel v14.9.0",
                                      "Type a command (L, C, REC, T, M, TR, O\u2026) or pick a tool. Right-click = "
                                      "Enter. Middle-drag = pan."}));
    // An exact count: adding or removing an action means changing this number too.
    EXPECT_EQ(w->actions_by_id.size(), 136u);
    EXPECT_EQ(w->coord->text(), QStringLiteral("0.0000, 0.0000"));
    EXPECT_EQ(w->units_lbl->text(), QStringLiteral("  Units: inches   Sheet: 48.0 x 96.0"));
}

TEST_F(WindowTest, TheFirstWindowFitsTheScreenItOpensOn) {
    const QSize available = w->screen()->availableGeometry().size();
    // This is the size noted before the fixture enlarged the window, as w->size() would no longer
    // show how it opened.
    EXPECT_TRUE(opened_size.width() <= available.width() && opened_size.height() <= available.height())
        << opened_size.width() << " x " << opened_size.height() << " on " << available.width() << " x "
        << available.height();
    struct Case {
        QSize available, opens;
    };
    // The expected sizes are the smaller of 1500 x 920 and nine tenths of the screen, taken per
    // side. For 1366 x 1200, nine tenths are 1229.4 and 1080, so the width becomes 1229 while the
    // height stops at 920.
    const Case cases[] = {
        {{1920, 1040}, {1500, 920}},  // a desktop screen: the usual size
        {{1280, 720}, {1152, 648}},
        {{1600, 860}, {1440, 774}},
        {{1366, 1200}, {1229, 920}},  // each side on its own
    };
    for (const Case& c : cases) EXPECT_EQ(first_window_size(c.available), c.opens) << c.available.width();

    // A stored size applies as before.
    w->settings.setValue(QStringLiteral("geometry"), [] {
        // A throwaway window supplies the bytes, since saveGeometry writes a binary form that
        // cannot sensibly be typed in by hand.
        QMainWindow stored;
        stored.resize(700, 500);
        return stored.saveGeometry();
    }());
    // A second window is needed because the stored geometry is applied during construction.
    const MainWindow again(&prompter);
    EXPECT_EQ(again.size(), QSize(700, 500));
}

TEST_F(WindowTest, TitleMarksUnsavedChangesAfterTheFileName) {
    w->doc.path = "/x/bracket.zorncad";
    w->doc.modified = true;
    // Setting the fields directly does not refresh the title, so the test asks for it.
    w->update_title();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("bracket.zorncad * \u2014 Halvane Mendrel v14.9.0"));
}

TEST_F(WindowTest, TheTitleNamesTheDxfTheDrawingWasOpenedFromUntilNew) {
    const QString path = QStringLiteral(MENDREL_FIXTURES "/dxf/curves.dxf");
    w->file_open(path);
    // Reading runs as a job of its own; the drawing and title are only checked once it has
    // finished.
    test_support::finish_job(w->files->reading);
    ASSERT_FALSE(w->doc.entities.empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("curves.dxf \u2014 Halvane Mendrel v14.9.0"));
    EXPECT_FALSE(w->doc.path) << "a Save still asks for a drawing file of its own";

    w->actions_by_id.at(actions::ActionId::New)->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled \u2014 Halvane Mendrel v14.9.0"));
}

TEST_F(WindowTest, MenusAndToolbarsAreBuiltFromTheActions) {
    QStringList titles;
    for (QAction* m : w->menuBar()->actions()) titles << m->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Draw", "&Modify", "&Plasma", "Arvix &AI", "&View", "&Help"}));
    const QList<QAction*> file = w->menuBar()->actions()[0]->menu()->actions();
    // Position matters here: the recent files submenu is the third entry and Save follows it.
    EXPECT_EQ(file[2]->menu(), w->recent_menu);
    EXPECT_EQ(file[3], w->actions_by_id.at(actions::ActionId::Save));
    for (const char* name : {"tb_main", "tb_draw", "tb_modify"})
        EXPECT_NE(w->findChild<QToolBar*>(QString::fromLatin1(name)), nullptr) << name;
    const auto* send = w->findChild<QToolButton*>(QStringLiteral("sendBtn"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->defaultAction(), w->actions_by_id.at(actions::ActionId::SendToTorvane));
}

TEST_F(WindowTest, AmpersandsShowAsWrittenNotAsMnemonics) {
    const QAction* trophy = w->actions_by_id.at(actions::ActionId::TrophyMaker);
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so a visible one
    // must be doubled. The icon text is shown literally and needs just one.
    EXPECT_EQ(trophy->text(), QStringLiteral("Trophy && Award Maker\u2026"));
    EXPECT_EQ(trophy->iconText(), QStringLiteral("Trophy & Award Maker\u2026"));
}

TEST_F(WindowTest, EveryActionOfTheTableIsEnabled) {
    // Without this an empty table would pass, as the loop would check nothing.
    ASSERT_FALSE(w->actions_by_id.empty());
    for (const auto& [id, action] : w->actions_by_id)
        EXPECT_TRUE(action->isEnabled()) << actions::action_label(id).toStdString() << " has no command behind it";
}

TEST_F(WindowTest, StatusButtonActionAndCanvasSwitchTogether) {
    QToolButton* osnap = w->snap_buttons.at(actions::ActionId::ObjectSnap);
    EXPECT_TRUE(osnap->isChecked());
    // The change starts at the button here and at the action below, so both directions of the link
    // are covered.
    osnap->click();
    EXPECT_FALSE(w->actions_by_id.at(actions::ActionId::ObjectSnap)->isChecked());
    EXPECT_FALSE(w->canvas->osnap);
    w->actions_by_id.at(actions::ActionId::ObjectSnap)->trigger();
    EXPECT_TRUE(osnap->isChecked());
    EXPECT_TRUE(w->canvas->osnap);
}

TEST_F(WindowTest, SnapMenuWritesKindsAndPolarStepIntoTheCanvas) {
    // Several status buttons share this object name. The snaps button is the last of them, and the
    // text check below confirms the pick.
    auto* snaps = w->findChildren<QToolButton*>(QStringLiteral("statusToggle")).last();
    ASSERT_EQ(snaps->text(), QStringLiteral("Snaps \u25be"));
    const QList<QAction*> entries = snaps->menu()->actions();
    // Kinds take indexes 0 to 8 and the separator 9, so the steps begin at 10. Index 12 is then 15
    // degrees and 13 is 22.5.
    ASSERT_EQ(entries.size(), 17);          // nine kinds, a separator, seven steps
    EXPECT_FALSE(entries[5]->isChecked());  // Nearest
    // setChecked emits toggled but not triggered, so the canvas has to follow the toggled signal
    // for this to work.
    entries[0]->setChecked(false);          // Endpoint
    EXPECT_FALSE(w->canvas->snaps.on("end"));
    EXPECT_EQ(entries[13]->text(), QStringLiteral("Polar every 22.5\u00b0"));
    EXPECT_TRUE(entries[12]->isChecked());  // 15 at start
    // Choosing a step unchecks the former one and sets the angle, but does not switch polar
    // tracking on.
    entries[13]->trigger();
    EXPECT_DOUBLE_EQ(w->canvas->polar_step, 22.5);
    EXPECT_FALSE(entries[12]->isChecked());
    EXPECT_FALSE(w->canvas->polar);
}

TEST_F(WindowTest, PolarTrackingSwitchesOrthoOffEverywhere) {
    w->actions_by_id.at(actions::ActionId::Ortho)->trigger();
    ASSERT_TRUE(w->canvas->ortho);
    // Ortho is still on at this point, so the action, the button and the canvas must all be
    // switched off by the change to polar.
    w->actions_by_id.at(actions::ActionId::PolarTracking)->trigger();
    EXPECT_TRUE(w->canvas->polar);
    EXPECT_FALSE(w->canvas->ortho);
    EXPECT_FALSE(w->actions_by_id.at(actions::ActionId::Ortho)->isChecked());
    EXPECT_FALSE(w->snap_buttons.at(actions::ActionId::Ortho)->isChecked());
    w->actions_by_id.at(actions::ActionId::Ortho)->trigger();  // ortho on again leaves polar on
    EXPECT_TRUE(w->canvas->ortho && w->canvas->polar);
}

TEST_F(WindowTest, KerfPreviewReadsTheStoredWidth) {
    // Written after the window was built, so the command has to read the width when it runs and
    // not rely on a value kept from the start.
    w->settings.setValue("kerf", 0.09);
    type("KERF");
    EXPECT_TRUE(w->canvas->kerf_preview);
    EXPECT_DOUBLE_EQ(w->canvas->kerf_w, 0.09);
    EXPECT_TRUE(w->snap_buttons.at(actions::ActionId::KerfPreview)->isChecked());
}

TEST_F(WindowTest, KerfWidthIsAskedInTheDisplayUnitAndSwitchesThePreviewOn) {
    w->doc.units = "mm";
    // Two questions are announced: the first finds no answer set and counts as cancelled, the
    // second gets 2.54.
    prompter.expect(Ask::Number, 2);
    w->set_kerf();  // cancelled: nothing changes
    EXPECT_FALSE(w->settings.contains("kerf"));
    EXPECT_FALSE(w->canvas->kerf_preview);
    prompter.double_answer = 2.54;
    w->actions_by_id.at(actions::ActionId::KerfWidth)->trigger();
    // The proposal is the default of 0.06 inch shown as 1.524 mm. The answer of 2.54 mm goes back
    // into the store and the canvas as 0.1 inch.
    EXPECT_NEAR(prompter.double_proposals[0], 0.06 * 25.4, 1e-12);
    EXPECT_NEAR(w->settings.value("kerf").toDouble(), 0.1, 1e-12);
    EXPECT_NEAR(w->canvas->kerf_w, 0.1, 1e-12);
    EXPECT_TRUE(w->canvas->kerf_preview);
    EXPECT_TRUE(w->snap_buttons.at(actions::ActionId::KerfPreview)->isChecked());
}

TEST_F(WindowTest, KerfLimitsFollowTheDisplayUnit) {
    const auto [lo_in, hi_in] = w->kerf_limits();
    EXPECT_DOUBLE_EQ(lo_in, 0.001);
    EXPECT_DOUBLE_EQ(hi_in, 1.0);
    w->doc.units = "mm";
    const auto [lo_mm, hi_mm] = w->kerf_limits();
    // The limits are the inch limits times 25.4: 0.001 becomes 0.0254 and 1 becomes 25.4.
    EXPECT_NEAR(lo_mm, 0.0254, 1e-12);
    EXPECT_NEAR(hi_mm, 25.4, 1e-12);
    EXPECT_LT(lo_mm, 0.06 * 25.4);  // the default kerf fits
}

TEST_F(WindowTest, CursorAndUnitReadoutsFollowTheUnit) {
    w->on_cursor(12.5, -3.25);
    EXPECT_EQ(w->coord->text(), QStringLiteral("X 12.5000   Y -3.2500"));
    w->doc.units = "mm";
    // The readout does not convert: the coordinates are taken as already in the display unit. Only
    // the decimals change, from four for inches to three for millimetres.
    w->on_cursor(317.5, 82.55);
    EXPECT_EQ(w->coord->text(), QStringLiteral("X 317.500   Y 82.550"));
    w->update_units_label();
    // The sheet, unlike the cursor, is converted: 48 x 25.4 is 1219.2 and 96 x 25.4 is 2438.4.
    EXPECT_EQ(w->units_lbl->text(), QStringLiteral("  Units: millimeters   Sheet: 1219.2 x 2438.4"));
}

TEST_F(WindowTest, NudgeStepAndTextDefaultsReadTheStore) {
    EXPECT_DOUBLE_EQ(w->nudge_step(), 0.0625);
    // Stored as text on purpose of the check: the step must be parsed into a number.
    w->settings.setValue("nudge", "0.125");
    EXPECT_DOUBLE_EQ(w->nudge_step(), 0.125);
    w->settings.setValue("text_family", "");
    w->settings.setValue("text_style", "Bold");
    w->settings.setValue("text_height", "abc");
    w->settings.setValue("text_spacing", "0");
    // Values that are empty or do not parse are left out of the record, so a reader's own fallback
    // applies. A spacing of "0" is a real value and stays; the fallback of -1 below would show if
    // it had been dropped.
    const geom::Record d = w->settings_text_defaults();
    EXPECT_FALSE(d.contains("family"));
    EXPECT_FALSE(d.contains("height"));
    EXPECT_EQ(d.value("style", ""), "Bold");
    EXPECT_EQ(d.value("spacing", -1.0), 0.0);
}

TEST_F(WindowTest, StoredMillimetresReachTheDocumentBeforeTheCanvas) {
    // The unit is picked up during construction, so the store is written between the old window
    // and the new one.
    w.reset();
    QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")).setValue("units", "mm");
    w = std::make_unique<MainWindow>(&prompter);
    EXPECT_EQ(w->doc.units, "mm");
    EXPECT_EQ(w->units_lbl->text(), QStringLiteral("  Units: millimeters   Sheet: 1219.2 x 2438.4"));
}

TEST_F(WindowTest, ClosingStoresTheLayoutAndStopsListening) {
    w->doc.modified = true;  // modified but empty: no question
    EXPECT_TRUE(w->close());
    EXPECT_EQ(w->settings.value("geometry").typeId(), QMetaType::QByteArray);
    EXPECT_EQ(w->settings.value("state").typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(w->hand_off->server()->isListening());
}

TEST_F(WindowTest, HelpBoxScrollsInsideTheScreen) {
    prompter.expect(Ask::Text);
    w->actions_by_id.at(actions::ActionId::KeyboardCommands)->trigger();
    ASSERT_EQ(prompter.texts.size(), 1u);
    EXPECT_EQ(prompter.texts[0].first, QStringLiteral("Keyboard commands"));
    // The prompter only records title and text, so the real box is built here from what it was
    // given.
    dialogs::TextBox box(prompter.texts[0].first, prompter.texts[0].second, w.get());
    box.show();
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    EXPECT_LE(box.frameGeometry().width(), screen.width());
    EXPECT_GT(box.view()->verticalScrollBar()->maximum(), 0) << "the table is taller than the screen";
    EXPECT_TRUE(box.view()->toPlainText().contains(QStringLiteral("Trophy & award maker")));
}

TEST_F(WindowTest, AboutNamesTheProgramAndItsVersion) {
    prompter.expect(Ask::About);
    w->actions_by_id.at(actions::ActionId::About)->trigger();
    ASSERT_EQ(prompter.texts.size(), 1u);
    EXPECT_EQ(prompter.texts[0].first, QStringLiteral("About Halvane Mendrel"));
    EXPECT_TRUE(prompter.texts[0].second.contains(QStringLiteral(">Version 14.9.0</p>")));
}

TEST_F(WindowTest, HelpTableEscapesMarkup) {
    const QString html = MainWindow::help_html();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<table cellspacing=4><tr><td><b>L</b></td><td>Line</td></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Trophy &amp; award maker")));
    EXPECT_TRUE(html.contains(QStringLiteral("@len&lt;angle")));
    // An empty row is part of the table and counts among the seventy rows below.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td><b></b></td><td></td></tr>")));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 70);
}

}  // namespace
}  // namespace zorncad::window::testing
