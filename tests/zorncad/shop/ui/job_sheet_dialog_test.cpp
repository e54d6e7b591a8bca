// The job sheet: the form from the drawing's record, the record it builds,
// customer files (listing, adding, opening only safe files, importing) and
// printing the work order.
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/shop/job_record.h"
#include "zorncad/shop/ui/job_sheet_dialog.h"

namespace zorncad::shop::ui {
namespace {

using test_support::Ask;
using test_support::FakePrompter;

// Gives each test an empty folder, a new document with a canvas on it, and a prompter that records
// questions and replays prepared answers in place of real dialogs. The tests set up the record,
// the settings or the files first, because the dialog fills its form when constructed, and then
// drive its widgets and methods directly. The canvas is built from the document, so it has to stay
// declared after it.
class JobSheetTest : public testing::Test {
protected:
    // The settings outlive a test, so a folder remembered by one would otherwise reach the next.
    JobSheetTest() { settings.clear(); }
    // Returns the full path. The file is closed when f goes out of scope, so its bytes are on disk
    // before the caller uses the path.
    QString make_file(const QString& name, const QByteArray& bytes = "x") {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
};

TEST_F(JobSheetTest, NewDrawingFormAndTheRecordItStores) {
    // Only the name matters: nothing is read from this path, and its last part without the
    // extension becomes the job name.
    doc.path = "/shop/Garden gate.zorncad";
    JobSheetDialog d(cv, prompter);
    EXPECT_EQ(d.ed["job"]->text(), "Garden gate");
    EXPECT_EQ(d.due->date(), QDate::currentDate().addDays(7));
    EXPECT_EQ(d.status->currentText(), "Quoted");
    // The spaces are there to show the difference checked below: line fields are stored trimmed,
    // notes exactly as typed.
    d.ed["customer"]->setText(" Main St gate ");
    d.notes->setPlainText(" two\nlines ");
    d.store();
    const geom::Record job = (*doc.meta)["job"];
    std::vector<std::string> keys;
    for (auto it = job.begin(); it != job.end(); ++it) keys.push_back(it.key());
    // Compares order as well as names, so adding, dropping or moving a field in the record has to
    // be matched here.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"customer", "phone", "email", "job", "material", "thickness", "qty", "finish",
                                        "price", "deposit", "files", "due", "status", "notes", "updated"}));
    EXPECT_EQ(job["customer"], "Main St gate");
    EXPECT_EQ(job["notes"], " two\nlines ");
    // No files is stored as an empty list, not as null or a missing key.
    EXPECT_EQ(job["files"], nlohmann::ordered_json::array());
    EXPECT_TRUE(doc.modified);
}

TEST_F(JobSheetTest, StoredRecordFillsTheFormDamagedValuesFallBack) {
    // One listed file exists and the other does not, to get both kinds of row.
    const QString there = make_file("plan.pdf");
    (*doc.meta)["job"] = {{"job", "Own"},
                       {"status", "Lost"},
                       {"due", "2025-02-30"},
                       {"qty", 5},
                       {"files", {there.toStdString(), "/gone/photo.jpg"}},
                       {"future", "dropped"}};
    doc.path = "/shop/Other.zorncad";
    JobSheetDialog d(cv, prompter);
    // The stored name wins over the file name, which would have given "Other".
    EXPECT_EQ(d.ed["job"]->text(), "Own");
    // A number in the record is accepted and shown as text.
    EXPECT_EQ(d.ed["qty"]->text(), "5");
    EXPECT_EQ(d.status->currentText(), "Quoted");
    // 30 February has the right form but is no real date, so the due date falls back to a week
    // from today, as for a new drawing.
    EXPECT_EQ(d.due->date(), QDate::currentDate().addDays(7));
    ASSERT_EQ(d.files->count(), 2);
    EXPECT_EQ(d.files->item(0)->text(), "plan.pdf");
    // The row shows only the file name; the full path stays available in the tool tip.
    EXPECT_EQ(d.files->item(1)->text(), "\u26a0 missing: photo.jpg");
    EXPECT_EQ(d.files->item(1)->toolTip(), "/gone/photo.jpg");
    // data() builds the record from the form without storing it. A missing file keeps its full
    // path, so saving on a computer that lacks the file does not lose the reference, while keys
    // the form does not know are left out.
    const geom::Record back = d.data();
    EXPECT_EQ(back["files"][1], "/gone/photo.jpg");
    EXPECT_FALSE(back.contains("future"));
}

TEST_F(JobSheetTest, AddingFilesSkipsListedPathsAndRemembersTheFolder) {
    const QString a = make_file("a.dxf");
    JobSheetDialog d(cv, prompter);
    // Two calls make two file prompts, but the path is the same, so one row is expected.
    prompter.expect(Ask::OpenFile, 2);
    prompter.open_files_answer = {a};
    d.add_files();
    d.add_files();
    EXPECT_EQ(d.files->count(), 1);
    // The folder of the chosen file is what is remembered, not the file itself.
    EXPECT_EQ(settings.value("cust_dir").toString(), dir.path());
}

TEST_F(JobSheetTest, OpensOnlySafeFilesWithoutAsking) {
    const QString pdf = make_file("plan.pdf");
    const QString script = make_file("run.sh");
    (*doc.meta)["job"] = {{"files", {pdf.toStdString(), script.toStdString()}}};
    JobSheetDialog d(cv, prompter);
    d.open_file();  // no current entry: nothing
    d.files->setCurrentRow(0);
    d.open_file();
    // The PDF goes straight to the external program; no confirmation has been announced to the
    // prompter at this point.
    EXPECT_EQ(prompter.opened_externally, QStringList{pdf});
    d.files->setCurrentRow(1);
    // Announced only now, so the question belongs to the script and not to the PDF before it.
    prompter.expect(Ask::Confirm);
    d.open_file();  // answered No
    EXPECT_EQ(prompter.opened_externally, QStringList{pdf}) << "a script from a drawing is never run unasked";
}

TEST_F(JobSheetTest, ImportRefusesPicturesAndStoresOnSuccess) {
    const QString photo = make_file("photo.JPG");
    // The drawing holds a single line on a layer the open document does not have, so the import
    // also has to create that layer.
    const QString part =
        make_file("part.zorncad", R"({"units": "in", "entities": [{"t": "line", "layer": "cut", "p0": [0, 0],)"
                                  R"( "p1": [2, 0]}]})");
    (*doc.meta)["job"] = {{"files", {photo.toStdString(), part.toStdString(), dir.filePath("gone.dxf").toStdString()}}};
    JobSheetDialog d(cv, prompter);
    // One warning for each failing import: nothing selected, a picture, and a listed file that
    // does not exist.
    prompter.expect(Ask::Warning, 3);
    d.import_file();
    d.files->setCurrentRow(0);
    d.import_file();
    d.files->setCurrentRow(2);
    d.import_file();
    ASSERT_EQ(prompter.warnings.size(), 3u);
    // The warnings are kept in the order they were raised, so each index matches one of the calls
    // above.
    EXPECT_EQ(prompter.warnings[0].second, "Pick a DXF or SVG in the list first.");
    EXPECT_TRUE(prompter.warnings[1].second.startsWith("Only DXF, SVG or Mendrel files"));
    EXPECT_TRUE(prompter.warnings[2].second.startsWith("Couldn't import that file:\n"));
    // The test put "job" into the record itself, so the first half is true and the check comes
    // down to the document not being marked as modified.
    EXPECT_FALSE(doc.meta->contains("job") && doc.modified) << "a failed import stores nothing";

    d.files->setCurrentRow(1);
    d.import_file();
    // A fourth warning, if there is one, holds the reason the import failed, so it is printed with
    // the failure; the size check keeps the index in range.
    ASSERT_EQ(d.imported.size(), 1u) << (prompter.warnings.size() > 3 ? prompter.warnings[3].second.toStdString() : "");
    // A successful import also closes the dialog as accepted, which the failed ones must not do.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(doc.layers.contains("cut")) << "a layer the drawing lacks is created";
    // The file names the layer without giving a color, so this one is assigned during the import.
    EXPECT_EQ(doc.layers.find("cut")->color, "#ffb23f");
    EXPECT_TRUE(doc.modified);
}

TEST_F(JobSheetTest, PrintingWritesStoresAndOpensFailureStoresNothing) {
    QTemporaryDir out;
    JobSheetDialog d(cv, prompter);
    d.ed["job"]->setText("Order #12 / gate");
    // print_pdf() runs twice and asks for a path each time; only the first run fails and warns.
    prompter.expect(Ask::SaveFile, 2).expect(Ask::Warning);
    prompter.save_answers.push_back(out.filePath("file/w.pdf"));  // below a file: cannot be written
    make_file("file");
    // Opening for writing creates the file, and the temporary closes it at once. As "file" is now
    // a regular file, no path below it can be created.
    QFile(out.filePath("file")).open(QIODevice::WriteOnly);
    d.print_pdf();
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0].first, "Work order");
    EXPECT_TRUE(prompter.warnings[0].second.startsWith("Couldn't write the PDF:\n"));
    // The record is stored only after the PDF has been written, so a failed print leaves the
    // drawing unmodified.
    EXPECT_FALSE(doc.modified);
    // The slash is dropped from the suggested file name, and the spaces on both sides of it
    // remain, hence two in a row.
    EXPECT_TRUE(prompter.save_dialogs[0].second.endsWith("/Work Order - Order #12  gate.pdf"));

    prompter.save_answers.push_back(out.filePath("w.pdf"));
    d.print_pdf();
    EXPECT_TRUE(QFile::exists(out.filePath("w.pdf")));
    // Only the PDF that was written is opened; the failed path never appears.
    EXPECT_EQ(prompter.opened_externally, QStringList{out.filePath("w.pdf")});
    // The slash is removed for the file name alone; the record keeps the job name as typed.
    EXPECT_EQ((*doc.meta)["job"]["job"], "Order #12 / gate");
}

}  // namespace
}  // namespace zorncad::shop::ui
