// The recent-file list with its submenu, and autosave.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "fixture.h"
#include "support/unwritable_entity.h"
#include "zorncad/files/native_file.h"
#include "zorncad/platform/folders.h"

namespace zorncad::commands {
namespace {

// Fails with something that is not a std::exception, as a foreign library might.
struct NotAnException {
    // Takes a message and drops it, leaving a handler no text to show.
    explicit NotAnException(const char*) {}
};
using Unwritable = test_support::Unwritable<NotAnException>;

QStringList menu_texts(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions()) out << a->text();
    return out;
}

TEST_F(FileCommandsTest, RecentListMovesToFrontKeepsTwelveAndFillsTheMenu) {
    QMenu menu;
    cmds.set_recent_menu(&menu);
    // Attaching the menu fills it at once, with a disabled placeholder while the list is empty.
    EXPECT_EQ(menu_texts(menu), QStringList{QStringLiteral("(empty)")});
    EXPECT_FALSE(menu.actions()[0]->isEnabled());

    cmds.add_recent(QStringLiteral("/a.zorncad"));
    cmds.add_recent(QStringLiteral("/b.zorncad"));
    cmds.add_recent(QStringLiteral("/a.zorncad"));
    cmds.add_recent(QStringLiteral("/A.zorncad"));
    // The repeated /a moves up and is not listed twice. /A differs in case and so is an entry of
    // its own.
    EXPECT_EQ(cmds.recent(), (QStringList{"/A.zorncad", "/a.zorncad", "/b.zorncad"}));
    EXPECT_EQ(menu_texts(menu), cmds.recent());

    // Adds /f0 to /f12 to the three entries already there; the oldest drop off the end, /f0 among
    // them.
    for (int i = 0; i < 13; ++i) cmds.add_recent(QStringLiteral("/f%1.zorncad").arg(i));
    EXPECT_EQ(cmds.recent().size(), 12);
    EXPECT_EQ(cmds.recent().front(), QStringLiteral("/f12.zorncad"));
    EXPECT_EQ(cmds.recent().back(), QStringLiteral("/f1.zorncad"));

    // A hand-written list longer than 12 shows its first 12; a single text counts as one entry.
    QStringList long_list;
    for (int i = 0; i < 15; ++i) long_list << QStringLiteral("/h%1").arg(i);
    settings.setValue(QStringLiteral("recent"), long_list);
    // Writing the setting directly does not touch the menu, so it has to be rebuilt by hand.
    cmds.refresh_recent();
    EXPECT_EQ(menu.actions().size(), 12);
    settings.setValue(QStringLiteral("recent"), QStringLiteral("/only.zorncad"));
    EXPECT_EQ(cmds.recent(), QStringList{QStringLiteral("/only.zorncad")});
}

TEST_F(FileCommandsTest, RecentEntryOpensItsFileAndAMissingOneStaysListed) {
    QMenu menu;
    cmds.set_recent_menu(&menu);
    const QString missing = file(QStringLiteral("gone.zorncad"));
    cmds.add_recent(missing);
    prompter.expect(Ask::Critical);
    // The file was never created, so the open fails, yet the entry is kept.
    menu.actions()[0]->trigger();
    finish_reading();
    ASSERT_EQ(prompter.criticals.size(), 1u);
    EXPECT_EQ(prompter.criticals[0].first, QStringLiteral("Open failed"));
    EXPECT_EQ(cmds.recent(), QStringList{missing});
}

TEST_F(FileCommandsTest, AutosaveWritesOnlyModifiedDrawingsAndReportsTheFirstFailure) {
    // Waits for the save to end. The plain do_autosave() calls below have no job to wait for, as
    // they start none.
    const auto autosave = [this] {
        cmds.do_autosave();
        test_support::finish_job(cmds.autosaving);
    };
    // Must come before the first save, so that the autosave folder resolves inside the temporary
    // one.
    qputenv("PROGRAMDATA", folder().toUtf8());
    // In milliseconds: three minutes.
    EXPECT_EQ(cmds.autosave.interval(), 180000);
    EXPECT_TRUE(cmds.autosave.isActive());
    const QString dir = platform::writable_dir(QStringLiteral("Mendrel Autosave"));
    // Stops the test before it could write to an autosave folder outside the temporary one.
    ASSERT_TRUE(dir.startsWith(folder())) << dir.toStdString();
    const QString target = dir + QStringLiteral("/autosave.zorncad");

    cmds.do_autosave();
    EXPECT_FALSE(QFileInfo::exists(target)) << "an empty drawing is never autosaved";
    doc.add({rect_size(0, 0, 1, 1)});
    doc.modified = false;
    cmds.do_autosave();
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing unsaved";

    doc.modified = true;
    doc.path = "/mine.zorncad";
    autosave();
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(files::load_native(target).entities.size(), 1u);
    // An autosave is a side copy: the drawing stays unsaved, keeps its own path and is not added
    // to the recent files.
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.path, "/mine.zorncad");
    EXPECT_TRUE(cmds.recent().isEmpty());

    // A folder where the file should be: each tick fails, only the first says so.
    QFile::remove(target);
    ASSERT_TRUE(QDir().mkpath(target));
    autosave();
    autosave();
    // One line after two failures, which also shows that the successful save before them logged
    // nothing.
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].startsWith(QStringLiteral("Autosave failed: "))) << history[0].toStdString();
    ASSERT_TRUE(QDir(target).removeRecursively());
    // Failures do not stop autosaving: with the obstacle gone the next tick writes the file.
    autosave();
    EXPECT_TRUE(QFileInfo(target).isFile());

    // Whatever the failure, it stays inside the timer's handler and in the history.
    history.clear();
    // The drawing is still marked modified, so the save is attempted and reaches this entity.
    doc.entities.push_back(std::make_shared<Unwritable>());
    EXPECT_NO_THROW(autosave());
    // Reported although an earlier failure already was, since a successful save came between. The
    // wording is fixed because the thrown type carries no message.
    EXPECT_EQ(history, QStringList{QStringLiteral("Autosave failed: The job stopped with an unknown error.")});
    qunsetenv("PROGRAMDATA");
}

}  // namespace
}  // namespace zorncad::commands
