/*
 * Turns the raw strings of a file into UTF-8 and back. configure picks an iconv converter or none,
 * and decode then takes a string through up to three steps: an early exit for plain ASCII,
 * conversion from the code page or repair of bad UTF-8, and the replacement of escapes. The encode
 * and name functions hold no state and go the other way. Version checks rely on the enumerators of
 * Version standing in order of age.
 */
#include "dxf/encoding.h"

#include "base/utf8.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>

namespace dxf {
namespace {

bool is_plain_ascii(std::string_view raw) {
    for (unsigned char c : raw)
        if (c >= 0x80 || c == '\\') return false;
    return true;
}

// Valid UTF-8 in, with "\U+XXXX" escapes replaced by their characters.
std::string resolve_escapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 7 <= text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
            text[i + 2] == '+') {
            unsigned value = 0;
            const char* first = text.data() + i + 3;
            auto [ptr, ec] = std::from_chars(first, first + 4, value, 16);
            // All four digits must be hexadecimal: "\U+00B0" gives 0xB0 and moves i by 7, while
            // "\U+00G0" stops the parse early and is copied as it stands.
            if (ec == std::errc() && ptr == first + 4) {
                base::append_utf8(out, static_cast<char32_t>(value));
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// True when every byte belongs to a well-formed UTF-8 sequence; a replacement
// character written as one (EF BF BD) is well formed too.
bool valid_utf8(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t at = i;
        if (base::next_code_point(raw, i) == base::REPLACEMENT_CHARACTER && raw.substr(at, i - at) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string sanitize_utf8(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) base::append_utf8(out, base::next_code_point(raw, i));
    return out;
}

}  // namespace


struct TextDecoder::Converter {
    iconv_t handle;
    explicit Converter(iconv_t h) : handle(h) {}
    ~Converter() { iconv_close(handle); }

    std::string to_utf8(std::string_view raw) const {
        std::string out;
        out.reserve(raw.size() * 2);
        char* in = const_cast<char*>(raw.data());
        std::size_t in_left = raw.size();
        // Puts the handle back into its initial state, because an earlier string may have left it
        // in the middle of a sequence.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        while (in_left > 0) {
            char* dst = buffer;
            std::size_t dst_left = sizeof buffer;
            const std::size_t done = iconv(handle, &in, &in_left, &dst, &dst_left);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            // E2BIG only means that the 256-byte buffer is full: it has been emptied into out, and
            // the loop goes on with the rest of the input.
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // A byte the code page does not define: mark it and go on.
                base::append_utf8(out, base::REPLACEMENT_CHARACTER);
                // Stepping over one byte is what lets the loop end on bad input, a sequence cut
                // off at the end included.
                ++in;
                --in_left;
                iconv(handle, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }
};

TextDecoder::TextDecoder() { configure(Version::R2000, "ANSI_1252"); }
TextDecoder::~TextDecoder() = default;

void TextDecoder::configure(Version version, std::string_view dwgcodepage) {
    // Dropping the old converter first means that each early return below leaves null, which
    // decode reads as UTF-8.
    converter_.reset();
    if (version >= Version::R2007) return;
    std::string page = ascii_upper(dwgcodepage);
    std::string number;
    if (page.rfind("ANSI_", 0) == 0) number = page.substr(5);
    else if (page.rfind("DOS", 0) == 0) number = page.substr(3);
    // "ANSI_1251" gives "1251" and so "CP1251", "DOS850" gives "CP850"; a name without a number,
    // or an empty one, falls back to "CP1252".
    const bool digits = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    if (page == "UTF8" || page == "UTF-8") return;
    std::string iconv_name = digits ? "CP" + number : "CP1252";
    iconv_t handle = iconv_open("UTF-8", iconv_name.c_str());
    // Also for a numbered page iconv does not know. If this fails too, converter_ stays null and
    // text is treated as UTF-8.
    if (handle == reinterpret_cast<iconv_t>(-1)) handle = iconv_open("UTF-8", "CP1252");
    if (handle != reinterpret_cast<iconv_t>(-1)) converter_ = std::make_unique<Converter>(handle);
}

std::string TextDecoder::decode(std::string_view raw) const {
    if (is_plain_ascii(raw)) return std::string(raw);
    // Many writers put UTF-8 into files of any version whatever code page they
    // declare; text in a code page is hardly ever valid UTF-8 by chance.
    const bool code_page = converter_ && !valid_utf8(raw);
    const std::string utf8 = code_page ? converter_->to_utf8(raw) : sanitize_utf8(raw);
    // Escapes come last: in some double-byte code pages, such as 932, the second byte of a
    // character can equal a backslash.
    return resolve_escapes(utf8);
}

namespace {

// Windows-1252 byte for a code point, or 0 when the code page has none.
unsigned char cp1252_byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    // Entry i is the character of byte 0x80 + i, so U+20AC at index 0 gives 0x80; zeros mark bytes
    // without a character.
    static constexpr char16_t HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (unsigned i = 0; i < 32; ++i)
        if (HIGH[i] != 0 && HIGH[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

}  // namespace

std::string encode_for_version(std::string_view utf8, Version version) {
    std::string clean = sanitize_utf8(utf8);
    if (version >= Version::R2007) return clean;
    // Older versions: Windows-1252 (the "$DWGCODEPAGE" the writer declares), and
    // "\U+XXXX" for characters that code page lacks.
    std::string out;
    out.reserve(clean.size());
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < clean.size();) {
        const char32_t cp = base::next_code_point(clean, i);
        // 0 means both "not in the code page" and a real NUL, so NUL is told apart by cp itself.
        if (const unsigned char byte = cp1252_byte(cp); byte != 0 || cp == 0) {
            out += static_cast<char>(byte);
        } else if (cp <= 0xFFFF) {
            out += "\\U+";
            for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(cp >> shift) & 0xF];
        } else {
            out += '?';  // beyond the escape's four digits
        }
    }
    return out;
}

std::string name_for_version(std::string_view utf8, Version version, std::size_t max_chars) {
    const std::string clean = sanitize_utf8(utf8);
    std::string named;
    named.reserve(clean.size());
    constexpr std::string_view FORBIDDEN = "<>/\\\":;?*|=`";
    for (std::size_t i = 0, chars = 0; i < clean.size() && chars < max_chars; ++chars) {
        const std::size_t start = i;
        const char32_t cp = base::next_code_point(clean, i);
        // The test against 0x80 must precede the cast to char: U+013C would otherwise shrink to
        // 0x3C and pass for "<".
        const bool forbidden =
            cp < 0x20 || (cp < 0x80 && FORBIDDEN.find(static_cast<char>(cp)) != std::string_view::npos);
        const bool unescapable = version < Version::R2007 && cp > 0xFFFF;
        if (forbidden || unescapable) named += '_';
        else named.append(clean, start, i - start);
    }
    return named;
}

std::string encode_name_for_version(std::string_view utf8, Version version) {
    // Names are cleaned before encoding; the other way round, the backslash of each escape would
    // itself be turned into "_".
    return encode_for_version(name_for_version(utf8, version), version);
}

}  // namespace dxf
