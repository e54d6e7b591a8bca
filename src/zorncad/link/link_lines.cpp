#include "zorncad/link/link_lines.h"

#include <QFileInfo>

#include "zorncad/platform/utf8_text.h"

namespace zorncad::link {

namespace {

bool is_line_boundary(QChar c) {
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

void append_commands(const QByteArray& line_bytes, std::vector<LinkCommand>& out) {
    // One complete line may still hold other boundaries (CR, VT, U+2028...):
    // each piece is a line of its own.
    const QString text = platform::decode_dropping_invalid(line_bytes);
    QString piece;
    const auto flush = [&] {
        if (std::optional<LinkCommand> cmd = parse_link_line(piece)) out.push_back(*cmd);
        piece.clear();
    };
    for (QChar c : text) {
        if (is_line_boundary(c)) flush();
        else piece += c;
    }
    flush();
}

}  // namespace

std::optional<LinkCommand> parse_link_line(const QString& line) {
    const QString t = line.trimmed();
    const QString upper = t.toUpper();
    if (upper.startsWith(QStringLiteral("OPEN "))) {
        QString path = t.mid(5).trimmed();
        qsizetype a = 0, b = path.size();
        while (a < b && path[a] == QLatin1Char('"')) ++a;
        while (b > a && path[b - 1] == QLatin1Char('"')) --b;
        path = path.mid(a, b - a);
        return LinkCommand{LinkCommand::Kind::Open, path};
    }
    if (upper == QStringLiteral("SHOW")) return LinkCommand{LinkCommand::Kind::Show, {}};
    return std::nullopt;
}

std::vector<LinkCommand> LinkLineReader::feed(const QByteArray& bytes) {
    std::vector<LinkCommand> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        if (!skipping_) {
            pending_.append(bytes.constData() + start, end - start);
            if (pending_.size() > LINK_LINE_LIMIT) {
                pending_.clear();
                skipping_ = true;
            }
        }
        if (lf < 0) break;
        if (!skipping_) append_commands(pending_, out);
        pending_.clear();
        skipping_ = false;
        start = lf + 1;
    }
    return out;
}

std::optional<QByteArray> open_line(const QString& absolute_path) {
    for (QChar c : absolute_path)
        if (is_line_boundary(c)) return std::nullopt;
    return (QStringLiteral("OPEN ") + absolute_path + QLatin1Char('\n')).toUtf8();
}

QByteArray show_line() { return QByteArrayLiteral("SHOW\n"); }

std::optional<QString> refuse_to_open(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute()) return QStringLiteral("Not an absolute path: ") + path;
    if (!info.exists()) return QStringLiteral("File not found: ") + path;
    const QString suffix = info.suffix().toLower();
    if (!info.isFile() ||
        (suffix != QStringLiteral("zorncad") && suffix != QStringLiteral("dxf") && suffix != QStringLiteral("svg")))
        return QStringLiteral("Not a drawing file (.zorncad, .dxf or .svg): ") + path;
    return std::nullopt;
}

}  // namespace zorncad::link
