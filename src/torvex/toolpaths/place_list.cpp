#include "torvex/toolpaths/place_list.h"

namespace torvex::toolpaths {

std::string place_list(const std::vector<std::string>& places) {
    std::string line;
    for (std::size_t i = 0; i < places.size() && i < PLACES_NAMED; ++i) line += (i ? ", " : "") + places[i];
    if (places.size() > PLACES_NAMED) line += " and " + std::to_string(places.size() - PLACES_NAMED) + " more";
    return line;
}

}  // namespace torvex::toolpaths
