/*
 * Forms the lines of a G-code file and hands them to a TextBuffer, which stores or only counts
 * them. While counting, move adds up lengths instead of writing numbers, so fmt_length must agree
 * with fmt_into to the character, or the size counted for the file would be wrong. Other lines are
 * built as text in both passes. Path coordinates stay in inches until move multiplies them by k.
 */
#include "torvex/gcode/writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/numbers.h"
#include "base/utf8.h"
#include "torvex/gcode/corners.h"

namespace torvex::gcode {
namespace {

// Room for the longest fixed-point double (309 digits before the point).
constexpr std::size_t NUMBER_ROOM = 330;

// Writes fmt_number(v) at out and returns its end; out has NUMBER_ROOM characters.
char* fmt_into(char* out, double v) {
    if (!std::isfinite(v)) {
        const std::string_view word = std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
        return std::copy(word.begin(), word.end(), out);
    }
    // Four decimals are written and then trimmed: 12.5000 becomes 12.5 and 100.0000 becomes 100,
    // the point keeping the loop away from the zeros before it. A tiny negative value such as
    // -0.00001 comes out as -0.
    char* end = std::to_chars(out, out + NUMBER_ROOM, v, std::chars_format::fixed, 4).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    return end;
}

char* put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// Zero counts as one digit, as in the 0 of 0.5.
std::size_t decimal_digits(std::uint64_t v) {
    std::size_t n = 1;
    for (; v >= 10; v /= 10) ++n;
    return n;
}

}  // namespace

std::string fmt_number(double v) {
    std::array<char, NUMBER_ROOM> buf;
    return {buf.data(), fmt_into(buf.data(), v)};
}

// Finds the length by arithmetic on the value times 10^4. For 12.34567 that is 123456.7, rounded
// to 123457: two digits before the point and decimals 3457, so seven characters, as in 12.3457.
std::size_t fmt_length(double v) {
    // Below this the value times 10^4 stays under 2^53, where doubles still
    // tell whole numbers apart.
    constexpr double SHORT_WAY_BELOW = 9.0e11;
    const double a = std::fabs(v);
    const double scaled = a * 1e4, whole = std::floor(scaled), part = scaled - whole;
    // The product lies within half a unit in its last place of a x 10^4: near
    // a half it may round either way, and only writing the number tells.
    if (!(a < SHORT_WAY_BELOW) || std::fabs(part - 0.5) <= scaled * 0x1p-50) {
        // NaN and infinity come this way too, because the negated comparison is true for them;
        // converting them to an integer below would be undefined.
        std::array<char, NUMBER_ROOM> buf;
        return static_cast<std::size_t>(fmt_into(buf.data(), v) - buf.data());
    }
    const auto rounded = static_cast<std::uint64_t>(whole) + (part > 0.5 ? 1 : 0);
    // The sign bit is used rather than a comparison with zero, because fmt_into keeps the minus of
    // -0.
    std::size_t length = (std::signbit(v) ? 1 : 0) + decimal_digits(rounded / 10000);
    if (std::uint64_t decimals = rounded % 10000; decimals != 0) {
        length += 5;  // the point and four digits, less the trailing zeros
        for (; decimals % 10 == 0; decimals /= 10) --length;
    }
    return length;
}

std::string comment_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Each code point gives exactly one character, so a two-byte letter becomes a single
        // question mark. Line breaks turn into spaces, since otherwise the rest of a title would
        // land on a new line as a command.
        const char32_t cp = base::next_code_point(text, i);
        if (cp < 0x20 || cp == 0x7F) {
            out += ' ';
        } else if (cp >= 0x80) {
            out += '?';
        } else {
            out += static_cast<char>(cp);
        }
    }
    return out;
}

GCodeWriter::GCodeWriter(const GCodeOptions& opt, TextBuffer lines)
    : o(opt), k(opt.units == "mm" ? 25.4 : 1.0), lines_(std::move(lines)) {}

void GCodeWriter::line(std::string_view s) { lines_.add_line(s); }

std::string GCodeWriter::c(std::string_view text) const {
    std::string safe = comment_safe(text);
    // A semicolon comment runs to the end of the line, so its parentheses can stay.
    if (o.dialect.comments == Dialect::Comments::Semicolon) return "; " + safe;
    // A parenthesis inside would end the comment early.
    std::replace(safe.begin(), safe.end(), '(', '[');
    std::replace(safe.begin(), safe.end(), ')', ']');
    return "(" + safe + ")";
}

void GCodeWriter::move(std::string_view code, Pt p, std::optional<double> feed) {
    if (lines_.counts()) {  // the bulk of a file: its numbers are measured, not written
        // The 4 stands for " X" and " Y", the 2 for " F". G1 to 1, 2.5 without feed gives 2 + 4 +
        // 1 + 3 = 10, the length of "G1 X1 Y2.5"; count_line adds the newline.
        const std::size_t words = code.size() + 4 + (feed ? 2 + fmt_length(*feed * k) : 0);
        lines_.count_line(words + fmt_length(p.x * k) + fmt_length(p.y * k));
        return;
    }
    // Beyond three numbers there are 16 characters, six of them for the axis and feed letters with
    // their blanks, so code may have at most ten.
    std::array<char, 3 * NUMBER_ROOM + 16> buf;
    char* end = put(buf.data(), code);
    end = fmt_into(put(end, " X"), p.x * k);
    end = fmt_into(put(end, " Y"), p.y * k);
    if (feed) end = fmt_into(put(end, " F"), *feed * k);
    lines_.add_line({buf.data(), static_cast<std::size_t>(end - buf.data())});
}

void GCodeWriter::z_move(std::string_view code, double z, std::optional<double> feed) {
    std::string text = std::string(code) + " Z" + len(z);
    if (feed) text += " F" + len(*feed);
    line(text);
}

void GCodeWriter::header(std::string_view title) {
    const std::string_view unit_code = o.units == "in" ? "G20" : "G21";
    line(c(std::string(title) + " - plasma G-code"));
    if (o.dialect.torch == Dialect::Torch::ControllerTouchOff) {
        line(c("controller=Centroid CNC12 plasma - M61 touch-off/pierce, M62 off"));
        line(c("SELECT your material profile in CNC12 before running; it sets heights/feed/THC."));
        line(c("Set Z0 near the first pierce point - M61 touch-off finds the plate."));
        line(unit_code);
        line("G90");
        line("M65");
        thc_mode_lines();
        line();
        // With controller touch-off the header ends here, without a Z move, as the controller sets
        // the heights.
        return;
    }
    line(c("controller=" + o.controller + " probe=" + (o.use_probe ? o.probe_code : "off") + " end=" + o.program_end));
    line(c("units=" + o.units + " feed=" + len(o.feed) + " pierce_h=" + len(o.pierce_height) +
           " cut_h=" + len(o.cut_height) + " pierce_delay=" + base::py_repr(o.pierce_delay) + "s"));
    line(unit_code);
    line("G90");
    line("G94");
    // Lifts the torch before the first path can travel in X and Y.
    z_move("G0", o.safe_z);
    line();
}

void GCodeWriter::thc_mode_lines() {
    std::string wanted = o.thc_mode;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    // The wanted name is lower-cased but the table's names are taken as they stand, so these must
    // be lower case to match. An unknown mode writes nothing.
    for (const ThcMode& mode : THC_MODES) {
        if (mode.name == wanted) {
            line(c(mode.comment));
            line(mode.parameter_line);
        }
    }
}

void GCodeWriter::footer() {
    // The lift must precede the return to the origin, which would otherwise cross the plate at
    // whatever height was last set.
    if (o.dialect.torch == Dialect::Torch::WriterHeights) z_move("G0", o.safe_z);
    line("G0 X0 Y0");
    line(o.program_end);
}

}  // namespace torvex::gcode
