/*
 * Writes a JSON tree as text and reads text back into a tree. One recursive writer serves the
 * three dump functions, which differ in the separators and indent they hand it, and it appends to
 * a single string passed down the recursion. Strings are taken apart into code points and come out
 * as pure ASCII. Loading runs the streaming reader with a tree builder as its handler, then takes
 * the finished tree out.
 */
#include "base/json_text.h"

#include <charconv>
#include <cmath>

#include "base/errors.h"
#include "base/json_reader.h"
#include "base/numbers.h"
#include "base/utf8.h"

namespace base {
namespace {

using Json = nlohmann::ordered_json;

constexpr char HEX[] = "0123456789abcdef";

void escape_unit(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

// next_code_point moves i past what it read, so the loop has no step of its own, and each continue
// below goes on to the next code point.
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
            // Beyond U+FFFF a pair is needed: for U+1F600, v is 0xF600, its upper bits 0x3D give
            // 0xD83D and its lower ten, 0x200, give 0xDE00.
            const char32_t v = cp - 0x10000;
            escape_unit(out, 0xD800 + (v >> 10));
            escape_unit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    out += '"';
}

template <class Int>
void dump_int(std::string& out, Int v) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and ec goes unread.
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
        // An empty array stays [] on one line, even with an indent.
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
    // Binary and discarded values end here.
    default: throw ValueError("Cannot write this value as JSON.");
    }
}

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
    // A negative indent would mean one line to dump, so it becomes 0: line feeds without blanks.
    dump(out, value, false, indent < 0 ? 0 : indent);
    return out;
}

nlohmann::ordered_json json_loads(std::string_view text, std::size_t budget) {
    JsonTextSource source(text);
    JsonTreeBuilder tree(budget);
    // The result can go unchecked: the builder returns true for every event the reader reports,
    // and bad text or an exceeded budget arrives as an exception.
    read_json(source, tree);
    return tree.take();
}

}  // namespace base
