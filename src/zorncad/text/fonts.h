#pragma once
// The font registry: font files registered with Qt's font database, the
// families and styles a user can choose from, and the one outline font every
// glyph is taken from. Everything here runs on any thread (Qt's font database
// is thread-safe) and needs a QGuiApplication (std::logic_error without one).
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zorncad::text {

// Point size of every outline font; glyphs are scaled to cap height afterwards.
inline constexpr double BASE_PT = 200.0;

// Font files larger than this are refused: a drawing may name any path.
inline constexpr std::int64_t MAX_FONT_FILE_BYTES = 64LL * 1024 * 1024;

// True when `path` names an existing regular local file with a font extension
// (".ttf", ".otf", ".ttc") no larger than MAX_FONT_FILE_BYTES. Font paths arrive
// inside drawings, so nothing else is ever handed to the font database.
bool is_acceptable_font_file(const QString& path);

// Registers a font file with Qt's font database and returns its first family
// name, or nothing when no family came of it. The answer is remembered per
// absolute path, failures included, so a file is handed to Qt at most once.
// A path that is not an acceptable font file (see above) gives nothing and is
// not remembered.
std::optional<QString> load_font_file(const QString& path);

// Registers every font file directly in `folder` (sorted by name) and returns
// how many gave a family name; 0 when `folder` is empty or not a folder.
int load_font_folder(const QString& folder);

// Every family of the font database, each once, in code-point order.
QStringList families();

// The family a request for `family` resolves to: the name itself when the
// database knows it, else its metric-compatible stand-in when that is
// installed ("Arial" -> "Liberation Sans", "Segoe UI" -> "DejaVu Sans", ...),
// else the name unchanged.
QString resolve_family(const QString& family);

// The style names the database lists for the (resolved) family, in its order;
// {"Regular"} when it lists none.
QStringList styles(const QString& family);

// The outline font of `family` and `style` at BASE_PT points: kerning on, no
// hinting, outlines preferred, no glyphs borrowed from other fonts. A style is
// matched to the family's real face ("Regular" to "Book", "Italic" to
// "Oblique"); a family the database does not offer gives QFont(family).
QFont make_font(const QString& family, const QString& style);

}  // namespace zorncad::text
