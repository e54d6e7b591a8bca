#pragma once
// Writing a whole file so that the target holds either its old content or the
// complete new one: a temporary file beside it, flushed to the disk, renamed
// over the target, and the folder synced so the rename itself survives a power
// cut. Every file the program writes goes through SaveTarget.
#include <string_view>

#include <QSaveFile>
#include <QString>

#include "base/progress.h"

namespace zorncad::files {

// A QSaveFile that never takes a short write for a whole one (QSaveFile's own
// commit still renames after a failed flush), tells a full disk as one, and
// makes its rename durable.
class SaveTarget : public QSaveFile {
public:
    // With `stop`, the file takes no more data once that is cancelled, so an
    // encoder writing into it (a picture's, a PDF's) fails at its next write
    // instead of finishing a file nobody wants.
    explicit SaveTarget(const QString& path, const base::Progress* stop = nullptr);

    // Flushes and syncs the data, renames it over the target (as the last
    // step of `progress` when given: base::Cancelled, and the target left
    // alone, once that was cancelled), then syncs the folder. False when any
    // write or step failed: the target is then unchanged (unless only the
    // folder sync failed), no temporary file is left, and failure() says why.
    // A write refused once `stop` was cancelled throws base::Cancelled.
    bool commit_durably(base::Progress* progress = nullptr);

    // Why the writing failed, for the user (see write_failure_text).
    QString failure() const { return failure_; }

    // Gives up a file whose writer failed: the temporary file goes, and the
    // answer is why: a write that came out short (a full disk, say) tells
    // its own failure, else `reason` stands. Throws base::Cancelled instead
    // when the writer failed because `stop` was cancelled.
    QString discard(const QString& reason);

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    void fail(int error_number);
    // Throws base::Cancelled, the temporary file gone, once `stop` is cancelled.
    void give_up_if_stopped();

    const base::Progress* stop_;
    qint64 asked_ = 0;      // bytes the writer handed over, all of them
    bool came_short_ = false;  // a write took less than it was given
    int short_errno_ = 0;   // the system's error of that write
    QString failure_;
};

// The words for a write that failed: for a full disk (ENOSPC, EDQUOT, or Qt's
// resource error) "the disk is full: the file needs N bytes and F bytes are
// free" (the free part left out when `free_bytes` is below 0); otherwise Qt's
// text, or the system's when Qt has none.
QString write_failure_text(int error_number, bool resource_error, const QString& qt_text, qint64 needed,
                           qint64 free_bytes);

// Throws std::runtime_error "Cannot save '<path>': <reason>." when any step fails;
// the target is then unchanged and no temporary file is left. With `progress`,
// the rename is its last step: once cancelled, base::Cancelled comes instead.
void save_file_atomically(const QString& path, std::string_view bytes, base::Progress* progress = nullptr);

}  // namespace zorncad::files
