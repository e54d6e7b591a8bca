#pragma once
// Writing a whole file so that the target holds either its old content or the
// complete new one: a temporary file beside it, flushed to the disk, then renamed.
#include <string_view>

#include <QString>

namespace zorncad::files {

// Throws std::runtime_error "Cannot save '<path>': <reason>." when any step fails;
// the target is then unchanged and no temporary file is left.
void save_file_atomically(const QString& path, std::string_view bytes);

}  // namespace zorncad::files
