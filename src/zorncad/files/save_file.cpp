#include "zorncad/files/save_file.h"

#include <unistd.h>

#include <QSaveFile>
#include <stdexcept>

namespace zorncad::files {

void save_file_atomically(const QString& path, std::string_view bytes, base::Progress* progress) {
    QSaveFile file(path);
    const auto fail = [&](const QString& why) {
        throw std::runtime_error("Cannot save '" + path.toStdString() + "': " + why.toStdString() + ".");
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) fail(file.errorString());
    if (!file.flush() || ::fsync(file.handle()) != 0) fail(QStringLiteral("the data did not reach the disk"));
    if (!commit_as_last_step(file, progress)) fail(file.errorString());
}

bool commit_as_last_step(QSaveFile& file, base::Progress* progress) {
    if (progress == nullptr) return file.commit();
    bool committed = false;
    progress->last_step([&] { committed = file.commit(); });
    return committed;
}

}  // namespace zorncad::files
