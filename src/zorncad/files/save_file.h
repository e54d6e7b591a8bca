#pragma once
// Writing a whole file so that the target holds either its old content or the
// complete new one: a temporary file beside it, flushed to the disk, then renamed.
#include <string_view>

#include <QString>

#include "base/progress.h"

class QSaveFile;

namespace zorncad::files {

// Throws std::runtime_error "Cannot save '<path>': <reason>." when any step fails;
// the target is then unchanged and no temporary file is left. With `progress`,
// the rename is its last step: once cancelled, base::Cancelled comes instead.
void save_file_atomically(const QString& path, std::string_view bytes, base::Progress* progress = nullptr);

// QSaveFile::commit() of `file`, taken as the last step of `progress` when given
// (base::Cancelled, and the target left alone, once that was cancelled).
bool commit_as_last_step(QSaveFile& file, base::Progress* progress);

}  // namespace zorncad::files
