#pragma once
// Checks the part generators run on their arguments before any work, so that
// a value that is not a number, or a count that would never finish, is refused
// with a one-line ValueError naming the value instead of building garbage.
#include <string_view>

namespace zorncad::generators::common {

// v itself; ValueError "<what> must be a finite number: <v>." otherwise.
double finite(double v, std::string_view what);

// The whole part of v (truncated toward zero), which must lie in [lo, hi];
// ValueError "<what> must be from <lo> to <hi>: <v>." otherwise, NaN and
// infinities included. The only way a real number becomes a count here.
long long whole_part(double v, long long lo, long long hi, std::string_view what);

}  // namespace zorncad::generators::common
