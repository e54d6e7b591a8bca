// The G-code commands as the user meets them: the export dialog, the save
// dialog, the file and the report, and the lead set on selected objects,
// each failure shown in a box and nothing half done.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/fake_prompter.h"
#include "support/finish_job.h"
#include "torvex/ui/lead_edit_dialog.h"
#include "zorncad/cam/cam_fixture.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/ui/gcode_commands.h"
#include "zorncad/cam/ui/gcode_dialog.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/cut_side_table.h"

namespace zorncad::cam::test {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

class GCodeCommandsTest : public CamTest {
protected:
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The export dialog answered with Save, after `change` had its way.
    void save_dialog(std::function<void(ui::GCodeDialog&)> change = nullptr) {
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([change](QDialog& d) {
            if (change) change(dynamic_cast<ui::GCodeDialog&>(d));
            return true;
        });
    }

    // An export to its end: the plan made on the worker, then the save
    // dialog, the file and the report.
    void run(bool trace) {
        cmds.run(trace);
        finish();
    }
    void finish() { test_support::finish_job(cmds.making); }

    QTemporaryDir dir;
    canvas::Canvas cv{doc};
    FakePrompter prompter;
    QStringList history;
    ui::GCodeCommands cmds{ui::GCodeHost{cv, doc, settings, prompter, nullptr,
                                         [this](const QString& line) { history << line; }}};
};

TEST_F(GCodeCommandsTest, ExportWritesTheFileRemembersTheFolderAndReports) {
    draw(washer(2, 2));
    doc.path = dir.filePath("bracket.v2.zorncad").toStdString();
    settings.setValue("last_dir", dir.path());
    save_dialog([](ui::GCodeDialog& d) { d.ctrl->setCurrentText("grblHAL"); });
    const QString out = dir.filePath("out/bracket.nc");
    QDir().mkpath(dir.filePath("out"));
    prompter.expect(Ask::SaveFile).expect(Ask::Report);
    prompter.save_answers.push_back(out);
    run(false);

    ASSERT_EQ(prompter.save_dialogs.size(), 1u);
    EXPECT_EQ(prompter.save_dialogs[0], std::make_pair(QString("Save G-code"), dir.filePath("bracket.v2.nc")));
    const QByteArray text = read(out);
    EXPECT_TRUE(text.contains("Halvane Mendrel - bracket.v2")) << text.left(300).toStdString();
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_EQ(settings.value("gcode/dir").toString(), dir.filePath("out"));
    EXPECT_EQ(settings.value("gcode/controller").toString(), "grblHAL");
    EXPECT_EQ(history, QStringList{"G-code: " + out});
    ASSERT_EQ(prompter.reports.size(), 1u);
    const QString report = prompter.reports[0].text;
    EXPECT_EQ(prompter.reports[0].title, "Export G-code");
    EXPECT_TRUE(report.startsWith("G-code saved.\n" + out + "\n\nController: grblHAL\nCut area: X ")) << report.toStdString();
    EXPECT_TRUE(prompter.reports[0].lines.contains("Leads: 2 picked by AI, 0 set by you."))
        << prompter.reports[0].lines.join('\n').toStdString();

    // The next export starts in the folder of the last one.
    save_dialog();
    prompter.expect(Ask::SaveFile);
    run(true);
    EXPECT_EQ(prompter.save_dialogs[1],
              std::make_pair(QString("Save trace (torch off)"), dir.filePath("out/bracket.v2_TRACE.nc")));
}

TEST_F(GCodeCommandsTest, TheExportIsMadeFromTheDrawingAtSaveWhileTheWindowGoesOn) {
    draw(washer(2, 2));
    const std::vector<geom::EntityPtr> at_save = doc.entities;
    save_dialog();
    prompter.expect(Ask::SaveFile).expect(Ask::Report);
    prompter.save_answers.push_back(dir.filePath("washer.nc"));
    cmds.run(false);
    // An edit while the plan is made stays in the drawing and out of the file.
    draw({rect_size(10, 10, 2, 2)});
    finish();
    EXPECT_EQ(doc.entities.size(), at_save.size() + 1);
    ASSERT_EQ(prompter.reports.size(), 1u);
    EXPECT_TRUE(prompter.reports[0].lines.contains("Leads: 2 picked by AI, 0 set by you."));
}

// The kerf chosen for the cut file is the one the screen shows the cut
// with: a hole narrower than it is shown as not cut.
TEST_F(GCodeCommandsTest, TheScreenTakesTheKerfChosenForTheCutFile) {
    draw({rect_size(0, 0, 4, 3), test_support::circle_diameter({1, 1.5}, 1.0),
          test_support::circle_diameter({3, 1.5}, 0.04)});
    ASSERT_EQ(cv.side_table()->first(2), canvas::CutSide::Inside);
    save_dialog([](ui::GCodeDialog& d) { d.kerf->setValue(0.05); });
    prompter.expect(Ask::SaveFile).expect(Ask::Report);
    prompter.save_answers.push_back(dir.filePath("plate.nc"));
    run(false);
    EXPECT_EQ(cv.cut_kerf, 0.05);
    EXPECT_EQ(cv.side_table()->first(1), canvas::CutSide::Inside);
    EXPECT_EQ(cv.side_table()->first(2), canvas::CutSide::None);
}

TEST_F(GCodeCommandsTest, TheReportTellsWhenTheJobDoesNotFitTheSheetOfSettings) {
    // A 92 x 64 job: too big for the 48 x 96 sheet, within a 100 x 100 one.
    draw({rect_size(0, 0, 92, 64)});
    for (const double side : {0.0, 100.0}) {
        if (side > 0) doc.sheet = {side, side};
        save_dialog();
        prompter.expect(Ask::SaveFile).expect(Ask::Report);
        prompter.save_answers.push_back(dir.filePath("big.nc"));
        run(false);
        ASSERT_FALSE(prompter.reports.empty());
        // The one line that matters comes first.
        const QStringList& lines = prompter.reports.back().lines;
        EXPECT_EQ(!lines.isEmpty() && lines[0].startsWith("WARNING: the job does not fit the sheet"), side == 0.0)
            << lines.join('\n').toStdString();
    }
}

TEST_F(GCodeCommandsTest, ACancelledOrFailedExportLeavesTheDrawingAndTheFileAsTheyWere) {
    const QString out = dir.filePath("job.nc");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program\n");
    }
    settings.setValue("gcode/dir", dir.path());
    const auto unchanged = [&](const std::vector<geom::EntityPtr>& before) {
        EXPECT_EQ(read(out), QByteArray("old program\n"));
        EXPECT_EQ(doc.entities, before);
        EXPECT_EQ(prompter.save_dialogs.size(), 0u);
        EXPECT_EQ(settings.value("gcode/dir").toString(), dir.path());
    };

    // Cancelled while the plan is made: no save dialog, one line of history.
    draw(plate_with_island());
    const std::vector<geom::EntityPtr> drawn = doc.entities;
    save_dialog();
    cmds.run(false);
    cmds.making.cancel();
    finish();
    unchanged(drawn);
    EXPECT_EQ(history, QStringList{"G-code export cancelled."});

    // Failed on the worker (no layer is exported): the box, and nothing else.
    doc.layers.find("CUT")->exported = false;
    save_dialog();
    prompter.expect(Ask::Warning);
    run(false);
    unchanged(drawn);
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0].second,
              "Could not make the G-code:\nNothing to cut - no visible layers are set to Export.");
}

TEST_F(GCodeCommandsTest, FailuresAreShownAndLeaveNothingHalfDone) {
    // No engine: the box, before any dialog.
    set_engine_loader([]() -> const Engine* { return nullptr; });
    prompter.expect(Ask::Warning);
    run(false);
    set_engine_loader(nullptr);
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0], std::make_pair(QString("G-code"), QString(ENGINE_MISSING)));

    // Cancelled: nothing stored.
    prompter.expect(Ask::Dialog);
    run(false);
    EXPECT_FALSE(settings.contains("gcode/kerf"));

    // Nothing to cut: the values are kept, no save dialog.
    save_dialog();
    prompter.expect(Ask::Warning);
    run(false);
    EXPECT_EQ(prompter.warnings[1].second,
              "Could not make the G-code:\nNothing to cut - no visible layers are set to Export.");
    EXPECT_TRUE(settings.contains("gcode/kerf"));

    // The file cannot be written: the box, and the folder is not remembered.
    draw(washer(2, 2));
    const QString blocked = dir.filePath("blocked.nc");
    QDir().mkpath(blocked + "/x");
    save_dialog();
    prompter.expect(Ask::SaveFile).expect(Ask::Warning);
    prompter.save_answers.push_back(blocked);
    run(false);
    ASSERT_EQ(prompter.warnings.size(), 3u);
    EXPECT_TRUE(prompter.warnings[2].second.startsWith("Could not write " + blocked)) << prompter.warnings[2].second.toStdString();
    EXPECT_FALSE(settings.contains("gcode/dir"));
    EXPECT_TRUE(history.isEmpty());

    // Save dialog cancelled: no file, no message.
    save_dialog();
    prompter.expect(Ask::SaveFile);
    run(false);
    EXPECT_FALSE(settings.contains("gcode/dir"));
}

class SetLeadTest : public GCodeCommandsTest {
protected:
    // The lead editor answered by pressing `button` after picking `mode`.
    void answer_editor(const QString& mode, QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok,
                       bool reset = false) {
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([this, mode, button, reset](QDialog& d) {
            auto& editor = dynamic_cast<torvex::ui::LeadEditDialog&>(d);
            editor_titles << editor.windowTitle();
            hole_modes << editor.mode->count();
            editor.mode->setCurrentIndex(editor.mode->findData(mode));
            editor.lin->setValue(0.15);
            if (reset) {
                for (QPushButton* b : editor.findChildren<QPushButton*>())
                    if (b->text() == "Reset to AI") b->click();
            } else {
                editor.findChild<QDialogButtonBox*>()->button(button)->click();
            }
            return editor.result() == QDialog::Accepted;
        });
    }
    QStringList editor_titles;
    QList<int> hole_modes;
};

TEST_F(SetLeadTest, NothingClosedSelectedIsTold) {
    draw({line({{0, 0}, {1, 1}}, "CUT")});
    cv.select_all();
    prompter.expect(Ask::Information);
    cmds.set_lead_for_selection();
    ASSERT_EQ(prompter.informations.size(), 1u);
    EXPECT_EQ(prompter.informations[0], std::make_pair(QString("Lead"),
                                                      QString("Select one or more closed objects first (a part "
                                                              "outline or a hole).")));
}

TEST_F(SetLeadTest, ClosedObjectsGetOneRecordAsOneUndoStep) {
    const std::vector<geom::EntityPtr> w = washer(3, 3);
    draw({w[0], w[1], line({{0, 0}, {1, 1}}, "CUT")});
    cv.select_all();
    answer_editor("arc");
    cmds.set_lead_for_selection();
    EXPECT_EQ(editor_titles, QStringList{"Lead-in / Lead-out - 2 objects"});
    EXPECT_EQ(hole_modes, QList<int>{4});  // outline and hole together: an outside cut
    const geom::Record want{{"mode", "arc"}, {"source", "manual"}, {"lin", 0.15}, {"lout", 0.06}};
    EXPECT_EQ(doc.entities[0]->lead, want);
    EXPECT_EQ(doc.entities[1]->lead, want);
    EXPECT_FALSE(doc.entities[2]->lead);
    EXPECT_EQ(history, QStringList{"Lead for 2 objects: arc in 0.150 / out 0.060"});

    doc.undo();
    EXPECT_FALSE(doc.entities[0]->lead);
    EXPECT_FALSE(doc.entities[1]->lead);
}

TEST_F(SetLeadTest, AHoleAloneOffersTheCentrePierceAndResetClears) {
    const std::vector<geom::EntityPtr> w = washer(3, 3);
    draw({w[0], with(w[1], "auto", geom::Record{{"mode", "none"}, {"source", "manual"}})});
    cv.sel = {w[1]->id};
    answer_editor("center", QDialogButtonBox::Ok, true);
    cmds.set_lead_for_selection();
    EXPECT_EQ(hole_modes, QList<int>{5});
    EXPECT_FALSE(doc.entities[1]->lead);
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].endsWith(": back to AI")) << history[0].toStdString();

    // Cancel: nothing changes, nothing is logged.
    answer_editor("center", QDialogButtonBox::Cancel);
    cmds.set_lead_for_selection();
    EXPECT_EQ(history.size(), 1);
}

}  // namespace
}  // namespace zorncad::cam::test
