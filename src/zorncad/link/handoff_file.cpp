#include "zorncad/link/handoff_file.h"

#include <QFileInfo>

namespace zorncad::link {

namespace {

constexpr qsizetype BASE_LIMIT = 80;

QString sanitised(const QString& base) {
    QString out;
    for (QChar c : base) {
        const bool keep = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        out += keep ? c : QLatin1Char('_');
    }
    qsizetype start = 0;
    while (start < out.size() && (out[start] == QLatin1Char('.') || out[start] == QLatin1Char(' '))) ++start;
    return out.mid(start, BASE_LIMIT).trimmed();
}

}  // namespace

QString handoff_file_name(const std::optional<QString>& drawing_path, const QDateTime& when) {
    QString base;
    if (drawing_path && !drawing_path->isEmpty()) {
        const QString name = QFileInfo(*drawing_path).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        base = sanitised(dot > 0 ? name.left(dot) : name);
    }
    if (base.isEmpty()) base = QStringLiteral("drawing");
    return base + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".dxf");
}

}  // namespace zorncad::link
