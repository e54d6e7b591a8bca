// The text dialog: what it starts from, what it hands back and what its
// preview says.
#include "zorncad/commands/ui/text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/text/fonts.h"
#include "zorncad/text/text_build.h"

namespace zorncad::commands::ui {
namespace {

using test_support::Ask;

// Checks the text dialog by building it from a record, or from remembered defaults when there is
// none, and comparing what params() hands back. The text builder is installed before any dialog
// exists, and the shared settings store is cleared before and after each test so that remembered
// text values neither enter nor leave it. The prompter answers the file and font questions: a test
// sets the answer and the expected kinds of question before it calls the method that asks.
class TextDialogs : public testing::Test {
protected:
    TextDialogs() {
        text::install_text_builder();
        store().clear();
    }
    ~TextDialogs() override { store().clear(); }
    static QSettings store() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")); }

    document::Document doc;
    canvas::Canvas cv{doc};
    test_support::FakePrompter prompter;
};

// Every key changed from its built-in default, in values the widgets hold exactly.
geom::Record edited_text() {
    // The family is given already resolved, so the name that comes back can be compared exactly.
    // Lengths are in inches whatever the display unit.
    return {{"text", "AB\nCD"},     {"family", text::resolve_family("DejaVu Serif").toStdString()},
            {"style", "Bold"},      {"font_file", ""},
            {"height", 2.5},        {"spacing", 0.125},
            {"word_spacing", 0.5},  {"line_spacing", 2.25},
            {"align", "right"},     {"arc_radius", 12.0},
            {"arc_mode", "bottom"}, {"weld", false},
            {"stencil", true},      {"bridge_width", 0.25}};
}

TEST_F(TextDialogs, EveryTextKeyComesBackAsGivenInEitherUnit) {
    const geom::Record given = edited_text();
    for (const char* unit : {"in", "mm"}) {
        SCOPED_TRACE(unit);
        doc.units = unit;
        TextDialog dialog(cv, given, nullptr, &prompter);
        const geom::Record back = dialog.params();
        // The loop below walks just the keys that were given; this count catches an extra one in
        // the answer.
        ASSERT_EQ(back.size(), 14u);
        for (const auto& [key, value] : given.items()) {
            SCOPED_TRACE(key);
            // In mm a length is converted on the way in and again on the way out, 2.5 to 63.5 and
            // back, so numbers get a tolerance. Texts and switches must match exactly.
            if (value.is_number()) EXPECT_NEAR(back[key].get<double>(), value.get<double>(), 1e-9);
            else EXPECT_EQ(back[key], value);
        }
        EXPECT_EQ(dialog.height->suffix(), QStringLiteral(" ") + QString::fromLatin1(unit));
    }
    doc.units = "mm";
    // With no record and nothing stored the built-in defaults show: a height of 1 inch and an arc
    // radius of 6 inches, both in mm.
    TextDialog fresh(cv, std::nullopt, nullptr, &prompter);
    EXPECT_NEAR(fresh.height->value(), 25.4, 1e-9);
    EXPECT_NEAR(fresh.arc_r->value(), 152.4, 1e-9);
    EXPECT_FALSE(fresh.arc_on->isChecked());
    // The radius box keeps its 152.4 while the arc is off; params() hands back 0 for a text
    // without an arc.
    EXPECT_EQ(fresh.params()["arc_radius"].get<double>(), 0.0);
}

TEST_F(TextDialogs, RememberedDefaultsStartANewTextAndDamagedOnesGiveWay) {
    QSettings s = store();
    s.setValue("text_height", "2.0");
    s.setValue("text_spacing", "-1.0");  // below the box: clamped to -90 %
    s.setValue("text_line_spacing", "wide");
    // Refused like "wide" above, although it can be parsed as a double; the default 0.125 takes
    // its place.
    s.setValue("text_bridge_width", "nan");
    TextDialog dialog(cv, std::nullopt, nullptr, &prompter);
    const geom::Record p = dialog.params();
    EXPECT_DOUBLE_EQ(p["height"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(p["spacing"].get<double>(), -0.9);
    EXPECT_DOUBLE_EQ(p["line_spacing"].get<double>(), 1.4);
    EXPECT_DOUBLE_EQ(p["bridge_width"].get<double>(), 0.125);
    EXPECT_EQ(p["text"], "TEXT");

    // The store still holds a height of 2.0 and the damaged line spacing. The record's 0.3 wins
    // over the former, while its own "3x" is unusable and ends at the built-in 1.4.
    TextDialog edit(cv, geom::Record{{"height", 0.3}, {"line_spacing", "3x"}}, nullptr, &prompter);
    EXPECT_DOUBLE_EQ(edit.params()["height"].get<double>(), 0.3);  // the text's own values win
    EXPECT_DOUBLE_EQ(edit.params()["line_spacing"].get<double>(), 1.4);
}

TEST_F(TextDialogs, ThePreviewWaitsForAPauseAndReportsErrorsInItsCaption) {
    TextDialog dialog(cv, geom::Record{{"text", "HI"}}, nullptr, &prompter);
    EXPECT_TRUE(dialog.prev->info.startsWith(QStringLiteral("2 contours   W ")));
    dialog.text->setPlainText(QStringLiteral("HIHI"));
    // No event loop runs in this test, so the timer stays pending and the old caption can be
    // checked without a race; update_preview() is then called by hand.
    EXPECT_TRUE(dialog.timer->isActive());
    EXPECT_TRUE(dialog.timer->isSingleShot());
    EXPECT_EQ(dialog.timer->interval(), 180);
    EXPECT_TRUE(dialog.prev->info.startsWith(QStringLiteral("2 contours")));  // not yet rebuilt
    dialog.update_preview();
    EXPECT_TRUE(dialog.prev->info.startsWith(QStringLiteral("4 contours")));

    dialog.text->setPlainText(QString());
    dialog.update_preview();
    EXPECT_TRUE(dialog.prev->info.startsWith(QStringLiteral("0 contours")));
    // An emptied box hands back a single space, not an empty text.
    EXPECT_EQ(dialog.params()["text"], " ");
}

TEST_F(TextDialogs, FontFilesGoThroughTheRegistryChecks) {
    prompter.open_answer = QStringLiteral(MENDREL_TEST_TMP "/not-a-font.txt");
    // Two questions in turn: the file to open, then the warning that it was refused.
    prompter.expect(Ask::OpenFile).expect(Ask::Warning);
    TextDialog dialog(cv, geom::Record{{"font_file", "/etc/passwd"}}, nullptr, &prompter);
    const QString family = dialog.family->currentFont().family();
    // The refused file must leave both the chosen family and the record's own path as they were.
    dialog.load_font();
    EXPECT_EQ(dialog.family->currentFont().family(), family);
    EXPECT_EQ(dialog.font_file, QStringLiteral("/etc/passwd"));  // kept as the text had it, never loaded
    EXPECT_FALSE(text::families().contains(QStringLiteral("passwd")));

    prompter.expect(Ask::FontFamily);
    prompter.font_answer = text::resolve_family(QStringLiteral("DejaVu Sans Mono"));
    // The first line is empty, so the sample handed to the font chooser is expected to be a fixed
    // word and not the second line.
    dialog.text->setPlainText(QStringLiteral("\nBELOW"));
    dialog.browse_fonts();
    EXPECT_EQ(prompter.fonts_asked.back().first, QStringLiteral("Halvane"));
    EXPECT_EQ(dialog.params()["family"], prompter.font_answer->toStdString());
    EXPECT_TRUE(dialog.font_file.isEmpty());  // a chosen family replaces the file
}

}  // namespace
}  // namespace zorncad::commands::ui
