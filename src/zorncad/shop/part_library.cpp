/*
 * Keeps parts as single drawing files in a folder. A typed name goes through clean_part_name
 * first; part_file_path then accepts only a name that cleaning leaves unchanged and checks where
 * the file would really lie. save_part takes the finished path and does not repeat those checks.
 * Listing and naming go by the entry names alone and open no file.
 */
#include "zorncad/shop/part_library.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "zorncad/document/document.h"
#include "zorncad/files/native_file.h"

namespace zorncad::shop {
namespace {

constexpr int MAX_FILE_NAME_BYTES = 255;

bool allowed(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char(' ') || QStringLiteral("-_#.()").contains(c); }

// `name` cut at a character boundary so that its UTF-8 form has at most `bytes` bytes.
QString fit_bytes(const QString& name, int bytes) {
    QString kept;
    int used = 0;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is taken as one piece; cutting between its halves would leave an
        // invalid character.
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString piece = name.mid(i, n);
        // The limit is in bytes, not characters: "é" uses two of them.
        used += int(piece.toUtf8().size());
        if (used > bytes) break;
        kept += piece;
        i += n;
    }
    return kept;
}

}  // namespace

QString clean_part_name(const QString& typed) {
    QString name;
    const QString trimmed = typed.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        // Both halves are judged together as one code point, because a lone half is neither letter
        // nor number and would be dropped.
        if (c.isHighSurrogate() && i + 1 < trimmed.size()) {  // letters beyond the basic plane
            const char32_t code = QChar::surrogateToUcs4(c, trimmed.at(i + 1));
            if (QChar::isLetterOrNumber(code)) name += trimmed.mid(i, 2);
            ++i;
        } else if (allowed(c)) {
            name += c;
        }
    }
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    // The extension takes 8 of the 255 bytes, which leaves 247 for the name. Trimming comes last
    // because the cut can end on a blank.
    return fit_bytes(name, MAX_FILE_NAME_BYTES - int(qstrlen(PART_EXTENSION))).trimmed();
}

QString part_file_path(const QString& folder, const QString& name) {
    // Refuses a changed name instead of repairing it: "a/b" would clean to "ab" and so point to
    // another part.
    if (name.isEmpty() || clean_part_name(name) != name)
        throw base::ValueError("Not a part name: '" + name.toStdString() + "'");
    const QDir dir(folder);
    const QString path = dir.filePath(name + QLatin1String(PART_EXTENSION));
    const QString home = QFileInfo(dir.absolutePath()).canonicalFilePath();
    const QFileInfo target(path);
    // An existing entry is followed through links to the folder of its real file; for a new one
    // the containing folder is resolved. Both sides are canonical, so a library folder reached
    // through a link still matches.
    const QString where = target.exists() ? QFileInfo(target.canonicalFilePath()).absolutePath()
                                          : QFileInfo(target.absolutePath()).canonicalFilePath();
    // An empty home means the folder does not exist, and that is refused too.
    if (home.isEmpty() || where != home)
        throw base::ValueError("The part '" + name.toStdString() + "' would lie outside the library folder");
    return path;
}

QStringList library_files(const QString& folder) {
    QStringList names;
    for (const QString& entry :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (entry.toLower().endsWith(QLatin1String(PART_EXTENSION))) names << entry;
    std::sort(names.begin(), names.end());  // by character code: capitals first
    return names;
}

QString part_name_of(const QString& entry) {
    qsizetype start = 0;
    while (start < entry.size() && entry.at(start) == QLatin1Char('.')) ++start;
    // "flange.v2.zorncad" gives "flange.v2"; only the last dot counts.
    const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
    return dot > start ? entry.left(dot) : entry;
}

void save_part(const QString& path, const document::Document& drawing, const std::vector<geom::EntityPtr>& ents) {
    document::Document part;
    part.units = drawing.units;
    part.sheet = drawing.sheet;
    part.layers = drawing.layers;
    part.current_layer = drawing.current_layer;
    // Copies the pointers only; the loop below swaps in moved entities in this list and leaves the
    // caller's list alone.
    std::vector<geom::EntityPtr> moved = ents;
    // Without a box, as when there is nothing to measure, the entities are stored where they are.
    // A box starting at (3, 2) is shifted by (-3, -2).
    if (const std::optional<geom::Box> box = drawing.extents(ents)) {
        const geom::Affine to_origin = geom::Affine::translate(-box->x0, -box->y0);
        for (geom::EntityPtr& e : moved) e = e->transformed(to_origin);
    }
    part.add(moved, false);
    files::save_native(path, part);
}

}  // namespace zorncad::shop
