#include "torvex/rules/tables.h"

namespace torvex::rules {

bool layer_in_class(std::string_view layer, std::span<const std::string_view> prefixes) {
    return zorncad::geom::layer_begins_with_any(layer, prefixes);
}

bool is_drill_layer(std::string_view layer) { return layer_in_class(layer, DRILL_LAYER_PREFIXES); }

}  // namespace torvex::rules
