#include "zorncad/commands/autosave_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "zorncad/platform/folders.h"

namespace zorncad::commands {
namespace {

// More names than this in use means something else is wrong with the folder.
constexpr int MAX_NAMES = 100;

QString autosave_name(int n) {
    return n == 1 ? QStringLiteral("autosave.zorncad") : QStringLiteral("autosave-%1.zorncad").arg(n);
}

bool is_autosave_name(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^autosave(-[0-9]+)?\\.zorncad$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

// A file this session answers for, and its lock.
struct AutosaveFiles::Held {
    QString path;
    QLockFile lock;

    explicit Held(const QString& file) : path(file), lock(file + QStringLiteral(".lock")) {
        // Only a dead owner frees a lock: a session may run for days.
        lock.setStaleLockTime(0);
    }
    // False when a running session holds the lock (this one included) or it cannot be made.
    bool take() { return lock.tryLock(0); }
};

AutosaveFiles::AutosaveFiles(std::function<QString()> folder) : folder_of_(std::move(folder)) {}

AutosaveFiles::~AutosaveFiles() = default;

QString AutosaveFiles::folder() {
    if (!folder_) folder_ = folder_of_();
    return *folder_;
}

std::optional<QString> AutosaveFiles::claim_left_over() {
    QFileInfoList found;
    for (const QFileInfo& entry : QDir(folder()).entryInfoList(QDir::Files))
        if (is_autosave_name(entry.fileName())) found << entry;
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo& entry : found) {
        auto held = std::make_unique<Held>(entry.absoluteFilePath());
        // The file may have gone while its owner let go of it at a clean exit.
        if (!held->take() || !QFileInfo::exists(held->path)) continue;
        const QString path = held->path;
        offered_.push_back(std::move(held));
        return path;
    }
    return std::nullopt;
}

void AutosaveFiles::take_over(const QString& path) {
    const auto held = std::find_if(offered_.begin(), offered_.end(), [&](const auto& h) { return h->path == path; });
    if (held == offered_.end()) return;
    if (own_) {
        // What this session wrote before is no longer the drawing's work.
        QFile::remove(own_->path);
    }
    own_ = std::move(*held);
    offered_.erase(held);
}

QString AutosaveFiles::target() {
    if (own_) return own_->path;
    const QString dir = folder();
    if (!platform::make_private_dirs(dir))
        throw std::runtime_error("Cannot create the folder '" + dir.toStdString() + "'.");
    for (int n = 1; n <= MAX_NAMES; ++n) {
        auto held = std::make_unique<Held>(QDir(dir).filePath(autosave_name(n)));
        // Locked first, looked at after: two sessions never claim one name.
        if (!held->take()) continue;
        if (QFileInfo::exists(held->path)) continue;
        own_ = std::move(held);
        return own_->path;
    }
    throw std::runtime_error("No free autosave name in '" + dir.toStdString() + "'.");
}

void AutosaveFiles::drop_own() {
    if (own_) QFile::remove(own_->path);
}

void AutosaveFiles::end_session() {
    drop_own();
    own_.reset();
    for (const std::unique_ptr<Held>& held : offered_) QFile::remove(held->path);
    offered_.clear();
}

}  // namespace zorncad::commands
