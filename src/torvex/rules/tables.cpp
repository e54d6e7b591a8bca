/*
 * Sorts layer names into classes by handing each name and a word list to one shared test; on-line
 * layers may match either of two lists.
 */
#include "torvex/rules/tables.h"

namespace torvex::rules {

bool layer_in_class(std::string_view layer, std::span<const std::string_view> words) {
    return zorncad::geom::layer_named_by(layer, words);
}

bool is_drill_layer(std::string_view layer) { return layer_in_class(layer, DRILL_LAYERS); }

bool is_online_layer(std::string_view layer) {
    return layer_in_class(layer, ON_LINE_LAYER_WORDS) || layer_in_class(layer, MARKING_LAYERS);
}

}  // namespace torvex::rules
