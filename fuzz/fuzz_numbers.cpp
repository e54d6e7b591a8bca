// Any bytes as the numbers Python's float() and int() read. A value that is read
// must be written back by repr() as text that reads back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto x = base::try_parse_float(text)) {
        const double back = base::parse_float(base::py_repr(*x));
        if (!(back == *x || (std::isnan(back) && std::isnan(*x)))) std::abort();
        if (std::isfinite(*x)) {
            (void)base::format_fixed(*x, 6);
            (void)base::format_g(*x, 12);
        }
    }
    if (const auto n = base::try_parse_int(text)) {
        if (base::parse_int(std::to_string(*n)) != *n) std::abort();
    }
    return 0;
}
