/*
 * Builds file names for cached library data from server records and writes the files. cache_file
 * asks cache_stem for a name, which joins the checked id and the filtered stamp; a record that
 * fails either step gives nothing, so a caller has to be ready to go without a cache file. The
 * folder comes from cache_dir, and write_cache_file does the replacing.
 */
#include "zorncad/online/library_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "base/numbers.h"
#include "zorncad/files/save_file.h"

namespace zorncad::online {

namespace {

// ASCII ranges on purpose: QChar's own letter test would also let accented and non-Latin letters
// through.
bool safe_char(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_') ||
           c == QLatin1Char('-');
}

// Whole numbers keep their JSON digits and texts lose every character outside the allowed set:
// "a/b c" becomes "abc", and "//" leaves nothing and is refused.
std::optional<QString> stamp_text(const Json& record) {
    const auto it = record.find("updated");
    if (it == record.end()) return std::nullopt;
    QString raw;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        raw = QString::fromStdString(it->dump());
    } else if (it->is_number_float()) {
        raw = QString::fromStdString(base::py_repr(it->get<double>()));
    } else if (it->is_string()) {
        raw = QString::fromStdString(it->get<std::string>());
    } else {
        return std::nullopt;
    }
    QString safe;
    for (QChar c : raw)
        if (safe_char(c)) safe += c;
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")) return std::nullopt;
    return safe;
}

}  // namespace

QString cache_dir() {
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    const QString base =
        local.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : local;
    const QString path = QDir(base).filePath(QStringLiteral("Halvane/Mendrel/library_cache"));
    if (!QFileInfo(path).isDir()) {
        // Another thread may make the folder between the check and mkpath, so a failure counts
        // only if the folder is still missing.
        if (!QDir().mkpath(path) && !QFileInfo(path).isDir())
            throw std::runtime_error("Cannot make the library cache folder '" + path.toStdString() + "'.");
        // Only a folder made here gets this mode; one that already exists keeps its own.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

std::optional<qint64> design_id(const Json& record) {
    const auto it = record.find("id");
    if (it == record.end()) return std::nullopt;
    // A fraction such as 5.0 or a text such as "5" is not an integer to the JSON library and gives
    // no id.
    if (it->is_number_integer()) return it->get<qint64>();
    return std::nullopt;
}

std::optional<QString> cache_stem(const Json& record) {
    const std::optional<qint64> id = design_id(record);
    const std::optional<QString> stamp = stamp_text(record);
    if (!id || !stamp) return std::nullopt;
    // An id of 42 with the stamp 7 gives "42_7".
    return QString::number(*id) + QLatin1Char('_') + *stamp;
}

std::optional<QString> cache_file(const QString& folder, const Json& record, const QString& suffix) {
    const std::optional<QString> stem = cache_stem(record);
    if (!stem) return std::nullopt;
    // The suffix is joined unfiltered, so the check has to be on the finished path: a suffix of
    // "/x.png" would put the file in a subfolder "42_7" and is refused.
    const QString path = QDir(folder).filePath(*stem + suffix);
    // Only a file directly in the folder: the name may not climb out of it.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath()) return std::nullopt;
    return path;
}

// The new content counts as in place only once this returns true.
bool write_cache_file(const QString& path, const QByteArray& bytes) {
    files::SaveTarget file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit_durably();
}

}  // namespace zorncad::online
