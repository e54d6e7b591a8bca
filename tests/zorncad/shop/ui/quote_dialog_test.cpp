// The quote and part info dialogs: remembered choices (damaged ones falling
// back), the live quote text, the company editor and the saving of a quote
// PDF through the prompter, success and failure.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/ui/company_dialog.h"
#include "zorncad/shop/ui/part_info_dialog.h"
#include "zorncad/shop/ui/quote_dialog.h"

namespace zorncad::shop::ui {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// A closed rectangle with one corner at the origin. The tests pass equal plates as the entities to
// quote and as the input to part_info, so both describe the same part.
geom::EntityPtr plate(double w, double h) {
    return std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {w, 0}, {w, h}, {0, h}}, std::nullopt, true);
}

// Shared by the quote, part info and company dialogs, which keep their choices in the settings.
// Tests write stored values before constructing a dialog, since they are read on opening, and read
// them back later to see what was remembered. The prompter stands in for file dialogs, nested
// dialogs and error boxes.
class ShopDialogTest : public testing::Test {
protected:
    ShopDialogTest() { settings.clear(); }
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
};

TEST_F(ShopDialogTest, QuoteOpensWithDefaultsAndStoresThePricingChoices) {
    QuoteDialog d(cv, {plate(10, 4)}, generators::parts::part_info({plate(10, 4)}), "gate", prompter);
    EXPECT_EQ(d.job->text(), "gate");
    EXPECT_EQ(d.qty->value(), 1);
    EXPECT_EQ(d.mat->currentText(), "Mild steel");
    EXPECT_EQ(d.thk->currentText(), "10GA");
    EXPECT_EQ(d.rate->text(), "85.00 $/hr");
    EXPECT_EQ(d.notes->toPlainText(), "Quote good for 30 days. Powder coat color of your choice.");
    // The run of spaces is part of the check: the amounts are lined up in a column of plain text.
    EXPECT_TRUE(d.out->text().contains("TOTAL                                     $23.47"))
        << d.out->text().toStdString();
    // The choices are written on opening, before anything is changed, and a switch is stored as
    // the text true or false.
    EXPECT_EQ(settings.value("q_showsteel").toString(), "false");
    EXPECT_EQ(settings.value("q_rate").toDouble(), 85.0);
    EXPECT_FALSE(settings.contains("q_customer")) << "the customer is stored only by a saved quote";

    // Each change updates the text and the stored choices at once; no button is pressed before the
    // checks below.
    d.qty->setValue(3);
    d.sides->setValue(1);
    d.design->setValue(40);
    d.tax->setValue(8.25);
    d.show_steel->setChecked(true);
    // The total includes the tax: 77.90 before tax, 8.25% of it is 6.43 rounded, together 84.33.
    EXPECT_TRUE(d.out->text().contains("$84.33")) << d.out->text().toStdString();
    EXPECT_EQ(d.lines().back(), (LineItem{"Sales tax 8.25%", "$6.43"}));
    EXPECT_EQ(settings.value("q_showsteel").toString(), "true");
    // The quantity belongs to one quote and is not remembered, unlike the rate or the steel
    // switch.
    EXPECT_FALSE(settings.contains("q_qty"));
}

TEST_F(ShopDialogTest, DamagedStoredValuesFallBackToDefaults) {
    // Each stored value is damaged in its own way: text where a number belongs, a choice not on
    // the list, a switch in the wrong case and a number out of range.
    settings.setValue("q_rate", "eighty");
    settings.setValue("q_sides", "two");
    settings.setValue("q_thk", "27GA");
    settings.setValue("q_showsteel", "True");
    settings.setValue("q_steel", "1e9");
    settings.setValue("pi_ipm", "fast");
    settings.setValue("pi_mat", "Unobtainium");
    QuoteDialog d(cv, {plate(10, 4)}, generators::parts::part_info({plate(10, 4)}), "", prompter);
    EXPECT_EQ(d.rate->value(), 85.0);
    EXPECT_EQ(d.sides->value(), 2);
    // An unlisted thickness does not return to the opening default 10GA but becomes 26GA.
    EXPECT_EQ(d.thk->currentText(), "26GA");
    // Only the lower-case text switches it on, so "True" reads as off.
    EXPECT_FALSE(d.show_steel->isChecked());
    // 1e9 is a readable number, so it is limited to the maximum and not replaced by the default.
    EXPECT_EQ(d.steel->value(), 1000000.0) << "held in range";

    PartInfoDialog info(cv, generators::parts::part_info({plate(10, 4)}));
    EXPECT_EQ(info.ipm->value(), 90.0);
    EXPECT_EQ(info.mat->currentText(), "Mild steel");
    // Opening the dialog is enough to replace the damaged choice in the settings.
    EXPECT_EQ(settings.value("pi_mat").toString(), "Mild steel") << "written back at once";
}

TEST_F(ShopDialogTest, PartInfoShowsTheEstimate) {
    settings.setValue("pi_rate", 60);
    // The second outline lies inside the first and is a hole: the area is 50 - 2 = 48 and the cut
    // length 30 + 6 = 36.
    PartInfoDialog d(cv, generators::parts::part_info({plate(10, 5), std::make_shared<geom::Poly>(
                                                                       std::vector<geom::Pt>{{1, 1}, {3, 1}, {3, 2}, {1, 2}},
                                                                       std::nullopt, true)}));
    EXPECT_EQ(d.windowTitle(), "Part Info / Estimate");
    EXPECT_TRUE(d.out->text().contains("Weight      1.83 lb  (0.83 kg)")) << d.out->text().toStdString();
    EXPECT_TRUE(d.out->text().contains("Cut time    0 min 25 s"));
    // 25 seconds at 60 an hour is 0.4167, shown as $0.42.
    EXPECT_TRUE(d.out->text().endsWith("Machine $   $0.42"));
    // A rate of zero removes the machine line instead of showing $0.00.
    d.rate->setValue(0);
    EXPECT_FALSE(d.out->text().contains("Machine"));
}

TEST_F(ShopDialogTest, CompanyEditorStoresTrimmedOnOkOnly) {
    settings.setValue("co_name", "Forge Works");
    QuoteDialog d(cv, {plate(10, 4)}, generators::parts::part_info({plate(10, 4)}), "", prompter);
    prompter.expect(Ask::Dialog, 2);
    // Plays the user inside the nested dialog; the returned value stands for OK (true) or Cancel
    // (false).
    prompter.dialog_answers.push_back([](QDialog& dialog) {
        // The cast is unchecked and relies on company_info() showing nothing but a CompanyDialog.
        auto& editor = static_cast<CompanyDialog&>(dialog);
        EXPECT_EQ(editor.fields[0]->text(), "Forge Works");
        editor.fields[1]->setText("  12 Forge  Lane ");
        return false;
    });
    d.company_info();
    EXPECT_FALSE(settings.contains("co_addr1")) << "cancel stores nothing";
    prompter.dialog_answers.push_back([](QDialog& dialog) {
        static_cast<CompanyDialog&>(dialog).fields[1]->setText("  12 Forge  Lane ");
        return true;
    });
    d.company_info();
    // Only the outer spaces are trimmed; the double space inside the address stays.
    EXPECT_EQ(settings.value("co_addr1").toString(), "12 Forge  Lane");
    // OK stores every field checked here, including this one, which nobody edited.
    EXPECT_TRUE(settings.contains("co_email"));
}

TEST_F(ShopDialogTest, SavingAQuoteWritesRemembersAndOpens) {
    QTemporaryDir dir;
    // Set before saving, as it decides the folder of the suggested path.
    settings.setValue("last_dir", dir.path());
    QuoteDialog d(cv, {plate(10, 4)}, generators::parts::part_info({plate(10, 4)}), "a/b", prompter);
    d.customer->setText("Ada ");
    const QString chosen = dir.filePath("gate.PDF");
    prompter.expect(Ask::SaveFile);
    prompter.save_answers.push_back(chosen);
    d.save_pdf();
    ASSERT_EQ(prompter.save_dialogs.size(), 1u);
    EXPECT_EQ(prompter.save_dialogs[0].first, "Save quote");
    EXPECT_TRUE(prompter.save_dialogs[0].second.startsWith(dir.path() + "/Q"));
    // The slash in the job name "a/b" would split the path, so it becomes a dash.
    EXPECT_TRUE(prompter.save_dialogs[0].second.endsWith(" a-b.pdf")) << prompter.save_dialogs[0].second.toStdString();
    EXPECT_TRUE(QFile::exists(chosen)) << "a .PDF path gets nothing appended";
    EXPECT_EQ(prompter.opened_externally, QStringList{chosen});
    // The customer is remembered as typed, with its trailing space.
    EXPECT_EQ(settings.value("q_customer").toString(), "Ada ");

    // No answer is queued for this prompt, which the fake treats as a cancelled dialog.
    prompter.expect(Ask::SaveFile);  // cancelled: nothing
    d.save_pdf();
    EXPECT_EQ(prompter.opened_externally.size(), 1);
}

TEST_F(ShopDialogTest, FailedSaveShowsTheErrorStoresNothingOpensNothing) {
    QTemporaryDir dir;
    // A regular file where the save path needs a folder, so writing below it has to fail.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QuoteDialog d(cv, {plate(10, 4)}, generators::parts::part_info({plate(10, 4)}), "", prompter);
    d.customer->setText("Ada");
    prompter.expect(Ask::SaveFile).expect(Ask::Critical);
    prompter.save_answers.push_back(dir.filePath("file/q"));
    d.save_pdf();
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, "Quote");
    // The chosen path had no extension; the name in the message shows that .pdf was added before
    // the attempt.
    EXPECT_TRUE(prompter.criticals[0].second.contains("q.pdf")) << prompter.criticals[0].second.toStdString();
    EXPECT_TRUE(prompter.opened_externally.isEmpty());
    // The customer is stored only after a successful write, so a failed save leaves no trace of
    // it.
    EXPECT_FALSE(settings.contains("q_customer"));
}

}  // namespace
}  // namespace zorncad::shop::ui
