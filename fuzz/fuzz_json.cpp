// Any bytes as JSON text read the way Python reads it. Refusals are ValueError;
// what is accepted is written back and must read back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/errors.h"
#include "base/json_text.h"

namespace {

// Equal values, with NaN equal to itself (the text can hold NaN).
bool same(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    if (a.is_number_float() && b.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x == y || (x != x && y != y);
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json value;
    try {
        value = base::json_loads(text);
    } catch (const base::ValueError&) {
        return 0;
    }
    if (!same(value, base::json_loads(base::json_dumps(value)))) std::abort();
    return 0;
}
