#include "base/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/utf8.h"

namespace base {
namespace {

constexpr int MAX_DEPTH = 512;
constexpr int END = -1;

// Thrown when the handler asks to stop.
struct Stopped {};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_high_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool is_low_surrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

class Reader {
public:
    Reader(JsonSource& source, JsonSax& sax) : source_(source), sax_(sax) {}

    void read() {
        if (peek() == 0xEF) refuse_start();
        skip_space();
        value(0);
        skip_space();
        if (peek() != END) fail("Extra data");
    }

private:
    // Where the reading stands, in bytes from the start of the text.
    std::uint64_t offset() const { return piece_offset_ + static_cast<std::uint64_t>(cur_ - begin_); }

    [[noreturn]] void fail_at(const std::string& what, std::uint64_t at) const {
        throw InvalidJson("Invalid JSON: " + what + " at line " + std::to_string(line_) + " column " +
                         std::to_string(at - line_start_ + 1) + ".");
    }
    [[noreturn]] void fail(const std::string& what) const { fail_at(what, offset()); }

    void emit(bool go_on) const {
        if (!go_on) throw Stopped{};
    }

    bool refill() {
        if (at_end_) return false;
        piece_offset_ += static_cast<std::uint64_t>(end_ - begin_);
        const std::string_view piece = source_.next();
        if (piece.empty()) {
            at_end_ = true;
            begin_ = cur_ = end_ = nullptr;
            return false;
        }
        begin_ = cur_ = piece.data();
        end_ = begin_ + piece.size();
        return true;
    }

    // The next byte without taking it; END after the last.
    int peek() {
        if (cur_ == end_ && !refill()) return END;
        return static_cast<unsigned char>(*cur_);
    }
    // Takes the byte peek() has just shown.
    void advance() { ++cur_; }
    // The same for a byte that may be a line feed (only failures take one
    // outside blanks, and their position counts it).
    void advance_counting_lines() {
        const bool line_feed = *cur_ == '\n';
        ++cur_;
        if (line_feed) {
            ++line_;
            line_start_ = offset();
        }
    }

    // Gives back the bytes just taken, so they are read again; when they began
    // in an earlier piece they are kept here, with the rest of this piece.
    void unread(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (static_cast<std::size_t>(cur_ - begin_) >= n) {
            cur_ -= n;
            return;
        }
        const std::uint64_t at = offset() - n;
        std::string joined(bytes);
        joined.append(cur_, end_);
        carry_ = std::move(joined);
        begin_ = cur_ = carry_.data();
        end_ = begin_ + carry_.size();
        piece_offset_ = at;
    }

    void skip_space() {
        for (;;) {
            if (cur_ == end_ && !refill()) return;
            const char c = *cur_;
            if (c == '\n') {
                ++cur_;
                ++line_;
                line_start_ = offset();
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++cur_;
            } else {
                return;
            }
        }
    }

    // A text starting with 0xEF: a byte-order mark, or no value at all.
    [[noreturn]] void refuse_start() {
        advance();
        bool bom = false;
        if (peek() == 0xBB) {
            advance();
            bom = peek() == 0xBF;
        }
        fail_at(bom ? "Unexpected UTF-8 BOM" : "Expecting value", 0);
    }

    // A bare word that starts at `start`, the byte at hand.
    void word(std::string_view rest, std::uint64_t start) {
        for (const char c : rest) {
            if (peek() != static_cast<unsigned char>(c)) fail_at("Expecting value", start);
            advance();
        }
    }

    void value(int depth) {
        if (depth > MAX_DEPTH) fail("Nesting too deep");
        const int c = peek();
        const std::uint64_t start = offset();
        switch (c) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': {
            advance();
            std::string text = string_body();
            return emit(sax_.string(text));
        }
        case 'n':
            word("null", start);
            return emit(sax_.null());
        case 't':
            word("true", start);
            return emit(sax_.boolean(true));
        case 'f':
            word("false", start);
            return emit(sax_.boolean(false));
        case 'N':
            word("NaN", start);
            return emit(sax_.number_float(std::numeric_limits<double>::quiet_NaN(), "NaN"));
        case 'I':
            word("Infinity", start);
            return emit(sax_.number_float(std::numeric_limits<double>::infinity(), "Infinity"));
        default: break;
        }
        if (c == '-' || is_digit(c)) return number();
        fail("Expecting value");
    }

    void object(int depth) {
        advance();
        emit(sax_.start_object(static_cast<std::size_t>(-1)));
        items('}', [&] {
            if (peek() != '"') fail("Expecting property name enclosed in double quotes");
            advance();
            std::string key = string_body();
            emit(sax_.key(key));
            skip_space();
            if (peek() != ':') fail("Expecting ':' delimiter");
            advance();
            skip_space();
            value(depth + 1);
        });
        emit(sax_.end_object());
    }

    void array(int depth) {
        advance();
        emit(sax_.start_array(static_cast<std::size_t>(-1)));
        items(']', [&] { value(depth + 1); });
        emit(sax_.end_array());
    }

    // The items of an object or array after its opening bracket, up to and
    // with `close`, each read by `item`.
    template <class Item>
    void items(char close, Item&& item) {
        skip_space();
        if (peek() == close) return advance();
        for (;;) {
            skip_space();
            item();
            skip_space();
            const int c = peek();
            if (c == ',') {
                advance();
            } else if (c == close) {
                return advance();
            } else {
                fail("Expecting ',' delimiter");
            }
        }
    }

    // A string after its opening quote, up to and with its closing quote.
    std::string string_body() {
        std::string out;
        for (;;) {
            if (cur_ == end_ && !refill()) fail("Unterminated string");
            const char* run = cur_;
            while (run != end_) {
                const auto c = static_cast<unsigned char>(*run);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(cur_, run);
            cur_ = run;
            if (cur_ == end_) continue;
            const auto c = static_cast<unsigned char>(*cur_);
            if (c == '"') {
                advance();
                return out;
            }
            if (c < 0x20) fail("Invalid control character");
            if (c >= 0x80) {
                multibyte(out);
            } else {
                advance();
                escape(out);
            }
        }
    }

    // One UTF-8 sequence, checked as next_code_point reads it; only U+FFFD
    // written as such passes as U+FFFD.
    void multibyte(std::string& out) {
        const std::uint64_t start = offset();
        const auto lead = static_cast<unsigned char>(*cur_);
        advance();
        const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        char bytes[4] = {static_cast<char>(lead)};
        for (int k = 1; k <= extra; ++k) {
            if (peek() == END) {
                // Cut off by the end: the failure stands after every byte taken.
                for (int taken = 1; taken < k; ++taken) {
                    if (bytes[taken] != '\n') continue;
                    ++line_;
                    line_start_ = start + static_cast<std::uint64_t>(taken) + 1;
                }
                fail("Invalid UTF-8");
            }
            bytes[k] = *cur_;
            advance();
        }
        const std::string_view sequence(bytes, static_cast<std::size_t>(extra + 1));
        std::size_t used = 0;
        if (next_code_point(sequence, used) == REPLACEMENT_CHARACTER && sequence != "\xEF\xBF\xBD")
            fail_at("Invalid UTF-8", start + used);
        out.append(sequence);
    }

    // The escape after a backslash.
    void escape(std::string& out) {
        const int e = peek();
        if (e == END) fail("Unterminated string");
        advance_counting_lines();
        switch (e) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': return unicode_escape(out);
        default: fail("Invalid \\escape");
        }
    }

    // \uXXXX, and a second one when the first is a high surrogate: a pair
    // makes one code point, a lone surrogate becomes U+FFFD.
    void unicode_escape(std::string& out) {
        char32_t cp = hex4();
        while (is_high_surrogate(cp)) {
            if (peek() != '\\') break;
            advance();
            if (peek() != 'u') {
                unread("\\");
                break;
            }
            advance();
            const char32_t next = hex4();
            if (is_low_surrogate(next)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                break;
            }
            append_utf8(out, cp);
            cp = next;
        }
        append_utf8(out, cp);
    }

    char32_t hex4() {
        const std::uint64_t start = offset();
        char32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = hex_value(peek());
            if (digit < 0) fail_at("Invalid \\uXXXX escape", start);
            advance();
            v = v * 16 + static_cast<char32_t>(digit);
        }
        return v;
    }

    void take() {
        token_ += static_cast<char>(*cur_);
        advance();
    }
    void take_digits() {
        while (is_digit(peek())) take();
    }
    // Gives back the token's bytes from `mark` on.
    void untake(std::size_t mark) {
        unread(std::string_view(token_).substr(mark));
        token_.resize(mark);
    }

    // Python's number grammar: a leading zero stands alone, and a dot or
    // exponent without digits is left for what follows.
    void number() {
        token_.clear();
        const std::uint64_t start = offset();
        if (peek() == '-') {
            take();
            if (peek() == 'I') {
                word("Infinity", start);
                return emit(sax_.number_float(-std::numeric_limits<double>::infinity(), "-Infinity"));
            }
        }
        // Python names the value's first character, the sign included.
        const int first = peek();
        if (!is_digit(first)) fail_at("Expecting value", start);
        take();
        if (first != '0') take_digits();
        bool is_float = false;
        if (peek() == '.') {
            const std::size_t mark = token_.size();
            take();
            if (is_digit(peek())) {
                take_digits();
                is_float = true;
            } else {
                untake(mark);
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            const std::size_t mark = token_.size();
            take();
            if (peek() == '+' || peek() == '-') take();
            if (is_digit(peek())) {
                take_digits();
                is_float = true;
            } else {
                untake(mark);
            }
        }
        emit_number(is_float);
    }

    void emit_number(bool is_float) {
        const char* first = token_.data();
        const char* last = first + token_.size();
        if (!is_float) {
            std::int64_t i = 0;
            if (auto [ptr, ec] = std::from_chars(first, last, i); ec == std::errc() && ptr == last)
                return emit(sax_.number_integer(i));
            std::uint64_t u = 0;
            if (auto [ptr, ec] = std::from_chars(first, last, u); ec == std::errc() && ptr == last)
                return emit(sax_.number_unsigned(u));
        }
        double d = 0.0;
        const auto [ptr, ec] = std::from_chars(first, last, d);
        // Python gives inf for too large and 0.0 for too small.
        if (ec == std::errc::result_out_of_range) return emit(sax_.number_float(parse_float(token_), token_));
        if (ec != std::errc() || ptr != last) fail("Invalid number");
        emit(sax_.number_float(d, token_));
    }

    JsonSource& source_;
    JsonSax& sax_;
    const char* begin_ = nullptr;  // the piece being read
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
    std::uint64_t piece_offset_ = 0;  // offset of begin_
    bool at_end_ = false;
    std::string carry_;  // bytes given back across pieces, then the rest of their piece
    std::string token_;  // the number being read
    std::uint64_t line_ = 1;
    std::uint64_t line_start_ = 0;  // offset of the current line's first byte
};

}  // namespace

bool read_json(JsonSource& source, JsonSax& handler) {
    try {
        Reader(source, handler).read();
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

}  // namespace base
