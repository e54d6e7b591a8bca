#include "zorncad/text/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

namespace zorncad::text {

namespace {

// Qt aborts the process when its font database is touched without a GUI
// application; a clear error lets the caller report it instead.
void require_gui_application() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw std::logic_error("Fonts need a QGuiApplication, and none has been created.");
    }
}

// Absolute path of a font file -> the family registering it gave (or nothing).
// Held while a file is registered, so that each is handed to Qt once.
std::mutex loaded_files_lock;
QHash<QString, std::optional<QString>>& loaded_files() {
    static QHash<QString, std::optional<QString>> files;
    return files;
}

bool has_font_extension(const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(".ttf") || lower.endsWith(".otf") || lower.endsWith(".ttc");
}

bool code_point_less(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// Families that drawings made on Windows name, and the installed faces with
// the same metrics (or the closest shapes) that stand in for them.
struct StandIn {
    const char* requested;
    const char* installed;
};
constexpr StandIn STAND_INS[] = {
    {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    {"Segoe UI", "DejaVu Sans"},  {"Consolas", "DejaVu Sans Mono"},
};

std::optional<QString> known_family(const QStringList& known, const QString& family) {
    for (const QString& name : known) {
        if (name.compare(family, Qt::CaseInsensitive) == 0) return name;
    }
    return std::nullopt;
}

// A style name as the set of words that tell faces apart: "Bold Oblique" and
// "Bold Italic" are the same face, "Book" and "Regular" both the plain one.
std::set<QString> style_words(const QString& style) {
    static const QRegularExpression separators("[\\s_-]+");
    std::set<QString> words;
    for (QString word : style.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (word == "regular" || word == "normal" || word == "book" || word == "roman" || word == "upright" ||
            word == "plain") {
            continue;
        }
        if (word == "oblique" || word == "slanted" || word == "inclined") word = "italic";
        words.insert(word);
    }
    return words;
}

// The family's own name for the requested style: the listed name equal to it
// ignoring case, else the first listed face with the same style words. Qt's
// own matching would turn "Regular" into a condensed face for families that
// call their plain face "Book".
QString matched_style(const QString& family, const QString& style) {
    const QStringList listed = QFontDatabase::styles(family);
    for (const QString& name : listed) {
        if (name.compare(style, Qt::CaseInsensitive) == 0) return name;
    }
    const std::set<QString> wanted = style_words(style);
    for (const QString& name : listed) {
        if (style_words(name) == wanted) return name;
    }
    return style;
}

}  // namespace

bool is_acceptable_font_file(const QString& path) {
    if (path.isEmpty() || path.contains("://") || path.startsWith("\\\\") || path.startsWith("//")) {
        return false;
    }
    if (!has_font_extension(path)) return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() <= MAX_FONT_FILE_BYTES;
}

std::optional<QString> load_font_file(const QString& path) {
    require_gui_application();
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const std::lock_guard hold(loaded_files_lock);
    auto& files = loaded_files();
    if (const auto found = files.constFind(absolute); found != files.constEnd()) return *found;
    if (!is_acceptable_font_file(absolute)) return std::nullopt;

    std::optional<QString> family;
    const int id = QFontDatabase::addApplicationFont(absolute);
    if (id >= 0) {
        const QStringList names = QFontDatabase::applicationFontFamilies(id);
        if (!names.isEmpty()) family = names.front();
    }
    files.insert(absolute, family);
    return family;
}

int load_font_folder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return 0;
    const std::filesystem::path dir(QFile::encodeName(folder).toStdString());
    // Names in code-point order: UTF-8 byte order is code-point order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    int count = 0;
    for (const std::string& name : names) {
        const QString qname = QFile::decodeName(QByteArray::fromStdString(name));
        if (!has_font_extension(qname)) continue;
        const auto family = load_font_file(QDir(folder).filePath(qname));
        if (family && !family->isEmpty()) ++count;
    }
    return count;
}

QStringList families() {
    require_gui_application();
    QStringList names = QFontDatabase::families();
    std::sort(names.begin(), names.end(), code_point_less);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QString resolve_family(const QString& family) {
    require_gui_application();
    const QStringList known = QFontDatabase::families();
    if (known_family(known, family)) return family;
    for (const StandIn& stand_in : STAND_INS) {
        if (family.compare(QLatin1String(stand_in.requested), Qt::CaseInsensitive) != 0) continue;
        if (auto installed = known_family(known, QString::fromLatin1(stand_in.installed))) {
            return *installed;
        }
    }
    return family;
}

QStringList styles(const QString& family) {
    require_gui_application();
    const QStringList listed = QFontDatabase::styles(resolve_family(family));
    if (listed.isEmpty()) return {QStringLiteral("Regular")};
    return listed;
}

QFont make_font(const QString& family, const QString& style) {
    require_gui_application();
    const QString resolved = resolve_family(family);
    QFont font = QFontDatabase::font(resolved, matched_style(resolved, style), static_cast<int>(BASE_PT));
    if (font.family().isEmpty() || font.family().toLower() != resolved.toLower()) {
        font = QFont(resolved);
    }
    font.setPointSizeF(BASE_PT);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferOutline | QFont::NoFontMerging | QFont::PreferQuality));
    return font;
}

}  // namespace zorncad::text
