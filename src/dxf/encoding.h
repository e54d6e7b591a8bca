#pragma once
// Text encodings of DXF files. Files before R2007 hold their strings in the code page
// that "$DWGCODEPAGE" names; later files hold UTF-8. Either may carry "\U+XXXX" escapes.
// Inside the program every string is UTF-8.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "dxf/document.h"

namespace dxf {

class TextDecoder {
public:
    TextDecoder();  // Windows-1252, the default of older files
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Chooses the encoding from the file's version and "$DWGCODEPAGE" (e.g. "ANSI_1251").
    void configure(Version version, std::string_view dwgcodepage);
    // File bytes to UTF-8 with "\U+XXXX" escapes resolved. Bytes the encoding
    // cannot decode become U+FFFD.
    std::string decode(std::string_view raw) const;

private:
    struct Converter;
    std::unique_ptr<Converter> converter_;  // null: UTF-8
};

// UTF-8 text as a string of the given version: UTF-8 from R2007, otherwise
// ASCII with every other character as "\U+XXXX".
std::string encode_for_version(std::string_view utf8, Version version);

// Longest table entry name, in characters, that readers of DXF accept.
inline constexpr std::size_t MAX_NAME_CHARS = 255;

// A table entry name (a layer name, say) as a file of the given version can hold it,
// in UTF-8: the characters DXF forbids in names (< > / \ " : ; ? * | = `, control
// characters) and, before R2007, characters beyond U+FFFF (which its escapes cannot
// carry) become "_", and the name is cut after `max_chars` characters. Equal to
// `utf8` when the file keeps the name as it is.
std::string name_for_version(std::string_view utf8, Version version, std::size_t max_chars = MAX_NAME_CHARS);

// name_for_version, encoded as a string of the given version (encode_for_version).
std::string encode_name_for_version(std::string_view utf8, Version version);

}  // namespace dxf
