/*
 * Opens the font a parameter mapping asks for, places the characters of a line and extracts their
 * outlines. Measuring and flattening happen in the font's own units; OutlineFont carries the scale
 * that turns the results into inches, so layout_line and glyph_rings must be given the same one
 * for positions and shapes to agree. Lengths are limited in characters, while the layout walks
 * UTF-16 units.
 */
#include "zorncad/text/outline_font.h"

#include "base/errors.h"
#include "zorncad/text/fonts.h"
#include "zorncad/text/glyph_outline.h"

#include <QChar>
#include <QPainterPath>

#include <algorithm>
#include <string>

namespace zorncad::text {

namespace {

// UTF-16 units of the code point starting at `i`: 2 for a surrogate pair.
qsizetype code_point_units(const QString& s, qsizetype i) {
    // The bounds test comes first, so a high surrogate at the end of the string counts as one unit
    // and s[i + 1] is not read.
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// Characters, not UTF-16 units: the second half of a surrogate pair does not count.
qsizetype code_points(const QString& s) {
    return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
}

}  // namespace

std::optional<OutlineFont> open_outline_font(const TextParams& params) {
    QString family = QString::fromStdString(param_text_or(params, "family", "Arial"));
    const std::string font_file = param_text_or(params, "font_file", "");
    if (!font_file.empty()) {
        // A font file that yields a family overrides the "family" parameter; otherwise that
        // parameter stays in force.
        if (auto loaded = load_font_file(QString::fromStdString(font_file)); loaded && !loaded->isEmpty()) {
            family = *loaded;
        }
    }
    const QString style = QString::fromStdString(param_text_or(params, "style", "Regular"));
    QFont font = make_font(family, style);
    QFontMetricsF metrics(font);

    double cap = metrics.capHeight();
    // The negated test also catches NaN, which cap <= 0 would let through.
    if (!(cap > 0)) cap = metrics.ascent() * 0.7;
    // Read before the return below, so an invalid height is reported even when the font has no
    // usable metrics.
    const double height = std::max(MIN_CAP_HEIGHT, param_real(params, "height", 1.0));
    if (!(cap > 0)) return std::nullopt;
    const double scale = height / cap;
    // The tolerance is divided by scale because curves are flattened before scaling. With a cap
    // height of 100 units and a height of 2 inches, scale is 0.02 and the tolerance becomes 50
    // times its value in inches.
    return OutlineFont{std::move(font), metrics, height, scale, FLATTEN_TOLERANCE_IN / scale};
}

QString text_of(const TextParams& params) {
    const TextParams* value = param_value(params, "text");
    const QString text = QString::fromStdString(value ? param_text(*value) : "");
    if (const qsizetype characters = code_points(text); characters > MAX_TEXT_CHARACTERS) {
        throw base::ValueError("Text is too long to cut: " + std::to_string(characters) + " characters (at most " +
                               std::to_string(MAX_TEXT_CHARACTERS) + ").");
    }
    return text;
}

void check_line_length(const QString& line) {
    if (const qsizetype characters = code_points(line); characters > MAX_LINE_CHARACTERS) {
        throw base::ValueError("Text line is too long to cut: " + std::to_string(characters) + " characters (at most " +
                               std::to_string(MAX_LINE_CHARACTERS) + ").");
    }
}

LineLayout layout_line(const OutlineFont& font, const QString& line, double letter_spacing, double word_spacing) {
    check_line_length(line);
    LineLayout layout{{}, 0.0};
    double x_extra = 0.0;
    for (qsizetype start = 0; start < line.size();) {
        const qsizetype units = code_point_units(line, start);
        const char32_t code_point =
            units == 2 ? QChar::surrogateToUcs4(line[start], line[start + 1]) : line[start].unicode();
        const QString ch = line.mid(start, units);
        // The font's own layout of everything before this character.
        const double x = font.metrics.horizontalAdvance(line.left(start)) * font.scale + x_extra;
        // Measured on the character alone, so kerning with its neighbours shows up in x but not
        // here.
        const double adv = font.metrics.horizontalAdvance(ch) * font.scale;
        layout.placements.push_back({code_point, ch, x, adv});
        // Added after the placement is stored, so the first character starts at 0 and spacing only
        // shifts those that follow.
        x_extra += letter_spacing;
        if (code_point == U' ') x_extra += word_spacing;
        start += units;
    }
    if (!line.isEmpty()) {
        // The loop adds letter spacing after the last character too; taking one back leaves the
        // gaps between characters. Three characters at 0.1 collect 0.3 and keep 0.2.
        layout.width = font.metrics.horizontalAdvance(line) * font.scale + x_extra - letter_spacing;
    }
    return layout;
}

bool is_white_space(char32_t code_point) {
    // Qt leaves out the four information separators that Python counts.
    return QChar::isSpace(code_point) || (code_point >= 0x1c && code_point <= 0x1f);
}

std::vector<std::vector<base::Pt>> glyph_rings(const OutlineFont& font, char32_t code_point, const QString& ch) {
    if (is_white_space(code_point) || !font.metrics.inFontUcs4(code_point)) return {};
    QPainterPath path;
    path.addText(0, 0, font.font, ch);
    std::vector<Ring> rings = path_rings(path, font.tol);
    for (Ring& ring : rings) {
        // Only scaling is left to do, as path_rings has already turned y upward.
        for (base::Pt& p : ring) p = {p.x * font.scale, p.y * font.scale};
    }
    return rings;
}

}  // namespace zorncad::text
