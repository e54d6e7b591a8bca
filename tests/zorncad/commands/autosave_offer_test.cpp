// The autosave a session that did not close normally leaves behind: offered
// back, opened as unsaved work, or kept and never overwritten; and what a
// save and a clean exit do to this session's own autosave.
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <nlohmann/json.hpp>

#include "fixture.h"
#include "zorncad/files/native_file.h"
#include "zorncad/platform/folders.h"

namespace zorncad::commands {
namespace {

// Points PROGRAMDATA at the test's own folder before asking for the autosave folder, so that no
// real autosave is read or removed. The destructor takes the variable away again, because it
// belongs to the whole process and would otherwise reach later tests.
class AutosaveOfferTest : public FileCommandsTest {
protected:
    AutosaveOfferTest() {
        qputenv("PROGRAMDATA", folder().toUtf8());
        dir = platform::writable_dir(QStringLiteral("Mendrel Autosave"));
        platform::make_private_dirs(dir);
    }
    ~AutosaveOfferTest() override { qunsetenv("PROGRAMDATA"); }

    QString in_dir(const QString& name) const { return QDir(dir).filePath(name); }
    // An autosave with `count` circles, as a session that was killed leaves it.
    QByteArray leave_autosave(const QString& name, int count) {
        // The bytes are returned so that a test can later tell whether the file was touched, which
        // a mere check that it exists would miss.
        document::Document crashed;
        for (int i = 0; i < count; ++i) crashed.entities.push_back(circle_radius({static_cast<double>(i), 0}, 0.5));
        crashed.modified = true;
        files::save_native(in_dir(name), crashed);
        return read(in_dir(name));
    }
    // The autosave is written by a job, so the file may be read only after finish_job() has
    // returned.
    void autosave_now() {
        doc.modified = true;
        cmds.do_autosave();
        test_support::finish_job(cmds.autosaving);
    }

    QString dir;
};

TEST_F(AutosaveOfferTest, AcceptedOfferOpensTheWorkUntitledAndModifiedAndTakesItsFileOver) {
    leave_autosave(QStringLiteral("autosave.zorncad"), 3);
    prompter.confirm_answer = true;
    prompter.expect(Ask::Confirm);
    // The offer starts reading the file and returns; the drawing is checked once finish_reading()
    // has seen that through.
    cmds.offer_autosave();
    finish_reading();

    ASSERT_EQ(prompter.confirms.size(), 1);
    EXPECT_TRUE(prompter.confirms[0].contains(in_dir(QStringLiteral("autosave.zorncad")))) << "says where it is";
    EXPECT_EQ(doc.entities.size(), 3u);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(doc.path) << "Save asks for a name";
    EXPECT_TRUE(cmds.recent().isEmpty());

    // Its work is this session's now: the next autosave goes to the same file.
    doc.add({rect_size(0, 0, 1, 1)});
    // Three recovered circles and the new rectangle make four. A single .zorncad file in the
    // folder shows that no second autosave was started beside it.
    autosave_now();
    EXPECT_EQ(files::load_native(in_dir(QStringLiteral("autosave.zorncad"))).entities.size(), 4u);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.zorncad")}), QStringList{QStringLiteral("autosave.zorncad")});

    // The recovered drawing has no path, so a plain Save has to ask for one.
    prompter.save_answers = {file(QStringLiteral("kept.zorncad"))};
    prompter.expect(Ask::SaveFile);
    ASSERT_TRUE(cmds.file_save());
    EXPECT_FALSE(QFileInfo::exists(in_dir(QStringLiteral("autosave.zorncad")))) << "a save makes it stale";
}

TEST_F(AutosaveOfferTest, DeclinedOrUnreadableWorkIsKeptUntilACleanExitAndNeverOverwritten) {
    struct Case {
        const char* name;
        bool readable;
        bool accept;
    };
    // A no is enough to keep readable work. For the unreadable file the answer is yes, so that
    // reading is tried, fails and is reported with a critical message.
    const Case cases[] = {{"declined", true, false}, {"unreadable", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString left_over = in_dir(QStringLiteral("autosave.zorncad"));
        QByteArray kept = leave_autosave(QStringLiteral("autosave.zorncad"), 2);
        if (!c.readable) {
            kept = "not a drawing";
            write(left_over, kept);
        }
        // Both cases share the fixture's drawing, so the rectangle added in the first must not
        // count in the second.
        doc.entities.clear();
        prompter.confirm_answer = c.accept;
        prompter.expect(Ask::Confirm);
        if (!c.readable) prompter.expect(Ask::Critical);
        // Each case gets a session of its own, since end_session() below finishes it along with
        // the autosaves it holds.
        FileCommands session{Context{.canvas = cv, .doc = doc, .settings = settings}, prompter};
        session.offer_autosave();
        test_support::finish_job(session.reading);
        EXPECT_TRUE(doc.entities.empty());

        doc.add({rect_size(0, 0, 1, 1)});
        session.do_autosave();
        test_support::finish_job(session.autosaving);
        // The left-over keeps its bytes, and the session's own work goes to the next free name,
        // autosave-2.
        EXPECT_EQ(read(left_over), kept);
        const QString own = in_dir(QStringLiteral("autosave-2.zorncad"));
        EXPECT_EQ(files::load_native(own).entities.size(), 1u);

        // A clean exit also clears the folder for the next case, which writes its left-over under
        // the same name.
        session.end_session();
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList()) << "both are dealt with, locks included";
    }
}

TEST_F(AutosaveOfferTest, TheAutosaveOfASessionStillRunningIsNeitherOfferedNorTouched) {
    const QByteArray running = leave_autosave(QStringLiteral("autosave.zorncad"), 2);
    // A live process holds its lock: here, this one.
    QLockFile other_session(in_dir(QStringLiteral("autosave.zorncad.lock")));
    // Zero means no waiting. Without the lock the file would look like one left by a crash, and
    // the test would check the wrong case.
    ASSERT_TRUE(other_session.tryLock(0));

    cmds.offer_autosave();  // the strict prompter fails on any question
    EXPECT_TRUE(doc.entities.empty());
    doc.add({rect_size(0, 0, 1, 1)});
    autosave_now();
    EXPECT_EQ(read(in_dir(QStringLiteral("autosave.zorncad"))), running);
    EXPECT_TRUE(QFileInfo::exists(in_dir(QStringLiteral("autosave-2.zorncad"))));

    // A clean exit removes this session's autosave-2 and leaves the locked file of the other
    // session alone.
    cmds.end_session();
    EXPECT_EQ(read(in_dir(QStringLiteral("autosave.zorncad"))), running) << "not this session's to remove";
    EXPECT_FALSE(QFileInfo::exists(in_dir(QStringLiteral("autosave-2.zorncad"))));
}

TEST_F(AutosaveOfferTest, ASaveWhileTheAutosaveIsWrittenLeavesNoStaleAutosave) {
    doc.add({rect_size(0, 0, 1, 1)});
    doc.modified = true;
    // The job is deliberately not waited for here: the save below runs while the autosave may
    // still be writing. It is waited for after the save, since a job that ends late could
    // otherwise leave its file behind unseen.
    cmds.do_autosave();
    prompter.save_answers = {file(QStringLiteral("saved.zorncad"))};
    prompter.expect(Ask::SaveFile);
    ASSERT_TRUE(cmds.file_save_as());
    test_support::finish_job(cmds.autosaving);
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.zorncad")}), QStringList());
}

}  // namespace
}  // namespace zorncad::commands
