/*
 * Turns an update record into an installer on disk and starts it. download_installer() refuses a
 * record without an https address or checksum, builds a plain file name, then streams the body
 * into a ".part" file and a SHA-256 at the same time. The target name is given out only after the
 * digest matches, so an aborted transfer can't be mistaken for a finished installer.
 * DetachedLauncher::start() compares no digest, so that check has to come before it.
 */
#include "zorncad/update/download.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "zorncad/update/crypto.h"

namespace zorncad::update {

namespace {

const QString FALLBACK_NAME = QStringLiteral("Halvane_Setup.exe");

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

}  // namespace

bool is_downloadable(const UpdateInfo& info) {
    return member_text(info, "url").toLower().startsWith(QLatin1String("https://")) &&
           !member_text(info, "sha256").isEmpty();
}

QString installer_name(const UpdateInfo& info) {
    QString name = member_text(info, "filename");
    // The second test catches values whose text isn't empty although they mean "no name": a null
    // reads as "None" and false as "False". Both fall back to the address.
    if (name.isEmpty() || !truthy(info.value("filename", nlohmann::ordered_json()))) {
        const QString url = member_text(info, "url");
        name = url.left(url.indexOf(QLatin1Char('?')) < 0 ? url.size() : url.indexOf(QLatin1Char('?')));
    }
    // lastIndexOf() gives -1 when a separator is absent, so a bare name starts at 0 and stays
    // whole, while "a/b\c.exe" becomes "c.exe". The result can't leave the folder it is joined to.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = FALLBACK_NAME;
    const QString lower = name.toLower();
    if (!lower.endsWith(QLatin1String(".exe")) && !lower.endsWith(QLatin1String(".msi"))) name += QLatin1String(".exe");
    return name;
}

QString download_installer(const UpdateInfo& info, const QString& folder, const DownloadProgress& progress,
                           const net::Cancel* cancel, const Transport& transport, std::chrono::milliseconds timeout) {
    if (!is_downloadable(info))
        throw DownloadError(DownloadError::Kind::Incomplete, "The update information is incomplete.");
    const QString target = QDir(folder).filePath(installer_name(info));
    const QString partial = target + QLatin1String(".part");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DownloadError(DownloadError::Kind::Failed, "Cannot write " + shown(partial) + ": " +
                                                             file.errorString().toStdString());
    // Permissions are narrowed before the first byte arrives; the owner's execute right is added
    // later, by start().
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    net::Request rq;
    rq.url = QUrl(member_text(info, "url"));
    rq.headers = {{"User-Agent", "Halvane-Updater"}};
    rq.connect_timeout = timeout;
    rq.read_timeout = timeout;
    rq.total_timeout = DOWNLOAD_DEADLINE;
    rq.min_rate = DOWNLOAD_MIN_RATE;
    rq.max_body = MAX_INSTALLER_BYTES;
    rq.tls = transport.tls;
    // This size only feeds the progress display when the server states no total; a negative value
    // becomes 0, meaning unknown.
    const qint64 expected = std::max<qint64>(0, whole_number(info.value("size", nlohmann::ordered_json())));
    Sha256 digest;
    // Closes before removing, because Windows doesn't delete an open file, and always ends in a
    // throw.
    auto fail = [&](DownloadError::Kind kind, const std::string& why) {
        file.close();
        QFile::remove(partial);
        throw DownloadError(kind, why);
    };
    try {
        net::fetch_streamed(
            rq,
            [&](QByteArrayView piece) {
                // Writing comes before hashing, and a short write (a full disk, say) throws, so
                // the digest can't cover bytes the file lacks.
                if (file.write(piece.data(), piece.size()) != piece.size())
                    throw std::runtime_error("Cannot write " + shown(partial) + ": " + file.errorString().toStdString());
                digest.add(piece);
            },
            [&](qint64 received, qint64 total) {
                if (progress) progress(received, total > 0 ? total : expected);
            },
            cancel);
        // QFile buffers its writes, so a disk error may show up only here; the flush must succeed
        // before the digest is believed.
        if (!file.flush()) throw std::runtime_error("Cannot write " + shown(partial) + ".");
    } catch (const net::HttpError& e) {
        fail(e.kind() == net::ErrorKind::Cancelled ? DownloadError::Kind::Cancelled : DownloadError::Kind::Failed,
             e.what());
    } catch (const std::runtime_error& e) {
        fail(DownloadError::Kind::Failed, e.what());
    }
    file.close();
    // The comparison is exact in letter case, which is why the sources store the checksum in lower
    // case.
    if (digest.hex() != member_text(info, "sha256").toLatin1())
        fail(DownloadError::Kind::Mismatch, "The downloaded file did not pass the security check.");
    // QFile::rename() doesn't overwrite, so an older file of that name must go first. Doing it
    // this late keeps the older file when the download fails.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        fail(DownloadError::Kind::Failed, "Cannot rename " + shown(partial) + " to " + shown(target) + ".");
    return target;
}

void DetachedLauncher::start(const QString& program, const QStringList& arguments) {
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached())
        throw std::runtime_error(("The system could not start " + QDir::toNativeSeparators(program) + ".").toStdString());
}

}  // namespace zorncad::update
