#pragma once
// The font, scale and line layout that the text builder and the glyph run
// share: which font a text parameter mapping asks for, how font units become
// inches at the requested cap height, where each character of a line sits,
// and the outline of one character.
#include "zorncad/text/text_params.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <optional>
#include <vector>

#include "base/pt.h"

namespace zorncad::text {

// Lowest cap height (inches) a text is built at.
inline constexpr double MIN_CAP_HEIGHT = 0.0001;
// Curves are flattened to within this distance (inches) at the final size.
inline constexpr double FLATTEN_TOLERANCE_IN = 0.0004;

struct OutlineFont {
    QFont font;
    QFontMetricsF metrics;
    double height;  // cap height in inches
    double scale;   // inches per font unit
    double tol;     // flattening tolerance in font units
};

// The outline font of `params`: "family" (else "Arial"), replaced by the family
// of "font_file" when that file registers; "style" (else "Regular"); scaled so
// its cap height (0.7 of its ascent when it reports none) is "height", at
// least MIN_CAP_HEIGHT. Nothing when the font reports neither a cap height nor
// an ascent, so no scale exists. ValueError for a "height" that is not a
// finite number.
std::optional<OutlineFont> open_outline_font(const TextParams& params);

// Most characters one text, and one line of it, may hold. A drawing may carry
// any text, and each line is measured prefix by prefix (its cost grows with
// the square of its length): these keep the worst case under a second.
inline constexpr qsizetype MAX_TEXT_CHARACTERS = 10000;
inline constexpr qsizetype MAX_LINE_CHARACTERS = 1000;

// The "text" value in its text form ("" when absent). ValueError when it
// holds more than MAX_TEXT_CHARACTERS characters.
QString text_of(const TextParams& params);

// ValueError for a line of more than MAX_LINE_CHARACTERS characters.
void check_line_length(const QString& line);

// One character of a line: its text (one code point, one or two UTF-16
// units), its left position along the line and its own advance, in inches.
struct Placement {
    char32_t code_point;
    QString ch;
    double x;
    double adv;
};

struct LineLayout {
    std::vector<Placement> placements;
    double width;  // 0.0 for an empty line
};

// Lays out one line as the font sets it (kerning included), adding
// `letter_spacing` after every character and `word_spacing` after every
// U+0020, both in inches; the spacing after the last character is not part
// of the width. ValueError for a line that check_line_length refuses.
LineLayout layout_line(const OutlineFont& font, const QString& line, double letter_spacing, double word_spacing);

// Unicode white space (Python's str.isspace): never drawn.
bool is_white_space(char32_t code_point);

// The outline rings of one character in inches, baseline on y = 0 and the
// start of its advance at x = 0; empty for white space, for a character the
// font lacks (never its empty box), and for one it draws as nothing.
std::vector<std::vector<base::Pt>> glyph_rings(const OutlineFont& font, char32_t code_point, const QString& ch);

}  // namespace zorncad::text
