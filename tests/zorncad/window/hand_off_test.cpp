// The hand-off from a later start to the running window, end to end.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>

#include "zorncad/window/startup.h"
#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

// Follows a drawing path from a later start's hand-off call to the window that opens it, and
// checks how the start-up arguments are read. Sender and receiver share one process here, so
// nothing arrives until the test runs the event loop itself. This helper does so until its
// condition holds or three seconds have passed. It reports no timeout: the expectations after it
// fail instead.
void settle(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(WindowTest, RunningWindowOpensAHandedOverDrawing) {
    ASSERT_TRUE(w->server->isListening());
    const QString dir = QStringLiteral(MENDREL_TEST_TMP "/handoff");
    QDir().mkpath(dir);
    const QString path = dir + "/part one.dxf";
    // QFile::copy never overwrites, so a copy left by an earlier run has to go first.
    QFile::remove(path);
    QFile::copy(QStringLiteral(MENDREL_FIXTURES "/dxf/curves.dxf"), path);
    if (!QFile::exists(path)) GTEST_SKIP() << "no DXF fixture";
    ASSERT_TRUE(hand_off_to_running_copy(path));
    settle([&] { return history().last().startsWith(QStringLiteral("Opened ")); });
    EXPECT_EQ(history().last(), QStringLiteral("Opened ") + path);
    EXPECT_FALSE(w->doc.entities.empty());
}

TEST_F(WindowTest, HandOffRefusesWhatItCannotSendAndIgnoresOtherFiles) {
    EXPECT_FALSE(hand_off_to_running_copy(QStringLiteral("/tmp/a\nb.dxf")));
    const QString text = QStringLiteral(MENDREL_TEST_TMP "/handoff-notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int lines = history().size();
    ASSERT_TRUE(hand_off_to_running_copy(text));
    ASSERT_TRUE(hand_off_to_running_copy(std::nullopt));
    // There is no condition to wait for when nothing should happen, so a fixed twenty rounds give
    // both messages time to arrive.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(history().size(), lines);
    EXPECT_TRUE(w->doc.entities.empty());
}

TEST(StartUp, FileArgumentIsTheFirstExistingPath) {
    const QString dir = QStringLiteral(MENDREL_TEST_TMP);
    QDir::setCurrent(dir);
    QFile f(dir + "/arg.dxf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // "missing.dxf" is passed over and "/" comes too late. The relative "arg.dxf" comes back as a
    // full path, resolved against the current directory set above.
    EXPECT_EQ(choose_file_argument({"mendrel", "missing.dxf", "arg.dxf", "/"}), dir + "/arg.dxf");
    EXPECT_FALSE(choose_file_argument({"mendrel", "missing.dxf", "--selftest"}));
    // The switch counts only directly after the program name and with a value behind it; further
    // arguments do no harm.
    EXPECT_TRUE(selftest_requested({"mendrel", "--selftest", "r.txt", "more"}));
    EXPECT_FALSE(selftest_requested({"mendrel", "--selftest"}));
    EXPECT_FALSE(selftest_requested({"mendrel", "x", "--selftest", "r.txt"}));
}

}  // namespace
}  // namespace zorncad::window::testing
