#include "torvex/rules/tables.h"

#include "dxf/document.h"

namespace torvex::rules {

bool layer_in_class(std::string_view layer, std::span<const std::string_view> prefixes) {
    const std::string upper = dxf::ascii_upper(layer);
    for (std::string_view prefix : prefixes)
        if (upper.starts_with(prefix)) return true;
    return false;
}

bool is_drill_layer(std::string_view layer) { return layer_in_class(layer, DRILL_LAYER_PREFIXES); }

}  // namespace torvex::rules
