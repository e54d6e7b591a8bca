// Part Info and Quote: what they measure or price, and the drawings with
// nothing to measure or quote.
#include <QDateEdit>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "support/finish_job.h"
#include "support/shapes.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/launchers/shop_launchers.h"
#include "zorncad/shop/part_library.h"
#include "zorncad/shop/ui/job_sheet_dialog.h"
#include "zorncad/shop/ui/library_dialog.h"
#include "zorncad/shop/ui/part_info_dialog.h"
#include "zorncad/shop/ui/quote_dialog.h"

namespace zorncad::launchers {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// Calls the launcher methods directly, without a command table. The launcher refers to the other
// members and is therefore declared last: it is built after them and destroyed before them.
class ShopLaunchersTest : public testing::Test {
protected:
    ShopLaunchersTest() { settings.clear(); }
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    QStringList history;
    // A new directory for each test, removed with the fixture, so parts saved by one test are not
    // listed in another.
    QTemporaryDir library;
    std::vector<geom::EntityPtr> placed;
    ShopLaunchers launcher{
        commands::Context{
            .canvas = cv, .doc = doc, .settings = settings, .log = [this](const QString& line) { history << line; }},
        prompter, [this] { return library.path(); },
        [this](const std::vector<geom::EntityPtr>& ents, const QString& what) {
            // Stands in for the real placement. It keeps the entities and writes the name into
            // history, which is why a part's name can be checked there like a log line.
            placed = ents;
            history << what;
        }};
};

// An empty drawing is refused first, then one holding just a dimension. No dialog is expected from
// the prompter in either case.
TEST_F(ShopLaunchersTest, OnlyAnnotationsIsNothingToQuote) {
    launcher.do_quote();
    launcher.do_part_info();
    EXPECT_EQ(history, (QStringList{"Nothing to quote.", "Nothing to measure."}));
    // On a cut layer, so that it is among the exported entities.
    const std::string cut_layer = geom::Poly({{0, 0}, {1, 0}, {1, 1}}).layer;
    doc.add({std::make_shared<annotate::Dim>("linear", geom::Pt{0, 0}, geom::Pt{4, 0}, geom::Pt{2, 1}, cut_layer)});
    // A precondition of the test: if the dimension were not exported, the refusal below would
    // merely repeat the empty-drawing case.
    ASSERT_EQ(doc.export_entities().size(), 1u);
    launcher.do_quote();
    EXPECT_EQ(history.last(), "Nothing to quote.") << "no dialog, no crash on an unpriceable drawing";
}

TEST_F(ShopLaunchersTest, QuotePricesThePartsAndNamesTheJobAfterTheFile) {
    const geom::EntityPtr part =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, std::nullopt, true);
    doc.add({part, std::make_shared<annotate::Dim>("linear", geom::Pt{0, 0}, geom::Pt{4, 0}, geom::Pt{2, 1})});
    // Just the last suffix is dropped for the job name, so "gate.v2.zorncad" gives "gate.v2" and
    // not "gate". The test sets the path without creating such a file.
    doc.path = "/tmp/gate.v2.zorncad";
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& quote = static_cast<shop::ui::QuoteDialog&>(d);
        EXPECT_EQ(quote.job->text(), "gate.v2");
        // The dimension is left out, so the closed outline alone is priced.
        EXPECT_EQ(quote.ents.size(), 1u);
        return false;
    });
    launcher.do_quote();
    test_support::finish_job(launcher.measuring);
    EXPECT_TRUE(history.isEmpty());
}

// Part Info and the Quote measure with the kerf the screen shows the cut
// with: a hole narrower than it is not cut, so it is no hole and gets no
// pierce.
TEST_F(ShopLaunchersTest, PartInfoAndQuoteMeasureWithTheCutKerf) {
    // A plate with one hole 1.0 wide and one 0.04 wide; the two kerfs below lie on either side of
    // the small one.
    doc.add({test_support::rect_size(0, 0, 4, 3), test_support::circle_diameter({1, 1.5}, 1.0),
             test_support::circle_diameter({3, 1.5}, 0.04)});
    // With a kerf of 0.06 the 0.04 hole is dropped, leaving 1 hole and 2 pierces. With 0.03 it is
    // cut, giving 2 holes and 3 pierces.
    for (const auto& [kerf, holes] : {std::pair{0.06, 1LL}, std::pair{0.03, 2LL}}) {
        cv.cut_kerf = kerf;
        prompter.expect(Ask::Dialog);
        // The value is copied into the answer, so the answer does not refer to the loop's own
        // variable.
        prompter.dialog_answers.push_back([holes = holes](QDialog& d) {
            EXPECT_EQ(static_cast<shop::ui::PartInfoDialog&>(d).info.holes, holes);
            return false;
        });
        launcher.do_part_info();
        // Both launchers use the same measuring member, so this job is finished before do_quote()
        // starts the next.
        test_support::finish_job(launcher.measuring);
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([holes = holes](QDialog& d) {
            const generators::parts::PartInfo& info = static_cast<shop::ui::QuoteDialog&>(d).info;
            EXPECT_EQ(info.holes, holes);
            // The extra pierce is the one for the plate's outline.
            EXPECT_EQ(info.pierces, holes + 1);
            return false;
        });
        launcher.do_quote();
        test_support::finish_job(launcher.measuring);
    }
}

TEST_F(ShopLaunchersTest, LibraryInsertPlacesTheChosenPartUnderItsName) {
    document::Document part;
    const geom::EntityPtr e =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, true);
    part.add({e});
    // The file name without its suffix is the name the part is later placed under.
    shop::save_part(library.filePath("Tab.zorncad"), part, {e});
    // Announces both dialogs of this test at once; their answers are queued one at a time, just
    // before the call that uses them.
    prompter.expect(Ask::Dialog, 2);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    launcher.do_lib_insert();
    EXPECT_EQ(history, QStringList{"Tab"});
    EXPECT_EQ(placed.size(), 1u);
    // Without this, the part from the first insert would still be here and the final check could
    // not tell the two calls apart.
    placed.clear();
    prompter.dialog_answers.push_back([](QDialog& d) {
        // The search matches no part, so the dialog is accepted with nothing to choose.
        static_cast<shop::ui::LibraryDialog&>(d).search->setText("none");
        return true;
    });
    launcher.do_lib_insert();
    EXPECT_TRUE(placed.empty()) << "Insert on an emptied list inserts nothing";
}

// The same customer is typed twice, cancelled first and then saved, so the missing "job" entry
// after the first call shows that typing alone does not reach the drawing.
TEST_F(ShopLaunchersTest, SavedJobSheetIsStoredAndReported) {
    prompter.expect(Ask::Dialog, 2);
    prompter.dialog_answers.push_back([](QDialog& d) {
        static_cast<shop::ui::JobSheetDialog&>(d).ed["customer"]->setText("Ada");
        return false;
    });
    launcher.do_job_sheet();
    EXPECT_FALSE(doc.meta->contains("job"));
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& sheet = static_cast<shop::ui::JobSheetDialog&>(d);
        sheet.ed["customer"]->setText("Ada");
        // A fixed due date keeps the logged line the same on whatever day the test runs.
        sheet.due->setDate(QDate(2025, 3, 11));
        return true;
    });
    launcher.do_job_sheet();
    EXPECT_EQ(history.last(),
              "Job sheet saved with the drawing: Ada / \u2014 due 2025-03-11 (Quoted). Save the drawing to keep it.");
    // The sheet lives in the document's meta data until the drawing is saved, so saving the sheet
    // must mark the drawing as changed.
    EXPECT_TRUE(doc.modified);
}

}  // namespace
}  // namespace zorncad::launchers
