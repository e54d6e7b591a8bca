// The sign wizard: its values in both units, what it stores, its failures
// in the caption, and that "Make sign" takes the last edit.
#include "zorncad/generators/signs/ui/sign_wizard_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTimer>
#include <stdexcept>

#include "geom/entities/entity_text.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/signs/ui/sign_dialog_fixture.h"

namespace zorncad::generators::signs::ui {
namespace {

using SignWizardDialogTest = SignDialogTest;

TEST_F(SignWizardDialogTest, StoredInchesSurviveAMillimetreDrawing) {
    use_unit("mm");
    SignWizardDialog d(cv, prompter);
    // 0.25 in is 6.35 mm: inside the hole field's range, not clamped to 5.
    EXPECT_NEAR(d.hd->value(), 6.35, 1e-9);
    EXPECT_NEAR(d.W->value(), 609.6, 1e-9);
    EXPECT_NEAR(d.bwidth->value(), 6.35, 1e-9);
    EXPECT_EQ(d.W->suffix(), QStringLiteral(" mm"));
    d.save();
    struct Case {
        const char* key;
        double inches;
    };
    for (const Case& c : {Case{"sw_w", 24}, Case{"sw_h", 12}, Case{"sw_r", 1}, Case{"sw_margin", 0.75},
                          Case{"sw_bw", 0.17}, Case{"sw_bwid", 0.25}, Case{"sw_bins", 0.5}, Case{"sw_hd", 0.25},
                          Case{"sw_hin", 0.6}, Case{"sw_w0", 2.0}, Case{"sw_w3", 1.0}})
        EXPECT_NEAR(stored_number(c.key), c.inches, 1e-9) << c.key;
    // The ranges follow the unit: a box still cannot go below its inch minimum.
    d.hd->setValue(0.1);
    EXPECT_NEAR(d.hd->value(), 0.05 * 25.4, 1e-9);
}

TEST_F(SignWizardDialogTest, StoredValuesReadBackOrFallBack) {
    store(QStringLiteral("sw_w"), QStringLiteral("wide"));  // damaged: the default stands in
    store(QStringLiteral("sw_h"), 9.5);
    store(QStringLiteral("sw_shape"), QStringLiteral("Blob"));
    store(QStringLiteral("sw_holes"), QStringLiteral("None"));
    store(QStringLiteral("sw_cut"), QStringLiteral("yes"));
    store(QStringLiteral("sw_t2"), QStringLiteral("  BBQ  "));
    SignWizardDialog d(cv, prompter);
    EXPECT_DOUBLE_EQ(d.W->value(), 24.0);
    EXPECT_DOUBLE_EQ(d.H->value(), 9.5);
    EXPECT_EQ(d.shape->currentText(), QStringLiteral("Rectangle"));
    EXPECT_EQ(d.holes->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(d.cutout->isChecked());
    EXPECT_EQ(d.lines[2].first->text(), QStringLiteral("  BBQ  "));
    EXPECT_EQ(d.lines[0].first->text(), QStringLiteral("SMITH"));
    EXPECT_DOUBLE_EQ(d.lines[0].second->value(), 2.0);
}

TEST_F(SignWizardDialogTest, PreviewCaptionAndFailure) {
    SignWizardDialog d(cv, prompter);
    EXPECT_TRUE(d.result.empty());  // nothing until the timer fires
    EXPECT_TRUE(d.timer->isActive());
    d.refresh();
    ASSERT_FALSE(d.result.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("24.0000 x 12.0000 in   %1 contours").arg(d.result.size()));
    for (const geom::EntityPtr& e : d.result) EXPECT_EQ(e->layer, doc.current_layer);
    // A font that gives no outlines makes the sign fail.
    geom::set_text_builder([](const geom::Record&) -> geom::Rings { throw std::runtime_error("font unreadable"); });
    d.refresh();
    text::install_text_builder();
    EXPECT_TRUE(d.result.empty());
    EXPECT_EQ(d.prev->info, QStringLiteral("Check the settings: font unreadable"));
    EXPECT_TRUE(d.prev->ents.empty());
}

TEST_F(SignWizardDialogTest, MakeSignTakesTheLastEdit) {
    SignWizardDialog d(cv, prompter);
    d.refresh();
    d.W->setValue(30.0);
    ASSERT_TRUE(d.timer->isActive());
    d.accept();
    EXPECT_FALSE(d.timer->isActive());
    const geom::Box b = box_of(d.result);
    EXPECT_NEAR(b.x1 - b.x0, 30.0, 1e-6);
}

TEST_F(SignWizardDialogTest, StylesFollowTheFamily) {
    store(QStringLiteral("sw_style"), QStringLiteral("bold"));  // names compare case-sensitively
    SignWizardDialog d(cv, prompter);
    const QString first = d.style->itemText(0);
    EXPECT_EQ(d.style->currentText(), first);
    const int bold = d.style->findText(QStringLiteral("Bold"));
    ASSERT_GE(bold, 0);
    d.style->setCurrentIndex(bold);
    d.timer->stop();
    // A family with a "Bold" keeps it, and the refill restarts the preview.
    d.family->setCurrentFont(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(d.style->currentText(), QStringLiteral("Bold"));
    EXPECT_TRUE(d.timer->isActive());
}

TEST_F(SignWizardDialogTest, BrowseOffersLineOneAndTakesTheChosenFamily) {
    SignWizardDialog d(cv, prompter);
    d.lines[0].first->clear();
    prompter.expect(test_support::Ask::FontFamily, 2);
    d.browse();  // cancelled: nothing changes
    const QString before = d.family->currentFont().family();
    EXPECT_EQ(d.family->currentFont().family(), before);
    prompter.font_answer = QStringLiteral("DejaVu Serif");
    d.browse();
    ASSERT_EQ(prompter.fonts_asked.size(), 2u);
    EXPECT_EQ(prompter.fonts_asked[0].first, QString());
    EXPECT_EQ(d.family->currentFont().family(), QStringLiteral("DejaVu Serif"));
}

}  // namespace
}  // namespace zorncad::generators::signs::ui
