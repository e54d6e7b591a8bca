/*
 * Collects a file's bytes in a temporary file and puts it in place only once they have reached the
 * disk. Writes pass through writeData, which remembers the first short one, and commit_durably
 * refuses to rename after such a write. Its order matters: flush, sync the data, rename, sync the
 * folder. A failure before the rename removes the temporary file and leaves its words in failure_,
 * while a cancelled stop_ ends in base::Cancelled instead.
 */
#include "zorncad/files/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zorncad::files {

namespace {

bool disk_is_full(int error_number, bool resource_error) {
    return resource_error || error_number == ENOSPC || error_number == EDQUOT;
}

// Syncs the folder's entry list: without it a power cut after the rename may
// bring back the folder as it was, with neither the old file nor the new.
// Returns 0, or the system's error (a file system that cannot sync folders is no error).
int sync_folder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // EINVAL and ENOTSUP count as success here. The error is kept before the close, which may
    // overwrite errno.
    const int result = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

SaveTarget::SaveTarget(const QString& path, const base::Progress* stop) : QSaveFile(path), stop_(stop) {}

qint64 SaveTarget::writeData(const char* data, qint64 len) {
    // Returns before came_short_ is set, so a cancel is not remembered as a short write.
    if (stop_ != nullptr && stop_->cancelled()) return -1;
    // Counts the full request even when the write falls short, as this total becomes the "file
    // needs" figure of a full disk's message.
    asked_ += len;
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, len);
    // Keeps only the first short write's error; later ones may merely follow from it.
    if (written != len && !came_short_) {
        came_short_ = true;
        short_errno_ = errno;
    }
    return written;
}

void SaveTarget::fail(int error_number) {
    // A write refused for the cancel is no failure of the disk.
    give_up_if_stopped();
    // Qt's error state is read before the commit below, which may change it.
    const bool resource_error = error() == QFileDevice::ResourceError;
    const QString qt_text = errorString();
    // The temporary file goes first, so the free space is told without it.
    cancelWriting();
    // After cancelWriting, commit renames nothing: it deletes the temporary file and returns
    // false.
    QSaveFile::commit();
    const QStorageInfo volume(QFileInfo(fileName()).absolutePath());
    const qint64 free_bytes = volume.isValid() ? volume.bytesAvailable() : -1;
    failure_ = write_failure_text(error_number, resource_error, qt_text, asked_, free_bytes);
}

void SaveTarget::give_up_if_stopped() {
    if (stop_ == nullptr || !stop_->cancelled()) return;
    cancelWriting();
    QSaveFile::commit();
    throw base::Cancelled();
}

QString SaveTarget::discard(const QString& reason) {
    give_up_if_stopped();
    // An encoder reports just that it failed, so a remembered short write gives the more exact
    // reason.
    if (came_short_) {
        fail(short_errno_);
        return failure_;
    }
    cancelWriting();
    QSaveFile::commit();
    return reason;
}

bool SaveTarget::commit_durably(base::Progress* progress) {
    if (!isOpen()) {
        failure_ = errorString();
        return false;
    }
    if (came_short_) {
        fail(short_errno_);
        return false;
    }
    errno = 0;
    // QSaveFile buffers data, so a full disk may first show up here although every write seemed to
    // succeed.
    if (!flush()) {
        fail(errno);
        return false;
    }
    if (::fsync(handle()) != 0) {
        fail(errno);
        return false;
    }
    bool committed = false;
    const auto rename = [&] { committed = QSaveFile::commit(); };
    if (progress == nullptr) {
        rename();
    } else {
        // The rename runs inside the progress's last step, so a cancel is settled before the
        // target changes, never halfway.
        progress->last_step(rename);
    }
    if (!committed) {
        failure_ = errorString();
        return false;
    }
    // The new file is already in place by now, so a failure here returns false without restoring
    // the old content.
    if (const int error_number = sync_folder(QFileInfo(fileName()).absolutePath()); error_number != 0) {
        failure_ = QStringLiteral("the file was written, but its folder did not reach the disk (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(error_number)));
        return false;
    }
    return true;
}

QString write_failure_text(int error_number, bool resource_error, const QString& qt_text, qint64 needed,
                           qint64 free_bytes) {
    if (disk_is_full(error_number, resource_error)) {
        QString text = QStringLiteral("the disk is full: the file needs %1 bytes").arg(needed);
        if (free_bytes >= 0) text += QStringLiteral(" and %1 bytes are free").arg(free_bytes);
        return text;
    }
    const bool qt_knows = !qt_text.isEmpty() && qt_text != QLatin1String("Unknown error");
    // Qt's own text wins unless it is empty or "Unknown error". Without it, errno 0 gets a general
    // sentence, since strerror(0) would describe success.
    if (qt_knows || error_number == 0) return qt_knows ? qt_text : QStringLiteral("the data could not be written");
    return QString::fromLocal8Bit(std::strerror(error_number));
}

void save_file_atomically(const QString& path, std::string_view bytes, base::Progress* progress) {
    SaveTarget file(path);
    const auto fail = [&](const QString& why) {
        throw std::runtime_error("Cannot save '" + path.toStdString() + "': " + why.toStdString() + ".");
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    // The result can be ignored: a short write is remembered and makes commit_durably fail.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!file.commit_durably(progress)) fail(file.failure());
}

}  // namespace zorncad::files
