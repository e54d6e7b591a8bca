#include "zorncad/icons/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zorncad::icons {

QIcon app_icon_from(const QString& program_dir) {
    const QDir assets(QDir(program_dir).filePath(QStringLiteral("assets")));
    for (const QString& name : {QStringLiteral("mendrel.ico"), QStringLiteral("mendrel.png")}) {
        const QString path = assets.filePath(name);
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        // A file that decodes to no picture gives an icon with no sizes: skip it like a missing one.
        const QIcon from_file(path);
        if (!from_file.isNull() && !from_file.availableSizes().isEmpty()) {
            return from_file;
        }
    }
    return icon(QStringLiteral("star"));
}

QIcon app_icon() { return app_icon_from(QCoreApplication::applicationDirPath()); }

}  // namespace zorncad::icons
