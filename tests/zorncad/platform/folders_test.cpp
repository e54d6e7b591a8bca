// Writable folders: candidate order, the write test, private modes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "zorncad/platform/folders.h"

namespace zorncad::platform {
namespace {

// Each test gets its own folder named after the test, and PROGRAMDATA points below it, so the
// lookups under test meet only what the test itself put there. SetUp empties the folder first
// because files left by an earlier run, such as a blocking file, would change which candidate
// wins.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = QStringLiteral(MENDREL_TEST_TMP "/folders/") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        qputenv("PROGRAMDATA", (root + "/pd").toUtf8());
    }
    void TearDown() override { qunsetenv("PROGRAMDATA"); }
    QString root;
};

// Permission bits only, without the file type. A path that cannot be read gives -1, which equals
// no mode, so a missing folder fails the comparison.
int mode_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

TEST_F(FoldersTest, CandidatesInOrder) {
    const QStringList c = writable_dir_candidates("handoff", "rel/pref");
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[0], QStringLiteral("rel/pref"));
    EXPECT_EQ(c[1], root + "/pd/Halvane/Torvane/handoff");
    EXPECT_EQ(c[2], home_dir() + "/Documents/Halvane/handoff");
    EXPECT_EQ(c[3], private_user_temp_dir() + "/handoff");
    EXPECT_TRUE(user_temp_dir().contains(QStringLiteral("Halvane-")));
    // Without a preferred folder its entry is dropped, not left empty: 4 - 1 = 3.
    EXPECT_EQ(writable_dir_candidates("x").size(), 3);
}

TEST_F(FoldersTest, PreferredFolderIsReturnedExactly) {
    // The ".." shows that the path comes back as given; a cleaned path would end in /mine and
    // differ.
    const QString pref = root + "/mine/../mine";
    EXPECT_EQ(writable_dir("handoff", pref), pref);
    EXPECT_FALSE(QFileInfo::exists(root + "/mine/.zorn_write_test"));
}

TEST_F(FoldersTest, ProgramDataFolderIsCreatedPrivateAndLeftClean) {
    QDir().mkpath(root + "/pd/Halvane/Torvane/Mendrel Library");
    // A leftover under the write test's own file name must neither make the folder count as
    // unwritable nor survive the call.
    QFile stale(root + "/pd/Halvane/Torvane/Mendrel Library/.zorn_write_test");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_EQ(writable_dir("Mendrel Library"), root + "/pd/Halvane/Torvane/Mendrel Library");
    EXPECT_FALSE(stale.exists());
    EXPECT_EQ(writable_dir("Mendrel Autosave"), root + "/pd/Halvane/Torvane/Mendrel Autosave");
    // Checked on this folder alone, since writable_dir made it; the test made the other with
    // mkpath.
    EXPECT_EQ(mode_of(root + "/pd/Halvane/Torvane/Mendrel Autosave"), 0700);
}

TEST_F(FoldersTest, FallsBackWhenAFileStandsWhereAFolderIsExpected) {
    QDir().mkpath(root + "/pd");
    // A plain file here rules out every path below it, whatever the user's rights, so both the
    // preferred and the program data candidates fail.
    QFile blocker(root + "/pd/Halvane");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked_pref = root + "/pd/Halvane/pref";
    const QString got = writable_dir("handoff", blocked_pref);
    EXPECT_NE(got, blocked_pref);
    EXPECT_FALSE(got.startsWith(root + "/pd"));
    EXPECT_TRUE(can_write(got));
    EXPECT_FALSE(can_write(blocked_pref));
}

TEST_F(FoldersTest, TakenTemporaryNameIsNotUsed) {
    const QByteArray old_tmp = qgetenv("TMPDIR");
    QDir().mkpath(root + "/tmp");
    qputenv("TMPDIR", (root + "/tmp").toUtf8());
    QDir().mkpath(user_temp_dir());
    // Stops the test before it opens up and deletes a folder outside its own.
    ASSERT_TRUE(user_temp_dir().startsWith(root + "/tmp/Halvane-"));
    QFile::setPermissions(user_temp_dir(), QFileDevice::Permissions(0x7777));  // everyone may write
    EXPECT_FALSE(is_private_dir(user_temp_dir()));
    EXPECT_NE(private_user_temp_dir(), user_temp_dir());
    EXPECT_TRUE(is_private_dir(private_user_temp_dir()));
    // With the name free again the usual path must return, so the earlier fallback may not stick.
    QDir(user_temp_dir()).removeRecursively();
    EXPECT_EQ(private_user_temp_dir(), user_temp_dir());  // made afresh, private
    EXPECT_EQ(mode_of(user_temp_dir()), 0700);
    qputenv("TMPDIR", old_tmp);
}

}  // namespace
}  // namespace zorncad::platform
