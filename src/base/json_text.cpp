#include "base/json_text.h"

#include "base/utf8.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/numbers.h"

namespace base {
namespace {

using Json = nlohmann::ordered_json;

constexpr char HEX[] = "0123456789abcdef";

void escape_unit(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

void dump_string(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        switch (cp) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        default: break;
        }
        if (cp >= 0x20 && cp <= 0x7E) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            escape_unit(out, cp);
        } else {
            const char32_t v = cp - 0x10000;
            escape_unit(out, 0xD800 + (v >> 10));
            escape_unit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    out += '"';
}

template <class Int>
void dump_int(std::string& out, Int v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// indent < 0: one line; else one member or item a line, `indent` blanks a level.
void dump(std::string& out, const Json& v, bool compact, int indent = -1, int level = 0) {
    const auto next_line = [&](int depth) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent * depth), ' ');
    };
    switch (v.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: dump_int(out, v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: dump_int(out, v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: {
        const double d = v.get<double>();
        if (std::isnan(d)) out += "NaN";
        else if (std::isinf(d)) out += d > 0 ? "Infinity" : "-Infinity";
        else out += py_repr(d);
        break;
    }
    case Json::value_t::string: dump_string(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : v) {
            if (!first) out += compact || indent >= 0 ? "," : ", ";
            first = false;
            if (indent >= 0) next_line(level + 1);
            dump(out, item, compact, indent, level + 1);
        }
        if (indent >= 0 && !v.empty()) next_line(level);
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += compact || indent >= 0 ? "," : ", ";
            first = false;
            if (indent >= 0) next_line(level + 1);
            dump_string(out, it.key());
            out += compact ? ":" : ": ";
            dump(out, it.value(), compact, indent, level + 1);
        }
        if (indent >= 0 && !v.empty()) next_line(level);
        out += '}';
        break;
    }
    default: throw ValueError("Cannot write this value as JSON.");
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Json parse() {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") fail("Unexpected UTF-8 BOM");
        skip_space();
        Json value = parse_value(0);
        skip_space();
        if (pos_ != s_.size()) fail("Extra data");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw ValueError("Invalid JSON: " + what + " at line " + std::to_string(line) + " column " +
                         std::to_string(column) + ".");
    }

    void skip_space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool take_word(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Json parse_value(int depth) {
        if (depth > 512) fail("Nesting too deep");
        if (pos_ >= s_.size()) fail("Expecting value");
        const char c = s_[pos_];
        if (c == '{') return parse_object(depth);
        if (c == '[') return parse_array(depth);
        if (c == '"') return parse_string();
        if (take_word("null")) return nullptr;
        if (take_word("true")) return true;
        if (take_word("false")) return false;
        if (take_word("NaN")) return std::numeric_limits<double>::quiet_NaN();
        if (take_word("Infinity")) return std::numeric_limits<double>::infinity();
        if (take_word("-Infinity")) return -std::numeric_limits<double>::infinity();
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
        fail("Expecting value");
    }

    Json parse_object(int depth) {
        ++pos_;
        Json obj = Json::object();
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return obj;
        }
        for (;;) {
            skip_space();
            if (pos_ >= s_.size() || s_[pos_] != '"') fail("Expecting property name enclosed in double quotes");
            std::string key = parse_string();
            skip_space();
            if (pos_ >= s_.size() || s_[pos_] != ':') fail("Expecting ':' delimiter");
            ++pos_;
            skip_space();
            obj[key] = parse_value(depth + 1);
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return obj;
            }
            fail("Expecting ',' delimiter");
        }
    }

    Json parse_array(int depth) {
        ++pos_;
        Json arr = Json::array();
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return arr;
        }
        for (;;) {
            skip_space();
            arr.push_back(parse_value(depth + 1));
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return arr;
            }
            fail("Expecting ',' delimiter");
        }
    }

    unsigned hex4() {
        if (pos_ + 4 > s_.size()) fail("Invalid \\uXXXX escape");
        unsigned v = 0;
        auto [ptr, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
        if (ec != std::errc() || ptr != s_.data() + pos_ + 4) fail("Invalid \\uXXXX escape");
        pos_ += 4;
        return v;
    }

    std::string parse_string() {
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= s_.size()) fail("Unterminated string");
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) fail("Invalid control character");
            if (c >= 0x80) {
                const std::size_t start = pos_;
                if (next_code_point(s_, pos_) == REPLACEMENT_CHARACTER && s_.substr(start, 3) != "\xEF\xBF\xBD")
                    fail("Invalid UTF-8");
                out.append(s_.substr(start, pos_ - start));
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) fail("Unterminated string");
            const char e = s_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
                    const std::size_t back = pos_;
                    pos_ += 2;
                    const unsigned low = hex4();
                    if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else pos_ = back;
                }
                append_utf8(out, cp);  // a lone surrogate becomes U+FFFD
                break;
            }
            default: fail("Invalid \\escape");
            }
        }
    }

    Json parse_number() {
        const std::size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        const std::size_t int_start = pos_;
        if (digits() == 0) fail("Expecting value");
        if (s_[int_start] == '0' && pos_ - int_start > 1) {
            pos_ = int_start + 1;  // Python stops after a leading zero, leaving extra data
        }
        bool is_float = false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            const std::size_t dot = pos_++;
            if (digits() == 0) {
                pos_ = dot;
            } else {
                is_float = true;
            }
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            const std::size_t e = pos_++;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) pos_ = e;
            else is_float = true;
        }
        const std::string_view text = s_.substr(start, pos_ - start);
        if (!is_float) {
            std::int64_t i = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
            if (ec == std::errc() && ptr == text.data() + text.size()) return i;
            std::uint64_t u = 0;
            auto [uptr, uec] = std::from_chars(text.data(), text.data() + text.size(), u);
            if (uec == std::errc() && uptr == text.data() + text.size()) return u;
        }
        double d = 0.0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (ec == std::errc::result_out_of_range) {
            // Python gives inf for too large and 0.0 for too small.
            return parse_float(text);
        }
        if (ec != std::errc() || ptr != text.data() + text.size()) fail("Invalid number");
        return d;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string json_dumps(const nlohmann::ordered_json& value) {
    std::string out;
    dump(out, value, false);
    return out;
}

std::string json_dumps_compact(const nlohmann::ordered_json& value) {
    std::string out;
    dump(out, value, true);
    return out;
}

std::string json_dumps_indented(const nlohmann::ordered_json& value, int indent) {
    std::string out;
    dump(out, value, false, indent < 0 ? 0 : indent);
    return out;
}

nlohmann::ordered_json json_loads(std::string_view text) { return Parser(text).parse(); }

}  // namespace base
