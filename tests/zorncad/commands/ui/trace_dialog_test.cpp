// The image trace dialog: reading pictures off the GUI thread, refusing
// what it cannot read, and tracing once after a burst of changes.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/commands/ui/trace_dialog.h"

namespace zorncad::commands::ui {
namespace {

using test_support::Ask;

// Feeds pictures to the image trace dialog and waits for its background work to end before looking
// at the outlines. Opening a picture, or letting the change timer fire, starts work that reports
// through the traced signal, so each test starts something, calls wait_traced() and then reads the
// result. The prompter records the warnings. The temporary directory holds the generated picture
// for the length of one test.
class TraceDialogs : public testing::Test {
protected:
    // Each test has files of its own: CTest runs the tests of this file side by side.
    QTemporaryDir dir{QStringLiteral(MENDREL_TEST_TMP "/trace_dialog-XXXXXX")};
    document::Document doc;
    canvas::Canvas cv{doc};
    test_support::FakePrompter prompter;
};

// Runs the event loop until the dialog's next read or trace has ended; false after 30 s.
bool wait_traced(TraceDialog& d) {
    // Call this right after starting the work and before running any other event loop: a signal
    // that came before the connection below would be missed, and the wait would last the full 30
    // s.
    QEventLoop loop;
    bool ended = false;
    // The loop is the context object, so the connection ends with it and a later signal can't
    // reach the local variables captured here.
    QObject::connect(&d, &TraceDialog::traced, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // On a timeout the loop is left with ended still false. A timer still pending after a normal
    // end does nothing, because its receiver is gone.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}

QString two_blobs(const QTemporaryDir& dir) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The black areas cover columns 20 to 79 and 121 to 179, on rows 20 to 79. The white gap of 41
    // columns keeps them apart, and the white margin keeps them off the edges, so they give two
    // contours.
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 180; ++x)
            if (x < 80 || x > 120) image.setPixel(x, y, qRgb(0, 0, 0));
    const QString path = dir.filePath(QStringLiteral("two_blobs.png"));
    image.save(path);
    return path;
}

TEST_F(TraceDialogs, RefusesPicturesAboveFortyMegapixelsAndKeepsWhatItHad) {
    TraceDialog d(cv, prompter);
    d.open_path(two_blobs(dir));
    ASSERT_TRUE(wait_traced(d));
    ASSERT_EQ(d.result.size(), 2u);
    EXPECT_EQ(d.info->text().left(11), QStringLiteral("2 contours,"));
    EXPECT_FALSE(d.level->isEnabled()) << "auto threshold on";

    prompter.expect(Ask::Warning);
    d.open_path(QStringLiteral(MENDREL_FIXTURES "/images/huge_header.png"));
    // A refused picture ends with the traced signal too, so the same wait serves for a failure.
    ASSERT_TRUE(wait_traced(d));
    ASSERT_EQ(prompter.warnings.size(), 1u);
    EXPECT_EQ(prompter.warnings[0].first, QStringLiteral("Trace"));
    EXPECT_TRUE(prompter.warnings[0].second.contains(QStringLiteral("40 megapixels")))
        << prompter.warnings[0].second.toStdString();
    EXPECT_EQ(d.result.size(), 2u) << "the previous picture and outlines stay";
    EXPECT_TRUE(d.has_picture());
    EXPECT_EQ(d.info->text().left(11), QStringLiteral("2 contours,")) << "and so does the line that sums them up";
}

TEST_F(TraceDialogs, ChangesAreGatheredIntoOneTraceAfterTheLast) {
    TraceDialog d(cv, prompter);
    d.open_path(two_blobs(dir));
    ASSERT_TRUE(wait_traced(d));
    // The right edge stands for the width here; it is taken before the changes so that the new
    // trace can be compared with it.
    const double first_width = geom::entities_bbox({d.result.begin(), d.result.end()}).x1;
    // Three changes in a row, with no event loop in between, so the timer can't fire until the
    // wait below.
    d.auto_level->setChecked(false);
    d.width_in->setValue(24.0);
    d.speck->setValue(0);
    EXPECT_TRUE(d.timer->isActive());
    EXPECT_FALSE(d.busy()) << "nothing runs before the timer fires";
    ASSERT_TRUE(wait_traced(d));
    EXPECT_TRUE(d.level->isEnabled());
    // Setting the width to 24 must double the outlines, which means that the dialog started at 12.
    EXPECT_NEAR(geom::entities_bbox({d.result.begin(), d.result.end()}).x1, 2 * first_width, 0.05);
}

}  // namespace
}  // namespace zorncad::commands::ui
