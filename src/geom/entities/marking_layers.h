#pragma once
// The layers whose lines the torch marks at low power instead of cutting: a
// layer is one when its upper-cased name begins with one of these names. The
// drawing and the cutting engine share the list, so a line the drawing shows
// as marked is the line the engine marks.
#include <array>
#include <string_view>

namespace zorncad::geom {

inline constexpr std::array<std::string_view, 5> MARKING_LAYER_PREFIXES{"SCRIBE", "ETCH", "ENGRAVE", "MARK", "CENTER"};

// True when the upper-cased name begins with a marking name ("etch 2",
// "Marking"); the empty name is no marking layer.
constexpr bool is_marking_layer(std::string_view layer) {
    for (std::string_view prefix : MARKING_LAYER_PREFIXES) {
        if (layer.size() < prefix.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < prefix.size() && same; ++i) {
            char ch = layer[i];
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            same = ch == prefix[i];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace zorncad::geom
