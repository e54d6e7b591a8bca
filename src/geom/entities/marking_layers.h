#pragma once
// The layers whose lines the torch marks at low power instead of cutting, and
// those it never cuts: a layer is one when its upper-cased name begins with
// one of these names. The drawing and the cutting engine share the lists, so
// a line the drawing shows as marked (or not cut) is the line the engine
// marks (or leaves).
#include <array>
#include <span>
#include <string_view>

namespace zorncad::geom {

inline constexpr std::array<std::string_view, 5> MARKING_LAYER_PREFIXES{"SCRIBE", "ETCH", "ENGRAVE", "MARK", "CENTER"};
// Layers the engine never cuts: notes and other markup, and the strips it
// keeps as bridges of steel. The drawing leaves them out of its cut sides.
inline constexpr std::array<std::string_view, 9> ANNOTATION_LAYER_PREFIXES{
    "MOTION_MARKER", "ESTOP", "E_STOP", "E-STOP", "MARKER", "NOTE", "TEXT", "DIM", "ANNOT"};
inline constexpr std::array<std::string_view, 2> BRIDGE_LAYER_PREFIXES{"BRIDGE", "TAB"};

// True when the upper-cased name begins with one of the (upper-case) prefixes.
constexpr bool layer_begins_with_any(std::string_view layer, std::span<const std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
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

// True when the upper-cased name begins with a marking name ("etch 2",
// "Marking"); the empty name is no marking layer.
constexpr bool is_marking_layer(std::string_view layer) { return layer_begins_with_any(layer, MARKING_LAYER_PREFIXES); }

// True for a layer of markup or bridges ("Notes", "TAB 1"): nothing on it is cut.
constexpr bool is_uncut_layer(std::string_view layer) {
    return layer_begins_with_any(layer, ANNOTATION_LAYER_PREFIXES) || layer_begins_with_any(layer, BRIDGE_LAYER_PREFIXES);
}

}  // namespace zorncad::geom
