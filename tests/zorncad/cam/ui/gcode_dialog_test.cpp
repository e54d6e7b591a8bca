// The export dialog starts from the stored values (or their defaults when a
// value is missing or unreadable) and writes them back only on save_prefs.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "torvex/ui/lead_sides_dialog.h"
#include "zorncad/cam/cam_fixture.h"
#include "zorncad/cam/engine.h"
#include "zorncad/cam/ui/gcode_dialog.h"

namespace zorncad::cam::test {
namespace {

using ui::GCodeDialog;

// Builds the export dialog straight on the settings store, without showing it, and checks what its
// widgets hold. Control runs from stored text, through the constructor, into the boxes, and from
// there out again through save_prefs or choices. The second constructor argument picks between the
// cut dialog and the trace dialog, which has extra widgets and keys of its own. The controller
// list depends on the process-wide engine loader, so a test that replaces the loader has to put it
// back.
class GCodeDialogTest : public CamTest {};

TEST_F(GCodeDialogTest, DefaultsWithNothingStored) {
    for (const bool trace : {false, true}) {
        GCodeDialog d(settings, trace);
        EXPECT_EQ(d.windowTitle(), trace ? "Trace Perimeter - torch OFF" : "Export G-code");
        EXPECT_EQ(d.ctrl->currentText(), "Centroid CNC12 Plasma (M61/M62)");
        EXPECT_EQ(d.ctrl->count(), 7);
        EXPECT_EQ(d.units->currentText(), "Inch (G20)");
        EXPECT_EQ(d.thk->currentText(), "10 GA");
        EXPECT_EQ(d.kerf->text(), "0.060 in");
        EXPECT_EQ(d.feed->text(), "92 in/min");
        EXPECT_TRUE(d.corner->isChecked());
        EXPECT_TRUE(d.bridge->isChecked());
        // The mode box exists only in the trace dialog and its pointer is null otherwise, which is
        // why the trace widgets are read behind the `if` below.
        EXPECT_EQ(d.mode != nullptr, trace);
        // The dialog is never shown, so isVisible would be false for both kinds. isVisibleTo asks
        // whether the box would show once its dialog does.
        EXPECT_EQ(d.feed->isVisibleTo(&d), !trace);
        if (trace) {
            EXPECT_EQ(d.mode->currentText(), "Rectangle around the job");
            EXPECT_EQ(d.clear->text(), "0.250 in");
            EXPECT_EQ(d.tfeed->text(), "150 in/min");
            EXPECT_TRUE(d.pause->isChecked());
        }
        EXPECT_EQ(d.leads_lbl->text(), "AI picks leads (click a cut on Check / Bridge to override one)");
    }
}

TEST_F(GCodeDialogTest, StoredValuesAreReadLikeTheUserLeftThem) {
    struct Case {
        const char* key;
        QVariant stored;
        std::function<QString(GCodeDialog&)> shown;
        QString want;
    };
    // Turns a pointer to a checkbox member into a reader that answers "on" or "off", so checkbox
    // rows fit the same string comparison as the text rows.
    const auto check = [](QCheckBox* (GCodeDialog::*box)) {
        return [box](GCodeDialog& d) { return (d.*box)->isChecked() ? QString("on") : QString("off"); };
    };
    // Readable numbers out of range are clamped and rounded: kerf 0.3 shows as 0.250, feed 2 as 5
    // and feed 92.4 as 92. Unreadable ones give the default, as "wide" and "nan" do. Two rows
    // break the pattern: feed 0 gives the default 92 and not the minimum 5, and an unknown
    // controller gives grblHAL, not the Centroid entry shown when nothing is stored.
    const std::vector<Case> cases = {
        {"gcode/controller", "Nope", [](GCodeDialog& d) { return d.ctrl->currentText(); }, "grblHAL"},
        {"gcode/controller", "LinuxCNC", [](GCodeDialog& d) { return d.ctrl->currentText(); }, "LinuxCNC"},
        {"gcode/units", "1", [](GCodeDialog& d) { return d.units->currentText(); }, "Millimeter (G21)"},
        {"gcode/units", "1.5", [](GCodeDialog& d) { return d.units->currentText(); }, "Inch (G20)"},
        {"gcode/thickness", "7 GA", [](GCodeDialog& d) { return d.thk->currentText(); }, "7 GA"},
        {"gcode/kerf", "0.3", [](GCodeDialog& d) { return d.kerf->text(); }, "0.250 in"},
        {"gcode/kerf", "", [](GCodeDialog& d) { return d.kerf->text(); }, "0.060 in"},
        {"gcode/kerf", "wide", [](GCodeDialog& d) { return d.kerf->text(); }, "0.060 in"},
        {"gcode/feed", "2", [](GCodeDialog& d) { return d.feed->text(); }, "5 in/min"},
        {"gcode/feed", "92.4", [](GCodeDialog& d) { return d.feed->text(); }, "92 in/min"},
        {"gcode/feed", "0", [](GCodeDialog& d) { return d.feed->text(); }, "92 in/min"},
        {"gcode/corner", "TRUE", check(&GCodeDialog::corner), "on"},
        {"gcode/corner", "1", check(&GCodeDialog::corner), "on"},
        {"gcode/corner", "yes", check(&GCodeDialog::corner), "off"},
        {"gcode/bridge", "", check(&GCodeDialog::bridge), "off"},
        {"trace/clearance", "", [](GCodeDialog& d) { return d.clear->text(); }, "0.000 in"},
        {"trace/clearance", "nan", [](GCodeDialog& d) { return d.clear->text(); }, "0.250 in"},
        {"trace/mode", "1", [](GCodeDialog& d) { return d.mode->currentText(); }, "Follow the part outlines"},
        {"trace/mode", "x", [](GCodeDialog& d) { return d.mode->currentText(); }, "Rectangle around the job"},
        {"trace/pause", "false", check(&GCodeDialog::pause), "off"},
    };
    for (const Case& c : cases) {
        // Without this, the key stored by one row would still be there for the next, and a row
        // could pass or fail on a value it does not name.
        settings.clear();
        settings.setValue(c.key, c.stored);
        // Opened as a trace even for the gcode keys, because the rows for trace/mode,
        // trace/clearance and trace/pause read widgets that need it.
        GCodeDialog d(settings, true);
        EXPECT_EQ(c.shown(d), c.want) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST_F(GCodeDialogTest, SavePrefsWritesTheTraceKeysOnlyForATrace) {
    // A feed that differs from the default 150, so the checks below can tell a key left alone from
    // one rewritten with the default.
    settings.setValue("trace/feed", "77");
    settings.setValue("gcode/kerf", "0.3");
    GCodeDialog cut(settings, false);
    cut.thk->setEditText("7 GA");
    cut.save_prefs();
    // The stored 0.3 was clamped to 0.25 when the dialog loaded, and saving writes the box's
    // value, so the store changes although nobody touched the kerf.
    EXPECT_EQ(settings.value("gcode/kerf").toDouble(), 0.25);
    EXPECT_EQ(settings.value("gcode/thickness").toString(), "7 GA");
    EXPECT_EQ(settings.value("gcode/controller").toString(), "Centroid CNC12 Plasma (M61/M62)");
    EXPECT_EQ(settings.value("gcode/corner").toString(), "true");
    EXPECT_EQ(settings.value("trace/feed").toString(), "77");
    EXPECT_FALSE(settings.contains("trace/mode"));

    // Loads what the cut dialog has just saved; the "7 GA" expected from choices() at the end
    // comes by this way.
    GCodeDialog trace(settings, true);
    // Index 1 is "Follow the part outlines", so choices() must report box as false.
    trace.mode->setCurrentIndex(1);
    trace.pause->setChecked(false);
    trace.save_prefs();
    EXPECT_EQ(settings.value("trace/mode").toInt(), 1);
    EXPECT_EQ(settings.value("trace/feed").toDouble(), 77.0);
    EXPECT_EQ(settings.value("trace/pause").toString(), "false");
    EXPECT_EQ(settings.value("gcode/feed").toDouble(), 92.0);  // the hidden box, as loaded
    const GCodeChoices c = trace.choices();
    EXPECT_TRUE(c.trace);
    EXPECT_FALSE(c.box);
    EXPECT_FALSE(c.pause);
    EXPECT_EQ(c.thickness, "7 GA");
}

TEST_F(GCodeDialogTest, NoEngineLeavesTheDefaultControllerAlone) {
    set_engine_loader([]() -> const Engine* { return nullptr; });
    settings.setValue("gcode/controller", "grblHAL");
    GCodeDialog d(settings, false);
    // The dialog took its controller list while it was built, so the loader can be reset before
    // the checks, and later tests do not inherit the missing engine.
    set_engine_loader(nullptr);
    // The stored grblHAL is not offered without an engine: the list holds the default entry alone.
    EXPECT_EQ(d.ctrl->count(), 1);
    EXPECT_EQ(d.ctrl->currentText(), "Centroid CNC12 Plasma (M61/M62)");
}

TEST_F(GCodeDialogTest, LeadsButtonEditsTheSettingsAndRefreshesTheSummary) {
    int runs = 0;
    // The last argument stands in for running the lead dialog modally, which would block the test.
    // It edits the widgets, saves them itself and returns true as an accepted dialog would.
    GCodeDialog d(settings, false, nullptr, [&runs](QDialog& dialog) {
        ++runs;
        // A cast to a reference throws if the button opens some other kind of dialog, so the test
        // fails there and does not go on with a null pointer.
        auto& leads = dynamic_cast<torvex::ui::LeadSidesDialog&>(dialog);
        leads.ai->setChecked(false);
        leads.center->setValue(0.0);
        torvex::ui::save(leads.settings, leads.value());
        return true;
    });
    d.leads_btn->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(d.leads_lbl->text(), "Outside: arc 0.150 in / out 0.060   Inside: arc 0.100 in / out 0.040");
    // QLabel guesses the format by default and could take text that looks like markup as rich
    // text.
    EXPECT_EQ(d.leads_lbl->textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace zorncad::cam::test
