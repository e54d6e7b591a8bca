// The library cache: its folder, file names made from server values, and
// writes that never leave a partial file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "zorncad/online/library_cache.h"

namespace zorncad::online {
namespace {

// LOCALAPPDATA belongs to the whole process, so each of the three parts sets or clears it before
// calling cache_dir(), and the test ends with it unset.
TEST(LibraryCache, FolderFollowsLocalAppDataAndIsMadeOnce) {
    QTemporaryDir root;
    qputenv("LOCALAPPDATA", QFile::encodeName(root.path()));
    const QString a = cache_dir();
    EXPECT_EQ(a, root.path() + QStringLiteral("/Halvane/Mendrel/library_cache"));
    EXPECT_TRUE(QFileInfo(a).isDir());
    EXPECT_EQ(cache_dir(), a);

    // A file where the folder should be is an error, not a silent second place.
    QTemporaryDir blocked;
    // The temporary QFile closes at the end of the statement and leaves an empty file named
    // Halvane. The folders below it then cannot be made, so cache_dir() has to throw.
    QFile(blocked.path() + QStringLiteral("/Halvane")).open(QIODevice::WriteOnly);
    qputenv("LOCALAPPDATA", QFile::encodeName(blocked.path()));
    EXPECT_THROW(cache_dir(), std::runtime_error);

    // Without the variable the folder keeps the same three last names, but it must not sit
    // directly under the temp folder.
    qunsetenv("LOCALAPPDATA");
    const QString fallback = cache_dir();
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/Halvane/Mendrel/library_cache")));
    EXPECT_FALSE(fallback.startsWith(QDir::tempPath() + QStringLiteral("/Halvane")));
}

TEST(LibraryCache, ServerValuesBecomeSafeNamesOrNone) {
    struct Case {
        const char* record;
        std::optional<QString> stem;
    };
    // The id must be a whole JSON number: text or 4.2 gives no stem. From updated, slashes and
    // colons are dropped while letters, digits, dots, hyphens and underscores stay. If nothing is
    // left, or only dots as with "/./", there is no stem.
    const std::vector<Case> cases = {
        {R"({"id": 42, "updated": 1700000000})", QStringLiteral("42_1700000000")},
        {R"({"id": 42, "updated": "2024-05-01T10:00:00Z"})", QStringLiteral("42_2024-05-01T100000Z")},
        {R"({"id": 42, "updated": "../../etc/passwd"})", QStringLiteral("42_....etcpasswd")},
        {R"({"id": 42, "updated": 1.5})", QStringLiteral("42_1.5")},
        {R"({"id": 42, "updated": "v1.2_rc-3"})", QStringLiteral("42_v1.2_rc-3")},
        {R"({"id": 42, "updated": ".."})", std::nullopt},
        {R"({"id": 42, "updated": "/./"})", std::nullopt},
        {R"({"id": 42, "updated": "///"})", std::nullopt},
        {R"({"id": 42, "updated": ""})", std::nullopt},
        {R"({"id": 42, "updated": null})", std::nullopt},
        {R"({"id": 42})", std::nullopt},
        {R"({"id": "42", "updated": 1})", std::nullopt},
        {R"({"id": "../x", "updated": 1})", std::nullopt},
        {R"({"id": 4.2, "updated": 1})", std::nullopt},
        {R"({"updated": 1})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cache_stem(Json::parse(c.record)), c.stem) << c.record;

    QTemporaryDir folder;
    const std::optional<QString> file =
        cache_file(folder.path(), Json::parse(R"({"id": 7, "updated": "a/../b"})"), QStringLiteral(".png"));
    ASSERT_TRUE(file.has_value());
    // The two dots survive in the name, but with the slashes gone they cannot climb out of the
    // folder.
    EXPECT_EQ(QFileInfo(*file).absolutePath(), folder.path());
    EXPECT_EQ(QFileInfo(*file).fileName(), QStringLiteral("7_a..b.png"));
}

TEST(LibraryCache, ConcurrentWritersNeverLeaveAPartialFile) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/9_1.png");
    // Length and letter both differ, so a cut-off file or a mix of the two writers equals neither
    // array.
    const QByteArray a(512 * 1024, 'a');
    const QByteArray b(256 * 1024, 'b');
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            QFile file(path);
            // Until the first write lands there is no file to open, so a failed open is retried
            // and not counted as torn.
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray got = file.readAll();
            if (got != a && got != b) ++torn;
        }
    });
    std::thread writer_a([&] {
        for (int i = 0; i < 40; ++i) EXPECT_TRUE(write_cache_file(path, a));
    });
    std::thread writer_b([&] {
        for (int i = 0; i < 40; ++i) EXPECT_TRUE(write_cache_file(path, b));
    });
    writer_a.join();
    writer_b.join();
    // Set after both writers are joined, so the reader keeps checking through all 80 writes. It is
    // joined in turn before torn is read and before the locals it captures go away.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // A single entry shows that no temporary file was left beside the target.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);

    // A missing folder makes the write return false; it is neither created nor reported by an
    // exception.
    EXPECT_FALSE(write_cache_file(folder.path() + QStringLiteral("/missing/1_1.png"), a));
}

}  // namespace
}  // namespace zorncad::online
