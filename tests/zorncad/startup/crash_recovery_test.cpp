// Work that a killed session autosaved comes back at the next start; a session
// that starts while another runs neither offers nor overwrites its autosave.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "geom/entities/entity_circle.h"
#include "support/wait_until.h"
#include "zorncad/files/native_file.h"
#include "zorncad/platform/folders.h"
#include "zorncad/startup/main_sequence.h"
#include "../window/window_fixture.h"

namespace zorncad::startup::testing {
namespace {

using test_support::Ask;
using window::testing::WindowTest;

// Plays two sessions on one data folder: the window of the base fixture in this process and a
// child process that can be killed for real.
class CrashRecoveryTest : public WindowTest {
protected:
    // The variable is set before the autosave folder is asked for, so that the folder is looked up
    // under this test's own data and matches the one the child is given.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(data.isValid() && session_home.isValid());
        qputenv("PROGRAMDATA", QFile::encodeName(data.path()));
        autosave_dir = platform::writable_dir(QStringLiteral("Mendrel Autosave"));
    }
    // The child is stopped first, so it no longer writes to the temporary folders when they are
    // removed with the fixture.
    void TearDown() override {
        if (session.state() != QProcess::NotRunning) {
            session.kill();
            session.waitForFinished();
        }
        WindowTest::TearDown();
        qunsetenv("PROGRAMDATA");
    }

    // The other session: same data folder, its own settings and socket folder.
    void start_other_session() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROGRAMDATA"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), session_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        session.setProcessEnvironment(env);
        // The child's output goes straight to the test's own, so its messages can be read when the
        // test fails.
        session.setProcessChannelMode(QProcess::ForwardedChannels);
        session.start(QStringLiteral(MENDREL_AUTOSAVING_SESSION), QStringList());
    }
    QString in_dir(const QString& name) const { return QDir(autosave_dir).filePath(name); }

    QTemporaryDir data;
    QTemporaryDir session_home;
    QString autosave_dir;
    QProcess session;
};

TEST_F(CrashRecoveryTest, KilledSessionsWorkComesBackUntitledAndModified) {
    start_other_session();
    const QString crashed = in_dir(QStringLiteral("autosave.zorncad"));
    // The wait also ends when the child stops, so a failed start is reported at once by the next
    // check and not after the full timeout.
    ASSERT_TRUE(test_support::wait_until(
        [&] { return QFileInfo::exists(crashed) || session.state() == QProcess::NotRunning; }));
    ASSERT_EQ(session.state(), QProcess::Running) << "the session ended before it autosaved";

    // A second window while the other session runs: no question, its own file.
    start_session(*w, {QStringLiteral("mendrel")});
    w->doc.add({std::make_shared<geom::Circle>(geom::Pt{0, 0}, 1.0)});
    w->files->do_autosave();
    // The autosave may still be under way after the call returns; the file is read only once it is
    // no longer busy.
    ASSERT_TRUE(test_support::wait_until([&] { return !w->files->autosaving.busy(); }));
    // The plain name belongs to the running session, so this window gets number 2. It holds one
    // circle, the child's file two, which tells them apart later.
    EXPECT_EQ(files::load_native(in_dir(QStringLiteral("autosave-2.zorncad"))).entities.size(), 1u);
    // The added circle leaves the drawing modified, so closing asks about saving. The answer and
    // the expected question must be in place before the close.
    prompter.save_answer = dialogs::SaveAnswer::Discard;
    prompter.expect(Ask::Save);
    ASSERT_TRUE(w->close());
    EXPECT_FALSE(QFileInfo::exists(in_dir(QStringLiteral("autosave-2.zorncad")))) << "a clean exit";

    session.kill();  // SIGKILL: nothing of the session's own shutdown runs
    ASSERT_TRUE(session.waitForFinished());
    // Confirms the child was killed and did not exit by itself, since a clean exit removes the
    // autosave.
    ASSERT_EQ(session.exitStatus(), QProcess::CrashExit);

    // The next start.
    w = std::make_unique<window::MainWindow>(&prompter);
    // Set before the session starts, because the question about the leftover file is asked during
    // the start.
    prompter.confirm_answer = true;
    prompter.expect(Ask::Confirm);
    start_session(*w, {QStringLiteral("mendrel")});
    ASSERT_EQ(prompter.confirms.size(), 1);
    EXPECT_TRUE(prompter.confirms[0].contains(crashed)) << prompter.confirms[0].toStdString();
    // Two circles means the killed session's drawing came back, not the one discarded above.
    EXPECT_EQ(w->doc.entities.size(), 2u);
    EXPECT_TRUE(w->doc.modified);
    // Without a path the recovered drawing is not tied to the autosave file, and the title shows
    // it as untitled; the recent list must not name that file either.
    EXPECT_FALSE(w->doc.path);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled * \u2014 Halvane Mendrel v14.9.0"));
    EXPECT_TRUE(w->files->recent().isEmpty());
}

}  // namespace
}  // namespace zorncad::startup::testing
