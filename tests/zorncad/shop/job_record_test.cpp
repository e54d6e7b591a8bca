// The job record in the drawing: reading damaged records, the due date, the
// work order's file name, which customer files open without a question, and
// the round trip through a saved drawing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"
#include "zorncad/shop/job_record.h"

namespace zorncad::shop {
namespace {

// Exercises the job record kept under the "job" key of a drawing's meta, from damaged input to a
// saved file. Reading falls back to an empty object or a default value where the data is unusable,
// and storing repairs a meta that is not an object. Other tests cover the work order's file name,
// the check made before a customer's file is opened, and a save and load that must return the
// record unchanged.
TEST(JobRecord, ReadsWhatTheDrawingHoldsAndToleratesDamage) {
    document::Document doc;
    EXPECT_EQ(job_record_of(doc), geom::Record::object());
    doc.meta = "not an object";
    EXPECT_EQ(job_record_of(doc), geom::Record::object());
    store_job_record(doc, {{"customer", "Ada"}});
    EXPECT_TRUE(doc.meta->is_object());
    EXPECT_TRUE(doc.modified);

    // Holds a number where text is expected, a null, a list with a stray number, and a day that
    // does not exist.
    const geom::Record odd = {
        {"qty", 12}, {"price", nullptr}, {"files", {"/a/b.dxf", 3, "C:\\c\\d.svg"}}, {"due", "2025-02-30"}};
    EXPECT_EQ(job_text(odd, "qty"), "12");
    EXPECT_EQ(job_text(odd, "price"), "");
    EXPECT_EQ(job_files(odd), (QStringList{"/a/b.dxf", "C:\\c\\d.svg"}));
    const QDate today(2025, 3, 4);
    // The fallback is a week after the given day: 4 March plus 7 days is 11 March.
    EXPECT_EQ(job_due_date(odd, today), QDate(2025, 3, 11)) << "not a date";
    EXPECT_EQ(job_due_date({{"due", "2025-06-01"}}, today), QDate(2025, 6, 1));
    EXPECT_EQ(job_due_date({{"due", "20250601"}}, today), QDate(2025, 6, 1));
    // Seconds are cut off, not rounded: 09:05:59 stays 09:05.
    EXPECT_EQ(job_updated_text(QDateTime(QDate(2025, 3, 4), QTime(9, 5, 59))), "2025-03-04T09:05");
}

TEST(JobRecord, WorkOrderFileNames) {
    const std::vector<std::pair<geom::Record, QString>> cases{
        {{{"job", "Order #12 / gate"}}, "Work Order - Order #12  gate.pdf"},
        {{{"job", "Job 1.5"}}, "Work Order - Job 15.pdf"},
        {{{"job", ""}, {"customer", "Rock 'n' Roll Caf\u00e9"}}, "Work Order - Rock n Roll Caf\u00e9.pdf"},
        {geom::Record::object(), "Work Order - work order.pdf"},
        {{{"job", "???"}}, "Work Order - .pdf"},
        {{{"job", "../../x"}}, "Work Order - x.pdf"},
    };
    for (const auto& [record, name] : cases) EXPECT_EQ(work_order_file_name(record), name) << record.dump();
    EXPECT_EQ(extension_of("C:\\in\\PART.DXF"), ".dxf");
    // A leading dot starts the file name, not an extension.
    EXPECT_EQ(extension_of("/x/.dxf"), "");
    EXPECT_EQ(file_name_of("C:\\in/a\\b.svg"), "b.svg");
}

TEST(JobRecord, CustomerFilesOpenOnlyAsExistingRegularFilesOfKnownKinds) {
    QTemporaryDir dir;
    for (const char* name : {"photo.JPG", "plan.pdf", "run.sh", "part.dxf"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir("folder.pdf");
    // Named like a PDF but pointing at a script: the link's target decides, so this one is refused
    // and the link to plan.pdf is accepted.
    ASSERT_TRUE(QFile::link(dir.filePath("run.sh"), dir.filePath("link.pdf")));
    ASSERT_TRUE(QFile::link(dir.filePath("plan.pdf"), dir.filePath("plan-link.pdf")));
    // A pipe has a known extension but is no regular file, and opening one for reading can block
    // until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600), 0);
    const std::vector<std::pair<QString, bool>> cases{
        {"photo.JPG", true},   {"plan.pdf", true},  {"part.dxf", true},  {"plan-link.pdf", true}, {"run.sh", false},
        {"folder.pdf", false}, {"link.pdf", false}, {"pipe.pdf", false}, {"gone.pdf", false},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(customer_file_opens_safely(dir.filePath(name)), safe) << name.toStdString();
}

TEST(JobRecord, RoundTripThroughASavedDrawing) {
    QTemporaryDir dir;
    document::Document doc;
    (*doc.meta)["other"] = 1;
    const geom::Record record = {{"customer", "Ada"},   {"files", {"/tmp/a.dxf"}}, {"due", "2025-03-11"},
                                 {"status", "Cutting"}, {"notes", " two\nlines "}, {"updated", "2025-03-04T09:05"}};
    store_job_record(doc, record);
    const QString path = dir.filePath("job.zorncad");
    files::save_native(path, doc);
    const files::NativeContent back = files::load_native(path);
    // Comparing the dumped text makes key order count, along with the spaces and line break in the
    // notes.
    EXPECT_EQ(back.meta["job"].dump(), record.dump()) << "same keys, order and values";
    EXPECT_EQ(back.meta["other"], 1) << "the rest of the meta is kept";
}

}  // namespace
}  // namespace zorncad::shop
