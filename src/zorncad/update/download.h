#pragma once
// The installer download: streamed into a partial file of a private folder
// while its SHA-256 is computed, accepted under its final name only when the
// digest equals the record's, and started through one seam with an argument
// vector, never a shell.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "net/http_client.h"
#include "zorncad/update/fetch.h"
#include "zorncad/update/record.h"

namespace zorncad::update {

// Installers larger than this are refused while they stream in.
inline constexpr qint64 MAX_INSTALLER_BYTES = qint64(1) << 30;
// Time-out for connecting and for every read of the download.
inline constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{30'000};
// The whole download, and the slowest average rate kept up (bytes per second):
// the largest installer at that rate would take four times the deadline.
inline constexpr std::chrono::milliseconds DOWNLOAD_DEADLINE{3'600'000};
inline constexpr qint64 DOWNLOAD_MIN_RATE = 16 * 1024;

// True when the record names an https address (any letter case) and a SHA-256.
bool is_downloadable(const UpdateInfo& info);

// The installer's file name: "filename", else the address without its query;
// only the last component ("/" and "\" both separate); "Halvane_Setup.exe"
// when that is empty; ".exe" appended unless it ends in .exe or .msi.
QString installer_name(const UpdateInfo& info);

class DownloadError : public std::runtime_error {
public:
    enum class Kind {
        Incomplete,  // the record lacks an https address or a checksum
        Failed,      // network, size cap or disk
        Cancelled,
        Mismatch,  // the digest differs from the record's
    };
    DownloadError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// Bytes written so far and the expected total (0 when unknown).
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

// Downloads the record's installer into `folder` (which must exist) and
// returns the verified file's path. On every failure the partial file is
// removed and DownloadError says why.
QString download_installer(const UpdateInfo& info, const QString& folder, const DownloadProgress& progress,
                           const net::Cancel* cancel = nullptr, const Transport& transport = {},
                           std::chrono::milliseconds timeout = DOWNLOAD_TIMEOUT);

// Starts a verified installer as a program of its own with `arguments`.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Throws std::runtime_error with the system's reason when it cannot start.
    virtual void start(const QString& program, const QStringList& arguments) = 0;
};

// The real one: a detached process, the file made executable by its owner first.
class DetachedLauncher : public InstallerLauncher {
public:
    void start(const QString& program, const QStringList& arguments) override;
};

}  // namespace zorncad::update
