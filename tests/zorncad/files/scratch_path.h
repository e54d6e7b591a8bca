#pragma once
// Paths in the test program's own scratch folder, made on first use.
#include <QDir>
#include <QString>

namespace zorncad::files::testing {

inline QString scratch_path(const QString& name) {
    QDir().mkpath(QStringLiteral(MENDREL_TEST_TMP));
    return QStringLiteral(MENDREL_TEST_TMP "/") + name;
}

}  // namespace zorncad::files::testing
