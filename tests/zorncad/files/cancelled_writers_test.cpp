// A write cancelled part way (by the drawing's entities, inside the text or
// inside an encoder) leaves the file it was to replace as it was, and no
// temporary file beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/progress.h"
#include "support/cancel_at.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/document/document.h"
#include "zorncad/files/dxf_export.h"
#include "zorncad/files/native_file.h"
#include "zorncad/files/print_pdf.h"
#include "zorncad/files/print_png.h"
#include "zorncad/files/save_file.h"

namespace {

using namespace zorncad;
using test_support::CancelAt;

// Fills the entity list directly, without add(), so building 3000 lines makes no undo steps. The
// number gives the writers a long run of progress steps to be cancelled in.
document::Document many_lines() {
    document::Document doc;
    for (int i = 0; i < 3000; ++i)
        doc.entities.push_back(std::make_shared<geom::Line>(geom::Pt{0.01 * i, 0}, geom::Pt{0.01 * i, 2}, "CUT"));
    return doc;
}

// A file that cannot be opened yields a marker text, so a missing target does not compare equal to
// an empty one.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(CancelledWriters, ACancelAtAnyStepLeavesTheTargetAsItWas) {
    const document::Document doc = many_lines();
    // The name serves both as the file name in the temporary directory and as the label in failure
    // messages.
    struct Writer {
        std::string name;
        std::function<void(const QString& path, base::Progress* progress)> write;
    };
    const std::vector<Writer> writers{
        {"drawing.zorncad", [&](const QString& path, base::Progress* p) { files::save_native(path, doc, p); }},
        {"drawing.dxf",
         [&](const QString& path, base::Progress* p) {
             files::export_dxf(path, doc.entities, doc.layers, {}, nullptr, p);
         }},
        {"drawing.png",
         [&](const QString& path, base::Progress* p) {
             files::export_png(path, doc.entities, 150.0, true, false, 0.25, p);
         }},
        {"drawing.pdf",
         [&](const QString& path, base::Progress* p) {
             files::export_pdf(path, doc.entities, "fit", "Letter", true, "", {}, nullptr, nullptr, "in", {}, p);
         }},
    };
    for (const Writer& w : writers) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromStdString(w.name));
        // The largest 64-bit number is a step no run reaches, so this pass completes, counts the
        // steps and leaves the finished file that the cancelled runs must not touch.
        CancelAt counting(~std::uint64_t{0});
        w.write(path, &counting);
        // A writer that hardly reports progress would make the cancelled runs below say little, so
        // it fails here first.
        ASSERT_GT(counting.steps, 2u) << w.name;
        const QByteArray written = read_all(path);
        // The first step, one in the middle and the last, where the text is made.
        for (const std::uint64_t at : {std::uint64_t{1}, counting.steps / 2, counting.steps}) {
            // The counter starts afresh for each run, since the step to cancel at is counted from
            // the beginning of the write.
            CancelAt cancelling(at);
            EXPECT_THROW(w.write(path, &cancelling), base::Cancelled) << w.name << " cancelled at step " << at;
            EXPECT_EQ(read_all(path), written) << w.name << " cancelled at step " << at;
            // Hidden files are listed too, as a temporary file may have a name that starts with a
            // dot. One entry with the target's name means nothing was left behind.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QString::fromStdString(w.name)})
                << w.name << " cancelled at step " << at;
        }
    }
}

TEST(CancelledWriters, AnEncoderStopsAtItsFirstWriteOnceTheJobIsCancelled) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);

    base::Progress cancelled;
    cancelled.cancel();
    files::SaveTarget refused(path, &cancelled);
    // Opening succeeds although the job is already cancelled; it is the first write that is
    // refused.
    ASSERT_TRUE(refused.open(QIODevice::WriteOnly));
    EXPECT_FALSE(picture.save(&refused, "png"));
    // The encoder can report just false, which does not tell a cancel from a real encoding error.
    // discard() makes that distinction and throws Cancelled instead of an error with the message
    // given.
    EXPECT_THROW(refused.discard(QStringLiteral("the picture could not be encoded")), base::Cancelled);

    // Cancelled after the encoder was done: the rename is what is refused.
    base::Progress late;
    files::SaveTarget written(path, &late);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    EXPECT_TRUE(picture.save(&written, "png"));
    // The data is complete by now, so this cancel can take effect only in the commit, before the
    // old file is replaced.
    late.cancel();
    EXPECT_THROW(written.commit_durably(&late), base::Cancelled);

    EXPECT_EQ(read_all(path), QByteArray("old picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("picture.png")});
}

}  // namespace
