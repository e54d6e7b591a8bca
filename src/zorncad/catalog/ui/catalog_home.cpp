/*
 * Resolves the catalog folder on each call and makes sure it exists before its path is handed out.
 */
#include "zorncad/catalog/ui/catalog_home.h"

#include <QDir>
#include <stdexcept>

#include "zorncad/platform/folders.h"

namespace zorncad::catalog::ui {

QString catalog_dir() {
    const QString dir = platform::writable_dir(QStringLiteral("Mendrel Catalog"));
    if (!QDir().mkpath(dir)) throw std::runtime_error("Cannot create the catalog folder '" + dir.toStdString() + "'");
    return dir;
}

}  // namespace zorncad::catalog::ui
