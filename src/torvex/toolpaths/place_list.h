#pragma once
// The places a warning names: the first PLACES_NAMED one by one, the rest
// counted, so that a long list stays one readable line.
#include <cstddef>
#include <string>
#include <vector>

namespace torvex::toolpaths {

inline constexpr std::size_t PLACES_NAMED = 12;

// "A, B, C" or "A, B, ... L and 5 more"; empty for no places.
std::string place_list(const std::vector<std::string>& places);

}  // namespace torvex::toolpaths
