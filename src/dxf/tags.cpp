/*
 * Turns DXF text into pairs of group code and value, and values into numbers. read_line cuts off
 * one line, fetching more from a TextSource while the line end is not there yet; read_pair joins
 * two lines into a Tag; peek and next hand tags out through a one-pair lookahead. Tag values are
 * views into the text, so they last only as long as it does. Strict mode throws on a malformed
 * code or number; otherwise the reader repairs, notes it in the audit report if there is one, and
 * counts lost data in losses_.
 */
#include "dxf/tags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "dxf/error.h"

namespace dxf {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view number_text(std::string_view text) {
    text = trim(text);
    // std::from_chars takes a leading minus but refuses a plus, so the plus has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

// A group code, -5 to 1071, as decimal digits after an optional minus; read by
// hand because every second line of a file is one.
bool parse_group_code(std::string_view text, int& code) {
    // A lone "-" keeps `at` at 0 and then fails the digit test; empty text fails on the next line.
    std::size_t at = text.size() > 1 && text.front() == '-' ? 1 : 0;
    if (at == text.size()) return false;
    int value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after each digit, so `value` is at most 1071 before the next multiplication and
        // cannot overflow however long the line is.
        if (value > 1071) return false;
    }
    code = text.front() == '-' ? -value : value;
    return code >= -5;
}

// Makes file text fit for a one-line message: a 50-byte value gives its first 40 bytes and "...",
// with control characters shown as "?".
std::string shown(std::string_view value) {
    constexpr std::size_t MAX = 40;
    std::string out(value.substr(0, MAX));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return value.size() > MAX ? out + "..." : out;
}

}  // namespace

std::string_view trim_trailing_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool parse_double(std::string_view text, double& out) {
    text = number_text(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be used up: "12abc" stops at the "a" and is refused.
    if (ptr != end) return false;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double is 0; too large is no number at all.
        const std::size_t e = text.find_first_of("eE");
        // from_chars reports the same error for both cases and leaves `value` alone, so the
        // exponent's sign decides: 1e-400 becomes 0, 1e400 is refused.
        if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-') return false;
        out = text.front() == '-' ? -0.0 : 0.0;
        return true;
    }
    // from_chars also accepts "inf" and "nan"; this turns them away.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Use `out` only after true: "12.5" returns false but has already left 12 in it.
bool parse_int(std::string_view text, std::int64_t& out) {
    text = number_text(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    if (ec == std::errc() && ptr == end) return true;
    // Some writers put integers as "1.0".
    double d = 0.0;
    // The bound keeps the cast within 64 bits, whose limit is about 9.22e18. "1.0" gives 1, while
    // "1.5" fails the floor test.
    if (parse_double(text, d) && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e18) {
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

TagReader::TagReader(std::string_view text, bool strict, AuditReport* audit, base::Progress* progress)
    : text_(text), strict_(strict), audit_(audit), progress_(progress) {
    // Skips a UTF-8 byte order mark, which would otherwise make the first group code unreadable.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

TagReader::TagReader(TextSource& source, bool strict, AuditReport* audit, base::Progress* progress)
    : TagReader(source.text(), strict, audit, progress) {
    source_ = &source;
}

void TagReader::release_passed() {
    // After a peek, pos_ is already past a pair that next() has yet to return, so the release
    // stops where that pair starts.
    if (source_) source_->release_before(has_lookahead_ ? lookahead_at_ : pos_);
}

void AuditReport::count_dropped(const std::string& type) {
    for (auto& [known, count] : dropped)
        if (known == type) {
            ++count;
            return;
        }
    dropped.emplace_back(type, 1);
}

void TagReader::note(std::string fix) {
    if (audit_) audit_->fixes.push_back(std::move(fix));
}

void TagReader::drop(const std::string& type, std::size_t line, std::string_view why) {
    note("Dropped the " + shown(type) + " at line " + std::to_string(line) + ": " + std::string(why) + ".");
    if (audit_) audit_->count_dropped(type);
}

void TagReader::lose(std::string fix) {
    // Counted even without an audit report, so callers can still detect damage through losses().
    ++losses_;
    note(std::move(fix));
}

bool TagReader::read_line(std::string_view& line) {
    // Reports about every 64 KiB, and before anything is consumed.
    if (progress_ && pos_ >= next_report_) {
        progress_->step(pos_, source_ ? source_->expected_size() : text_.size());
        next_report_ = pos_ + (std::size_t{1} << 16);
    }
    if (!eol_) {
        // Old Macintosh programs end lines with a carriage return alone.
        const bool cr_only = text_.find('\n') == std::string_view::npos && text_.find('\r') != std::string_view::npos;
        eol_ = cr_only ? '\r' : '\n';
    }
    std::size_t end = text_.find(eol_, pos_);
    while (end == std::string_view::npos && source_) {
        const std::size_t searched = text_.size();
        if (!source_->read_more()) break;
        text_ = source_->text();
        // Searches only the newly read bytes, so a long line is not scanned again from its start
        // at each read.
        end = text_.find(eol_, searched);
    }
    // Tested after the loop, since only then has the source had its chance to deliver more. A last
    // line without a line end still counts as one.
    if (pos_ >= text_.size()) return false;
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line = text_.substr(pos_, stop - pos_);
    // CR LF, and CR CR LF from a CR LF text written again through a text-mode stream.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    return true;
}

bool TagReader::read_pair(Tag& tag) {
    for (;;) {
        std::string_view code_line;
        if (!read_line(code_line)) return false;
        const std::size_t code_at = line_;
        const std::string_view code_text = trim(code_line);
        int code = 0;
        const bool code_ok = parse_group_code(code_text, code);
        if (!code_ok) {
            if (strict_)
                throw DxfError("Invalid group code '" + shown(code_line) + "' at line " + std::to_string(code_at) +
                               ".");
            // A line lost before this one shifts codes and values: a "0" taken as a
            // value, then a name such as LINE taken as a code. That pair starts the
            // next entity, so read it as one and lose nothing more.
            if (trim(last_value_) == "0" && !code_text.empty() && code_text.front() != '-' &&
                (code_text.front() < '0' || code_text.front() > '9')) {
                lose("Resynchronised on '" + shown(code_line) + "' at line " + std::to_string(code_at) + ".");
                // Clears the used "0" so that it cannot start a second entity. Example: after code
                // 10 loses its value line, "0" is read as the value of 10, and LINE then arrives
                // here as a code and goes out as code 0, value LINE.
                last_value_ = {};
                tag.code = 0;
                tag.value = code_line;
                // The line of the "0" that serves as this tag's group code.
                tag.line = code_at - 1;
                return true;
            }
            lose("Skipped the invalid group code '" + shown(code_line) + "' at line " + std::to_string(code_at) + ".");
            last_value_ = code_line;
            continue;  // resynchronise on the next line
        }
        std::string_view value;
        if (!read_line(value)) {
            if (strict_)
                throw DxfError("Unexpected end of file after group code at line " + std::to_string(code_at) + ".");
            lose("Dropped a group code without value at the end of the file.");
            return false;
        }
        last_value_ = value;
        tag.code = code;
        tag.value = value;
        tag.line = code_at;
        return true;
    }
}

// Repairs made while reading ahead raise losses() now, not at the later next(), and position()
// already includes the peeked pair.
bool TagReader::peek(Tag& tag) {
    if (!has_lookahead_) {
        lookahead_at_ = pos_;
        if (!read_pair(lookahead_)) return false;
        has_lookahead_ = true;
    }
    tag = lookahead_;
    return true;
}

bool TagReader::next(Tag& tag) {
    if (has_lookahead_) {
        has_lookahead_ = false;
        tag = lookahead_;
        return true;
    }
    return read_pair(tag);
}

bool TagReader::at_end() {
    Tag ignored;
    return !peek(ignored);
}

void TagReader::bad_value(const Tag& tag, const char* what) const {
    throw DxfError(std::string("Invalid ") + what + " '" + shown(tag.value) + "' for group code " +
                   std::to_string(tag.code) + " at line " + std::to_string(tag.line) + ".");
}

double TagReader::to_double(const Tag& tag, double fallback) {
    double value = 0.0;
    if (parse_double(tag.value, value)) return value;
    if (strict_) bad_value(tag, "number");
    // Writers run under a locale with a decimal comma print "10,5" for 10.5.
    if (std::count(tag.value.begin(), tag.value.end(), ',') == 1 && tag.value.find('.') == std::string_view::npos) {
        std::string dotted(tag.value);
        dotted[dotted.find(',')] = '.';
        if (parse_double(dotted, value)) {
            // A note rather than a loss, because the value was recovered: "10,5" gives 10.5 and
            // losses() stays the same.
            if (!comma_noted_)
                note("Read numbers written with a decimal comma, the first '" + shown(tag.value) + "' at line " +
                     std::to_string(tag.line) + ".");
            comma_noted_ = true;
            return value;
        }
    }
    lose("Unreadable number '" + shown(tag.value) + "' at line " + std::to_string(tag.line) + ".");
    return fallback;
}

std::int64_t TagReader::to_int(const Tag& tag, std::int64_t fallback) {
    std::int64_t value = 0;
    if (parse_int(tag.value, value)) return value;
    if (strict_) bad_value(tag, "integer");
    lose("Unreadable integer '" + shown(tag.value) + "' at line " + std::to_string(tag.line) + ".");
    return fallback;
}

int TagReader::to_int32(const Tag& tag, int fallback) {
    std::int64_t value = 0;
    // A value such as 2147483648 parses as 64 bits but does not fit an int, so it is handled like
    // unreadable text.
    if (parse_int(tag.value, value) && value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
    if (strict_) bad_value(tag, "integer");
    lose("Unreadable integer '" + shown(tag.value) + "' at line " + std::to_string(tag.line) + ".");
    return fallback;
}

}  // namespace dxf
