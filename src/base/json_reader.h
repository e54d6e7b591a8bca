#pragma once
// JSON text read as it arrives: the reader hands every value to a SAX handler
// (nlohmann's json_sax interface) the moment it is complete, so a caller
// builds what it needs while reading instead of holding a whole tree. The
// same handlers serve nlohmann::ordered_json::sax_parse, for texts read in
// strict JSON.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/errors.h"

namespace base {

// Text that is not JSON: "Invalid JSON: <what> at line L column C.".
class InvalidJson : public ValueError {
public:
    using ValueError::ValueError;
};

using JsonSax = nlohmann::json_sax<nlohmann::ordered_json>;

// The bytes of one JSON text, a piece at a time.
class JsonSource {
public:
    virtual ~JsonSource() = default;
    // The next piece, valid until the next call; empty only at the end.
    virtual std::string_view next() = 0;
};

// A text already in memory, as one piece.
class JsonTextSource : public JsonSource {
public:
    explicit JsonTextSource(std::string_view text) : text_(text) {}
    std::string_view next() override {
        const std::string_view piece = given_ ? std::string_view() : text_;
        given_ = true;
        return piece;
    }

private:
    std::string_view text_;
    bool given_ = false;
};

// Reads one value as Python's json.loads does (the grammar of json_loads:
// strict JSON plus NaN, Infinity and -Infinity; no byte-order mark, no
// control characters inside strings, nothing after the value, nesting up to
// 512 levels) and reports it to `handler`: strings as UTF-8, numbers as
// integers when they have neither fraction nor exponent and fit 64 bits.
// Throws InvalidJson on bad text;
// exceptions of the handler and the source pass through. False when the
// handler stopped the reading by returning false.
bool read_json(JsonSource& source, JsonSax& handler);

}  // namespace base
