/*
 * Finds the folders the program reads from and writes to, and picks the first writable one from an
 * ordered list. Environment settings come before Qt's standard locations, and the user's temporary
 * folder is the last resort. Testing a folder for writing also creates it, with its missing
 * parents, open to the owner alone. The ownership checks compare against the user id of the
 * running process.
 */
#include "zorncad/platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace zorncad::platform {

namespace {

// A variable that is unset, empty or only spaces gives an empty text, which the callers treat as
// not set.
QString env_folder(const char* name) { return qEnvironmentVariable(name).trimmed(); }

bool owned_by_user(const QString& folder) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder is judged by the folder it points to.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

QString program_data_dir() {
    const QString set = env_folder("PROGRAMDATA");
    if (!set.isEmpty()) return set;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList program_data_dirs() {
    const QString set = env_folder("PROGRAMDATA");
    if (!set.isEmpty()) return {set};
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

QString home_dir() { return QDir::homePath(); }

QString temp_dir() {
    // Qt answers an empty text when TMPDIR names a missing folder.
    const QString t = QDir::tempPath();
    return QDir::isAbsolutePath(t) ? t : QStringLiteral("/tmp");
}

QString program_dir() {
    // applicationDirPath needs an application object. Before one exists the path comes from the
    // running executable's link in /proc, and failing that from the current folder.
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.canonicalFilePath()).absolutePath() : QDir::currentPath();
}

// The user id in the name gives each user a separate folder under a shared /tmp: user 1000 gets
// Halvane-1000.
QString user_temp_dir() { return QDir(temp_dir()).filePath(QStringLiteral("Halvane-%1").arg(::getuid())); }

bool is_private_dir(const QString& folder) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the folder test even when it points to
    // a private folder.
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    // The mask 077 covers the group and other permission bits. Mode 0700 leaves 0 and passes,
    // while 0750 leaves 050 and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString private_user_temp_dir() {
    const QString dir = user_temp_dir();
    // An existing folder satisfies make_private_dirs whatever its owner or mode, so both are
    // checked separately before it is used.
    if (make_private_dirs(dir) && is_private_dir(dir)) return dir;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool make_private_dirs(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QFileInfo info(absolute);
    // Existing folders keep their permissions; only those created below get mode 0700.
    if (info.exists()) return info.isDir();
    const QString parent = info.path();
    // Parents are made first, from the top down. The root is its own parent, and the comparison
    // ends the recursion there.
    if (parent != absolute && !make_private_dirs(parent)) return false;
    const QByteArray name = QFile::encodeName(absolute);
    if (::mkdir(name.constData(), 0700) != 0) {
        // Another process may have made it in the meantime.
        return QFileInfo(absolute).isDir();
    }
    return true;
}

bool can_write(const QString& folder) {
    if (!make_private_dirs(folder)) return false;
    const QString probe = QDir(folder).filePath(QStringLiteral(".zorn_write_test"));
    {
        QFile f(probe);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (f.write("ok", 2) != 2) return false;
        // QFile buffers what it writes, so a full disk may show only when closing flushes the
        // data. The error is therefore read after close().
        f.close();
        if (f.error() != QFileDevice::NoError) return false;
    }
    return QFile::remove(probe);
}

QStringList writable_dir_candidates(const QString& sub, const QString& preferred) {
    QStringList out;
    if (!preferred.isEmpty()) out << preferred;
    const auto join = [](QStringList parts) { return parts.join(QLatin1Char('/')); };
    out << join({program_data_dir(), "Halvane", "Torvane", sub});
    out << join({home_dir(), "Documents", "Halvane", sub});
    out << join({private_user_temp_dir(), sub});
    return out;
}

QString writable_dir(const QString& sub, const QString& preferred) {
    const QStringList candidates = writable_dir_candidates(sub, preferred);
    for (int i = 0; i < candidates.size(); ++i) {
        const QString& c = candidates[i];
        // The standard folders must be this user's own; a preferred folder is the user's choice.
        const bool chosen_by_user = i == 0 && !preferred.isEmpty();
        // can_write comes before the ownership test because it creates a missing folder, and stat
        // would fail on one that does not exist yet.
        if (!c.isEmpty() && can_write(c) && (chosen_by_user || owned_by_user(c))) return c;
    }
    // When no candidate passes, the temporary folder is returned untested, so a caller must still
    // expect that writing can fail.
    return candidates.last();
}

}  // namespace zorncad::platform
