// The shared writer every save and export goes through: a full disk told as
// one, with what was needed, and the rename made durable by a sync of the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>

#include "support/wait_until.h"
#include "zorncad/files/save_file.h"

using zorncad::files::SaveTarget;
using zorncad::files::write_failure_text;

namespace {

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The process that traces this one, 0 for none.
int tracer_pid() {
    const QList<QByteArray> lines = read_all(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt();
    return 0;
}

}  // namespace

TEST(SaveFile, WriteFailuresInTheUsersWords) {
    struct Case {
        const char* name;
        int error_number;
        bool resource_error;
        QString qt_text;
        qint64 free_bytes;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no space", ENOSPC, false, "Unknown error", 4096,
         "the disk is full: the file needs 200000 bytes and 4096 bytes are free"},
        {"quota", EDQUOT, false, "", -1, "the disk is full: the file needs 200000 bytes"},
        {"Qt's resource error", 0, true, "No space left on device", 0,
         "the disk is full: the file needs 200000 bytes and 0 bytes are free"},
        {"Qt names it", EIO, false, "Input/output error", 10, "Input/output error"},
        {"only the system names it", EIO, false, "Unknown error", 10, QString::fromLocal8Bit(std::strerror(EIO))},
        {"nobody names it", 0, false, "Unknown error", 10, "the data could not be written"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(write_failure_text(c.error_number, c.resource_error, c.qt_text, 200000, c.free_bytes).toStdString(),
                  c.expected.toStdString())
            << c.name;
}

// The temporary file's descriptor is pointed at /dev/full, so every write and
// flush meets the system's own "no space left" through Qt's whole write path.
// A small write waits in Qt's buffer until the final flush; a large one goes
// straight to the system and comes back short.
TEST(SaveFile, AFullDiskIsToldWithTheBytesNeededAndKeepsTheOldFile) {
    for (const int size : {100, 100'000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("drawing.zorncad"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old drawing");
        }
        SaveTarget file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        ASSERT_GE(::dup2(full, file.handle()), 0);
        ::close(full);

        file.write(QByteArray(size, 'x'));
        EXPECT_FALSE(file.commit_durably()) << size;
        EXPECT_TRUE(file.failure().startsWith(QStringLiteral("the disk is full: the file needs %1 bytes").arg(size)))
            << file.failure().toStdString();
        EXPECT_EQ(read_all(path), "old drawing") << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"drawing.zorncad"}) << size;
    }
}

// strace attaches to this process and records the calls that matter: after
// the call that puts the file in place (a link for a new file, a rename over
// an old one), its folder must be synced.
TEST(SaveFile, PuttingTheFileInPlaceIsMadeDurableBySyncingTheFolder) {
    for (const bool over_an_old_file : {false, true}) {
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const QString path = folder + QStringLiteral("/drawing.zorncad");
        const QString log = folder + QStringLiteral("/calls.log");
        if (over_an_old_file) zorncad::files::save_file_atomically(path, "old drawing");
        QProcess tracer;
        tracer.start(QStringLiteral("strace"),
                     {"-f", "-qq", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat", "-o",
                      log, "-p", QString::number(::getpid())});
        ASSERT_TRUE(tracer.waitForStarted());
        ASSERT_TRUE(zorncad::test_support::wait_until([] { return tracer_pid() != 0; }));
        zorncad::files::save_file_atomically(path, "new drawing");
        ::kill(static_cast<pid_t>(tracer.processId()), SIGINT);
        ASSERT_TRUE(tracer.waitForFinished());
        EXPECT_EQ(read_all(path), "new drawing");

        const QList<QByteArray> calls = read_all(log).split('\n');
        const QByteArray target = ", \"" + path.toUtf8() + "\"";
        const auto placed = std::find_if(calls.begin(), calls.end(), [&](const QByteArray& call) {
            return (call.contains("rename") || call.contains("link")) && call.contains(target) && call.contains("= 0");
        });
        ASSERT_NE(placed, calls.end()) << read_all(log).toStdString();
        const bool synced_after = std::any_of(placed, calls.end(), [&](const QByteArray& call) {
            return call.contains("fsync(") && call.contains("<" + folder.toUtf8() + ">)") && call.contains("= 0");
        });
        EXPECT_TRUE(synced_after) << over_an_old_file << "\n" << read_all(log).toStdString();
    }
}
