#pragma once
// Typed lengths in the shop's notation: a decimal number or an inch fraction.
#include <optional>
#include <string_view>

namespace zorncad::tools {

// The length typed in `text`, in whatever unit the user meant (no conversion):
// a plain decimal (2, .5, -0.5, 1e3) or a fraction, optionally after a whole
// number joined by a hyphen or blanks (1/2, 1-1/2, 1 1/2), with inch marks and
// the letters "in" ignored anywhere. Nothing for anything else, for a zero
// denominator, for values too large to be finite and for negative fractions
// (the minus reads as the separator).
std::optional<double> parse_len(std::string_view text);

}  // namespace zorncad::tools
