// The part library dialog: listing, search, preview captions, unreadable
// parts, deleting, and what Insert hands back when the list is empty.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/part_library.h"
#include "zorncad/shop/ui/library_dialog.h"

namespace zorncad::shop::ui {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// Fills a temporary folder with small parts and opens the dialog on it. The dialog lists the
// folder when constructed, so parts are saved first, or fill() is called afterwards. The tests
// then read the list, the preview caption and ents, the entities Insert would hand back, which
// have to stay in step with the selected row.
class LibraryDialogTest : public testing::Test {
protected:
    // Writes a closed w by h rectangle as a library part. It uses a document of its own, so the
    // one behind the canvas stays empty.
    void save(const QString& name, double w, double h) {
        document::Document part;
        const geom::EntityPtr e =
            std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {w, 0}, {w, h}, {0, h}}, std::nullopt, true);
        part.add({e});
        save_part(folder.filePath(name + ".zorncad"), part, {e});
    }
    // The texts of the rows in display order, so comparisons also check the sorting.
    QStringList listed(const LibraryDialog& d) const {
        QStringList names;
        for (int i = 0; i < d.list->count(); ++i) names << d.list->item(i)->text();
        return names;
    }
    QTemporaryDir folder;
    document::Document doc;
    canvas::Canvas cv{doc};
    FakePrompter prompter;
};

TEST_F(LibraryDialogTest, SearchPreviewAndCaptions) {
    save("Bracket", 2, 1);
    save("Cobra", 3, 3);
    save("Flange", 1, 1);
    LibraryDialog d(cv, folder.path(), prompter);
    EXPECT_EQ(listed(d), (QStringList{"Bracket", "Cobra", "Flange"}));
    // Nothing has been selected by the test: the dialog picks the first row itself and previews
    // it.
    EXPECT_EQ(d.prev->info, "2.0000 x 1.0000 in");
    EXPECT_EQ(d.ents.size(), 1u);

    // The search ignores case and outer spaces and matches inside a name, so "BRA" finds Bracket
    // and Cobra.
    d.search->setText("  BRA ");
    EXPECT_EQ(listed(d), (QStringList{"Bracket", "Cobra"}));
    EXPECT_EQ(d.list->currentRow(), 0);

    // The unit is changed while the dialog is open and is picked up by the next preview: 3 x 25.4
    // = 76.2, with three decimals instead of four.
    doc.units = "mm";
    d.search->setText("cob");
    EXPECT_EQ(d.prev->info, "76.200 x 76.200 mm");
}

TEST_F(LibraryDialogTest, AnEmptiedListInsertsNothing) {
    save("Bracket", 2, 1);
    LibraryDialog d(cv, folder.path(), prompter);
    // Makes sure a part was loaded, as otherwise the emptiness check below would prove nothing.
    ASSERT_FALSE(d.ents.empty());
    d.search->setText("nothing matches");
    EXPECT_TRUE(d.ents.empty()) << "the part shown before must not be inserted";
    EXPECT_EQ(d.prev->info, "Library is empty \u2014 select parts and use Save Selection to Library.");

    // Brings Bracket back and selects it, so there is a part to delete.
    d.search->clear();
    prompter.expect(Ask::Confirm, 2);
    d.delete_part();  // answered No
    EXPECT_TRUE(QFile::exists(folder.filePath("Bracket.zorncad")));
    prompter.confirm_answer = true;
    // After a Yes the file is removed and the list refilled, which leaves no row and nothing to
    // insert.
    d.delete_part();
    EXPECT_EQ(prompter.confirms,
              (QStringList{"Delete 'Bracket' from the library?", "Delete 'Bracket' from the library?"}));
    EXPECT_FALSE(QFile::exists(folder.filePath("Bracket.zorncad")));
    EXPECT_EQ(d.list->count(), 0);
    EXPECT_TRUE(d.ents.empty());
}

TEST_F(LibraryDialogTest, UnreadablePartShowsWhyAndTheNextOneStillLoads) {
    // The name sorts first, so the broken file is the one the dialog loads on opening.
    QFile bad(folder.filePath("Alpha.zorncad"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{not json");
    // Closing writes out the buffered bytes before the dialog reads the file.
    bad.close();
    save("Beta", 1, 1);
    LibraryDialog d(cv, folder.path(), prompter);
    EXPECT_TRUE(d.prev->info.startsWith("Can't read: ")) << d.prev->info.toStdString();
    EXPECT_TRUE(d.ents.empty());
    d.list->setCurrentRow(1);
    EXPECT_EQ(d.ents.size(), 1u);

    // A part with records no reader knows shows what it could read, and says so.
    QFile partly(folder.filePath("Gamma.zorncad"));
    ASSERT_TRUE(partly.open(QIODevice::WriteOnly));
    partly.write(R"({"entities": [{"t": "circle", "c": [0, 0], "r": 1}, {"t": "hologram"}]})");
    partly.close();
    // The file was added after the dialog opened, so the folder has to be read again before row 2
    // exists.
    d.fill();
    d.list->setCurrentRow(2);
    EXPECT_EQ(d.ents.size(), 1u);
    // The circle of radius 1 gives the 2 x 2 size; the unknown record is counted in the caption
    // and does not make the whole part fail.
    EXPECT_EQ(d.prev->info, "2.0000 x 2.0000 in \u2014 1 object could not be read.");
}

}  // namespace
}  // namespace zorncad::shop::ui
