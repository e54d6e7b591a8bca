/*
 * Takes an update record from download to running installer. download_and_install checks the
 * record and the folder, then calls download_with_progress, which runs the transfer on a worker
 * thread and holds the caller in a local event loop until that thread ends. The path or the
 * exception comes back over the caller's stack, so failures are handled on the thread that opened
 * the dialog. Messages and questions go through the prompter in InstallSeams, and quit is called
 * only once the launcher's start has returned without throwing.
 */
#include "zorncad/update/ui/installer_download.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <exception>
#include <memory>

#include "base/numbers.h"
#include "zorncad/dialogs/prompter.h"
#include "zorncad/platform/folders.h"

namespace zorncad::update::ui {

namespace {

const QString TITLE = QStringLiteral("Update");
const QString DOWNLOADING = QStringLiteral("Downloading the update\u2026");

QString megabytes(qint64 bytes) {
    // One MB here is 1048576 bytes, so 1572864 bytes are 1.5.
    return QString::fromStdString(base::format_fixed(static_cast<double>(bytes) / 1048576.0, 1));
}

// Runs the download on a worker thread while the dialog shows its progress;
// the path of the verified file, or the download's failure rethrown.
QString download_with_progress(QWidget* parent, const UpdateInfo& info, const QString& folder,
                               const Transport& transport) {
    const qint64 size = std::max<qint64>(0, whole_number(info.value("size", nlohmann::ordered_json())));
    // A negative size counts as 0 and the clamp raises it to 1, because a range from 0 to 0 would
    // turn the bar into a busy indicator. This is only the starting range: progress reports with a
    // known total replace it.
    QProgressDialog dialog(DOWNLOADING, QStringLiteral("Cancel"), 0, static_cast<int>(std::clamp<qint64>(size, 1, INT_MAX)),
                           parent);
    dialog.setWindowTitle(QStringLiteral("Halvane update"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // With auto close and auto reset on, reaching the maximum would hide the dialog while the
    // worker may still be busy.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);

    // The worker uses cancel, progress, path and failure by reference, so this function must not
    // return before worker->wait() has.
    net::Cancel cancel;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&cancel] { cancel.cancel(); });
    auto progress = [&dialog](qint64 received, qint64 total) {
        // Widgets belong to the GUI thread, so the report is queued there instead of being applied
        // by the worker. With the dialog as context, reports still pending when it is destroyed
        // are dropped.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, received, total] {
                // Progress bars count in int: large files are shown in kilobytes.
                const int shift = total > INT_MAX ? 10 : 0;
                // A total of 3221225472 bytes exceeds INT_MAX, so the shift of 10 gives a maximum
                // of 3145728, and received is shifted alike. An unknown total keeps the earlier
                // range, and the value is capped at its maximum.
                if (total > 0) dialog.setMaximum(static_cast<int>(total >> shift));
                dialog.setValue(static_cast<int>(std::min<qint64>(received >> shift, dialog.maximum())));
                dialog.setLabelText(DOWNLOADING + QStringLiteral("  ") + megabytes(received) + QStringLiteral(" MB"));
            },
            Qt::QueuedConnection);
    };
    QString path;
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            path = download_installer(info, folder, progress, &cancel, transport);
        } catch (...) {
            // An exception must not leave the thread function, or the program would terminate. It
            // is kept with its type, so that download_and_install can still tell the DownloadError
            // kinds apart.
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The quit is queued to this thread, so it is not lost even when the worker ends before
    // loop.exec() begins.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished is emitted just before the thread really ends, and a QThread must not be destroyed
    // while it runs. After this wait, path and failure can be read without a lock.
    worker->wait();
    dialog.close();
    if (failure) std::rethrow_exception(failure);
    return path;
}

}  // namespace

QString private_download_folder() {
    const QString folder = QDir(platform::private_user_temp_dir()).filePath(QStringLiteral("update"));
    // A folder that was made but does not test as private is refused too; download_and_install
    // takes the empty text as a failed download.
    return platform::make_private_dirs(folder) && platform::is_private_dir(folder) ? folder : QString();
}

void default_quit() { QCoreApplication::quit(); }

bool download_and_install(QWidget* parent, const UpdateInfo& info, const QString& restart, const InstallSeams& seams) {
    if (!is_downloadable(info)) {
        seams.prompter.warning(TITLE, QStringLiteral("The update information is incomplete. Try again later."));
        return false;
    }
    const QString folder = seams.download_folder();
    if (folder.isEmpty()) {
        seams.prompter.warning(TITLE, QStringLiteral("The download failed:\nNo private folder for the download."
                                                     "\n\nCheck the internet connection and try again."));
        return false;
    }
    QString path;
    try {
        path = download_with_progress(parent, info, folder, seams.transport);
    } catch (const DownloadError& e) {
        switch (e.kind()) {
        // The user chose to cancel, so no message follows.
        case DownloadError::Kind::Cancelled: return false;
        case DownloadError::Kind::Mismatch:
            seams.prompter.critical(TITLE,
                                    QStringLiteral("The downloaded file did not pass the security check and was deleted."));
            return false;
        default:
            seams.prompter.warning(TITLE, QStringLiteral("The download failed:\n") + QString::fromStdString(e.what()) +
                                              QStringLiteral("\n\nCheck the internet connection and try again."));
            return false;
        }
    }
    const QString question = QStringLiteral("Version ") + member_text(info, "latest") +
                             QStringLiteral(" is downloaded and verified.\n\nInstall it now? The program will close, "
                                            "update, and open again.");
    // Declining leaves the verified file in the download folder.
    if (!seams.prompter.confirm(QStringLiteral("Update ready"), question)) return false;
    try {
        // For a restart value of "cad" the second argument is /RESTART=cad. When start throws, the
        // program keeps running and the message names the file's place, so the user can run it by
        // hand.
        seams.launcher->start(path, {QStringLiteral("/UPDATE"), QStringLiteral("/RESTART=") + restart});
    } catch (const std::exception& e) {
        seams.prompter.warning(TITLE, QStringLiteral("Could not start the installer:\n") +
                                          QString::fromStdString(e.what()) + QStringLiteral("\n\nIt is saved at:\n") +
                                          QDir::toNativeSeparators(path));
        return false;
    }
    seams.quit();
    return true;
}

}  // namespace zorncad::update::ui
