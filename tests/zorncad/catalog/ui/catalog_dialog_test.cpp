/*
 * Drives the catalog window against a folder of designs on disk, with a scripted prompter standing
 * in for the user. The fixture saves three designs before a test body runs; tests that need others
 * save them before they build a dialog, so that its first listing has them. They then set the
 * dialog's widgets directly and read back the rows, details, preview caption, resize note and the
 * entities that result_ents() hands out. Where the dialog would ask something, expectations and
 * answers are queued on the prompter first, the dialog method is called next, and what the
 * prompter recorded is checked last.
 */
#include "zorncad/catalog/ui/catalog_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>

#include <gtest/gtest.h>

#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "zorncad/catalog/catalog_scratch.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/catalog/ui/catalog_save_dialog.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "support/shapes.h"

namespace zorncad::catalog::ui {
namespace {

using test_support::Ask;

using test_support::rect_size;

// The constructor body saves into the folder that the initialiser list has just made, so a dialog
// built in a test finds Deer, Sign deer and bracket waiting. No dialog is kept here, which lets a
// test add designs first or open several windows on one folder.
class CatalogDialogTest : public ::testing::Test {
protected:
    CatalogDialogTest()
        : folder(testing::fresh_folder()), settings(QStringLiteral("Halvane"), QStringLiteral("Mendrel")) {
        // Deer carries a price and notes with markup so that the details text has something to
        // show and to escape. The lowercase bracket and brackets check the order of the lists,
        // where they come after the capitalised names.
        save("Deer", "Signs", "$85", "<i>oak</i> & pine", {rect_size(0, 0, 12, 6)});
        save("Sign deer", "Wall art", "", "", {rect_size(0, 0, 2, 1)});
        save("bracket", "brackets", "", "", {rect_size(0, 0, 1, 1)});
    }
    void save(const char* name, const char* category, const char* price, const char* notes,
              const std::vector<geom::EntityPtr>& ents) {
        save_to_catalog(ents, {name, category, price, notes}, folder);
    }
    // Reads the rows as the user sees them, in list order. A design with a price has it on a
    // second line, as in "Deer\n$85", while one without a price is the bare name.
    QStringList listed(const CatalogDialog& dialog) const {
        QStringList texts;
        for (int i = 0; i < dialog.list->count(); ++i) texts << dialog.list->item(i)->text();
        return texts;
    }

    QString folder;
    document::Document doc;
    // Built from doc, which must therefore be declared above it: members are constructed in
    // declaration order and destroyed in reverse.
    canvas::Canvas cv{doc};
    test_support::FakePrompter prompter;
    QSettings settings;
};

TEST_F(CatalogDialogTest, FiltersByCategoryAndSearchAndShowsEscapedDetails) {
    CatalogDialog dialog(cv, prompter, settings, folder);
    QStringList categories;
    for (int i = 0; i < dialog.cat->count(); ++i) categories << dialog.cat->itemText(i);
    // The catch-all entry comes first, then the categories in use.
    EXPECT_EQ(categories, (QStringList{"All categories", "Signs", "Wall art", "brackets"}));
    EXPECT_EQ(listed(dialog), (QStringList{"Deer\n$85", "Sign deer", "bracket"}));
    // The notes are typed text inside a rich-text label, so their < > & must arrive as entities,
    // while the bold and line breaks the dialog adds itself stay markup. Unescaped, the word oak
    // would turn italic and its tags vanish.
    EXPECT_EQ(dialog.details->text(),
              QStringLiteral("<b>Deer</b> \u2014 Signs<br>Price: $85<br>&lt;i&gt;oak&lt;/i&gt; &amp; pine"));
    // The first row is already selected and loaded; Deer runs from x 0 to 12, so the width box
    // starts at 12.
    EXPECT_DOUBLE_EQ(dialog.width_box->value(), 12.0);

    // Spaces alone filter nothing. "DEER sign" ignores case and runs across name and category:
    // "Deer" in "Signs" has the two words in that order, while "Sign deer" in "Wall art" has them
    // the other way round and is left out. A price is not searched, so "$85" finds no row.
    const std::vector<std::pair<QString, QStringList>> searches = {
        {QStringLiteral("  "), {"Deer\n$85", "Sign deer", "bracket"}},
        {QStringLiteral("DEER sign"), {"Deer\n$85"}},
        {QStringLiteral("$85"), {}},
    };
    for (const auto& [query, want] : searches) {
        dialog.search->setText(query);
        EXPECT_EQ(listed(dialog), want) << query.toStdString();
    }
    // The last query left no row to select, so the entities, details and preview of the earlier
    // design must be gone too.
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_TRUE(dialog.details->text().isEmpty());
    EXPECT_EQ(dialog.prev->info, EMPTY_CAPTION);

    // The search is emptied first so that the category filter is tried on its own.
    dialog.search->clear();
    dialog.cat->setCurrentText(QStringLiteral("Wall art"));
    EXPECT_EQ(listed(dialog), QStringList{"Sign deer"});
}

TEST_F(CatalogDialogTest, ThumbnailsFollowTheListAtListSizeAndAreDecodedOncePerVersion) {
    // Pictures reach the list through the event loop, so events are processed until none is
    // pending. The 20 second limit turns a picture that never comes into a failed assertion
    // instead of a hanging test.
    const auto settle = [](const CatalogDialog& dialog) {
        QElapsedTimer waited;
        waited.start();
        while (dialog.thumbnails_pending() && waited.elapsed() < 20000) QCoreApplication::processEvents();
    };
    // Takes the greatest width and the greatest height over the sizes an icon offers. An icon
    // without a picture gives the default QSize, which counts as empty, and so a row that got no
    // picture is caught below.
    const auto largest = [](const QIcon& icon) {
        QSize out;
        for (const QSize& s : icon.availableSizes()) out = out.expandedTo(s);
        return out;
    };
    // A catalog of its own: the cache is shared by every window of the process.
    save("Fresh", "Signs", "", "", {rect_size(0, 0, 8, 2)});
    CatalogDialog dialog(cv, prompter, settings, folder);
    // Checked before any event is processed, while the pictures are still on their way.
    EXPECT_TRUE(dialog.thumbnails_pending()) << "the list is there before its pictures";
    settle(dialog);
    ASSERT_FALSE(dialog.thumbnails_pending());
    for (int row = 0; row < dialog.list->count(); ++row) {
        const QSize size = largest(dialog.list->item(row)->icon());
        EXPECT_FALSE(size.isEmpty()) << row;
        EXPECT_LE(size.width(), THUMB_SIZE.width()) << "kept at list size, not as the 600-pixel file";
        EXPECT_LE(size.height(), THUMB_SIZE.height());
    }

    // A second window on the same unchanged folder has its pictures at once, with no call to
    // settle().
    CatalogDialog again(cv, prompter, settings, folder);
    EXPECT_FALSE(again.thumbnails_pending()) << "decoded once";
    // 40 by 10 has other proportions than the 8 by 2 design's own picture, so its size tells
    // whether the new file or the cached picture is shown.
    QImage changed(40, 10, QImage::Format_RGB32);
    changed.fill(Qt::red);
    ASSERT_TRUE(changed.save(folder + QStringLiteral("/Fresh.png")));
    CatalogDialog after_change(cv, prompter, settings, folder);
    EXPECT_TRUE(after_change.thumbnails_pending());
    settle(after_change);
    // An exact match works because this design has no price, which leaves its row text as the name
    // alone.
    const QList<QListWidgetItem*> fresh = after_change.list->findItems(QStringLiteral("Fresh"), Qt::MatchExactly);
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(largest(fresh[0]->icon()), QSize(40, 10));
}

TEST_F(CatalogDialogTest, FailedLoadClearsEverythingShown) {
    CatalogDialog dialog(cv, prompter, settings, folder);
    ASSERT_FALSE(dialog.ents.empty());
    // The file goes while its row is still listed, so selecting that row starts a load that must
    // fail. Row 1 is "Sign deer"; row 0, "Deer", was loaded when the window opened.
    QFile::remove(folder + QStringLiteral("/Sign deer.zorncad"));
    dialog.list->setCurrentRow(1);
    EXPECT_TRUE(dialog.ents.empty());
    EXPECT_TRUE(dialog.prev->info.startsWith(QStringLiteral("Can't read: ")));
    EXPECT_TRUE(dialog.details->text().isEmpty()) << "the details of the design shown before";
}

TEST_F(CatalogDialogTest, ResultIsFreshCopiesScaledAboutTheirCorner) {
    // The ring spans 0 to 6 both ways and lies within the 12 by 6 rectangle, so the rectangle
    // alone sets the size of the design. Its cut and lead are there to be found again on the
    // copies.
    auto ring = std::make_shared<geom::Circle>(geom::Pt{3, 3}, 3.0);
    ring->cut = "inside";
    ring->lead = geom::Record{{"kind", "line"}};
    save_to_catalog({ring, rect_size(0, 0, 12, 6)}, {"Aaa"}, folder);
    CatalogDialog dialog(cv, prompter, settings, folder);
    // "Aaa" sorts before the fixture's designs and is therefore the selected one; the checks below
    // would otherwise measure another design.
    ASSERT_EQ(dialog.current().value()["name"], "Aaa");
    const std::vector<geom::EntityPtr> plain = dialog.result_ents();
    ASSERT_EQ(plain.size(), 2u);
    // The copies get ids of their own, so a design can be placed more than once without two
    // entities sharing an id.
    EXPECT_NE(plain[0]->id, dialog.ents[0]->id);
    EXPECT_EQ(plain[0]->cut, "inside");

    // From 12 to 24 the factor is 2, which takes the height from 6 to 12 and leaves the lower left
    // corner at 0. The width box has an effect only once the resize box is ticked.
    dialog.resize_chk->setChecked(true);
    dialog.width_box->setValue(24.0);
    const std::vector<geom::EntityPtr> scaled = dialog.result_ents();
    const geom::Box box = geom::entities_bbox(scaled);
    EXPECT_NEAR(box.x0, 0.0, 1e-12);
    EXPECT_NEAR(box.x1, 24.0, 1e-9);
    EXPECT_NEAR(box.y1, 12.0, 1e-9);
    EXPECT_EQ(scaled[0]->cut, "inside");
    EXPECT_EQ(scaled[0]->lead, ring->lead);
    // A second call hands out new objects, so changing one result cannot reach into another.
    EXPECT_NE(dialog.result_ents()[0].get(), scaled[0].get());
}

// A clock face resized to a customer's width still takes its movement: the
// shaft hole cut to 5/16 in stays 5/16 in, while drawn circles scale.
TEST_F(CatalogDialogTest, HolesCutToSizeKeepTheirSizeWhenResized) {
    // The radius is half of 0.3125, the 5/16 in diameter. What sets this circle apart from the
    // drawn one is its "inside" cut, and the note accordingly counts one hole.
    auto shaft = std::make_shared<geom::Circle>(geom::Pt{9, 9}, 0.3125 / 2);
    shaft->cut = "inside";
    auto drawn = std::make_shared<geom::Circle>(geom::Pt{4, 4}, 1.0);
    // The outer circle spans 0 to 18, which makes the design 18 wide. The entities come back in
    // the order saved here, and the checks below index them by it.
    save_to_catalog({std::make_shared<geom::Circle>(geom::Pt{9, 9}, 9.0), shaft, drawn}, {"Aaa clock"}, folder);
    CatalogDialog dialog(cv, prompter, settings, folder);
    ASSERT_EQ(dialog.current().value()["name"], "Aaa clock");
    EXPECT_TRUE(dialog.resize_note->text().contains(QStringLiteral("1 hole(s) cut to size")))
        << dialog.resize_note->text().toStdString();
    dialog.resize_chk->setChecked(true);
    // The factor is 12 / 18, or 2/3. The hole's centre moves with the drawing from 9 to 6 while
    // its radius stays, and the drawn circle's radius goes from 1 to 2/3.
    dialog.width_box->setValue(12.0);
    const std::vector<geom::EntityPtr> scaled = dialog.result_ents();
    ASSERT_EQ(scaled.size(), 3u);
    const auto* hole = scaled[1]->as<geom::Circle>();
    ASSERT_NE(hole, nullptr);
    EXPECT_DOUBLE_EQ(hole->r, 0.3125 / 2);
    EXPECT_NEAR(hole->c.x, 6.0, 1e-12);
    EXPECT_EQ(hole->cut, "inside");
    EXPECT_NEAR(scaled[2]->as<geom::Circle>()->r, 2.0 / 3.0, 1e-12);

    // Row 1 is "Deer", a lone rectangle, so the note left by the clock must be cleared.
    dialog.list->setCurrentRow(1);
    EXPECT_TRUE(dialog.resize_note->text().isEmpty()) << "a design without holes cut to size";
}

// A wall clock with a narrow rim shrunk from 18 to 12 in: its hanging hole
// cannot stay 0.25 in without leaving under 0.1 in of metal, and the window
// says so while the width is typed.
TEST_F(CatalogDialogTest, ResizeSaysWhichHoleCannotKeepItsSize) {
    // The hole sits midway in the rim between radius 8.4 and 9, with 0.3 in from its centre to
    // either edge. At 2/3 size that distance is 0.2, and a radius kept at 0.125 would leave 0.075
    // in of metal, under the 0.1 limit.
    auto hang = std::make_shared<geom::Circle>(geom::Pt{9, 17.7}, 0.125);
    hang->cut = "inside";
    save_to_catalog({std::make_shared<geom::Circle>(geom::Pt{9, 9}, 9.0),
                     std::make_shared<geom::Circle>(geom::Pt{9, 9}, 8.4), hang},
                    {"Aaa wall clock"}, folder);
    CatalogDialog dialog(cv, prompter, settings, folder);
    ASSERT_EQ(dialog.current().value()["name"], "Aaa wall clock");
    const QString kept = QStringLiteral("Resizing keeps the 1 hole(s) cut to size (shaft, bolt holes) at their size.");
    EXPECT_EQ(dialog.resize_note->text(), kept);
    dialog.width_box->setValue(12.0);
    EXPECT_EQ(dialog.resize_note->text(), kept) << "nothing is resized until the box is ticked";
    dialog.resize_chk->setChecked(true);
    // The position named is the one after resizing: (9, 17.7) times 2/3 is (6, 11.8). The diameter
    // falls from 0.25 to 0.1667 with the same factor.
    EXPECT_EQ(dialog.resize_note->text(),
              kept + QStringLiteral(" At this width the 0.2500 in hole at (6.0000, 11.8000) can't keep its size "
                                    "without leaving under 0.1000 in of metal around it: it is scaled to 0.1667 in."));
    EXPECT_NEAR(dialog.result_ents()[2]->as<geom::Circle>()->r, 0.125 * 12 / 18, 1e-12);
    // Back at the design's own width the factor is 1, so the warning goes and the hole has its
    // full radius again.
    dialog.width_box->setValue(18.0);
    EXPECT_EQ(dialog.resize_note->text(), kept);
    EXPECT_DOUBLE_EQ(dialog.result_ents()[2]->as<geom::Circle>()->r, 0.125);
}

TEST_F(CatalogDialogTest, EditAndDeleteRewriteTheFolderThroughThePrompter) {
    CatalogDialog dialog(cv, prompter, settings, folder);
    prompter.expect(Ask::Dialog);
    // The function plays the user on the open form, and returning true accepts it. The cast to a
    // reference throws if another kind of dialog is shown, so a wrong form cannot pass unnoticed.
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& form = dynamic_cast<CatalogSaveDialog&>(d);
        // The name is locked because the design's files are named after it.
        EXPECT_FALSE(form.name->isEnabled());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit catalog info"));
        EXPECT_EQ(form.size_txt, QStringLiteral("12.0000 x 6.0000 in"));
        // The spaces around both values must be trimmed before they are stored, or " Trophies "
        // would become a category of its own.
        form.cat->setCurrentText(QStringLiteral(" Trophies "));
        form.price->setText(QStringLiteral(" $90 "));
        return true;
    });
    dialog.edit_info();
    // Entry 0 is "All categories", so the first real category is entry 1.
    EXPECT_EQ(dialog.cat->itemText(1), QStringLiteral("Trophies")) << "Signs is gone with its only design";
    const auto deer =
        std::find_if(dialog.items.begin(), dialog.items.end(), [](const Item& i) { return i["name"] == "Deer"; });
    ASSERT_NE(deer, dialog.items.end());
    EXPECT_EQ((*deer)["price"], "$90");
    // A field the form was not asked to change keeps its stored text, unescaped.
    EXPECT_EQ((*deer)["notes"], "<i>oak</i> & pine");

    prompter.expect(Ask::Confirm, 2);
    // A refusal leaves the three rows alone; the same call with a yes then removes Deer, which is
    // still the current row after the edit.
    prompter.confirm_answer = false;
    dialog.delete_current();
    EXPECT_EQ(dialog.list->count(), 3);
    prompter.confirm_answer = true;
    dialog.delete_current();
    EXPECT_EQ(prompter.confirms.back(), QStringLiteral("Delete 'Deer' from the catalog?"));
    EXPECT_EQ(listed(dialog), (QStringList{"Sign deer", "bracket"}));
}

// Writes that fail (a folder where a file should go) are one warning each:
// the window goes on, the files added before the failure are listed, and no
// PDF that was not written is handed to the viewer.
TEST_F(CatalogDialogTest, FailedWritesWarnAndTheWindowGoesOn) {
    CatalogDialog dialog(cv, prompter, settings, folder);
    // The file has to go first, since a folder cannot be made under a name that is in use.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Deer.json")));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Deer.json")));
    prompter.expect(Ask::Dialog).expect(Ask::Warning);
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    dialog.edit_info();
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_TRUE(prompter.warnings[0].second.startsWith(QStringLiteral("Couldn't save the catalog info: ")));

    QDir().mkpath(folder + QStringLiteral("/in"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Taken.zorncad")));  // replacing it cannot work
    // The files to add lie in a subfolder, apart from the catalog's own designs. Taken collides
    // with the folder made above and Gate does not.
    for (const char* name : {"Taken", "Gate"})
        save_to_catalog({rect_size(0, 0, 3, 2)}, {name}, folder + QStringLiteral("/in"));
    // Both files get a form, but only Taken draws a confirmation, as its name exists in the
    // catalog, and then a warning when the write fails.
    prompter.expect(Ask::OpenFile).expect(Ask::Dialog, 2).expect(Ask::Confirm).expect(Ask::Warning);
    prompter.confirm_answer = true;
    // Taken comes first so that Gate shows the loop carrying on after a failure.
    prompter.open_files_answer = {folder + QStringLiteral("/in/Taken.zorncad"), folder + QStringLiteral("/in/Gate.zorncad")};
    for (int i = 0; i < 2; ++i) prompter.dialog_answers.push_back([](QDialog&) { return true; });
    dialog.add_customer();
    ASSERT_EQ(prompter.warnings.size(), 2u);
    EXPECT_TRUE(prompter.warnings[1].second.startsWith(QStringLiteral("Couldn't save 'Taken' to the catalog: ")));
    EXPECT_TRUE(listed(dialog).contains(QStringLiteral("Gate"))) << "the file after the failure is added and shown";

    prompter.expect(Ask::SaveFile).expect(Ask::Warning);
    // The folder "missing" is never created, so the PDF cannot be written there.
    prompter.save_answers.push_back(folder + QStringLiteral("/missing/catalog.pdf"));
    dialog.print_pdf();
    ASSERT_EQ(prompter.warnings.size(), 3u);
    EXPECT_TRUE(prompter.warnings[2].second.startsWith(QStringLiteral("Couldn't write the catalog PDF: ")));
    EXPECT_TRUE(prompter.opened_externally.isEmpty());
}

TEST_F(CatalogDialogTest, AddCustomerFilesWarnsPerBadFileAndAsksBeforeReplacing) {
    // The dot inside the name checks that just the last suffix is dropped: the form must propose
    // "gate.final", not "gate".
    const QString good = folder + QStringLiteral("/in/gate.final.zorncad");
    QDir().mkpath(folder + QStringLiteral("/in"));
    save_to_catalog({rect_size(0, 0, 3, 2)}, {"gate.final"}, folder + QStringLiteral("/in"));
    CatalogDialog dialog(cv, prompter, settings, folder);
    prompter.expect(Ask::OpenFile).expect(Ask::Warning).expect(Ask::Dialog, 2).expect(Ask::Confirm);
    // The good file is listed twice. Its first turn adds the design, and its second finds the name
    // taken and asks, which the test answers with no. Between them, notes.txt gives a warning and
    // no form.
    prompter.open_files_answer = {good, folder + QStringLiteral("/in/notes.txt"), good};
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& form = dynamic_cast<CatalogSaveDialog&>(d);
        EXPECT_EQ(form.name->text(), QStringLiteral("gate.final"));
        EXPECT_EQ(form.cat->currentText(), QStringLiteral("Customer designs"));
        return true;
    });
    prompter.dialog_answers.push_back([](QDialog&) { return true; });
    prompter.confirm_answer = false;
    dialog.add_customer();
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_TRUE(prompter.warnings[0].second.startsWith(QStringLiteral("notes.txt: ")));
    EXPECT_EQ(prompter.confirms.size(), 1);
    // Three designs from the fixture and one gate.final; the refused replacement adds nothing.
    EXPECT_EQ(dialog.items.size(), 4u);
    EXPECT_EQ(settings.value(QStringLiteral("cust_dir")).toString(), folder + QStringLiteral("/in"));
}

}  // namespace
}  // namespace zorncad::catalog::ui
