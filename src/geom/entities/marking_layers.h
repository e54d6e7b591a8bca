#pragma once
// The classes of layer names by which a drawing says what a shape is for:
// marked at low power instead of cut, markup never cut, bridges of steel,
// drill marks, or left out altogether. The drawing and the cutting engine
// share the lists, so a line the drawing shows as marked (or not cut) is the
// line the engine marks (or leaves).
//
// A class names whole words: a layer is in it when its upper-cased name is
// one of the words, or one of them followed by a separator and anything
// ("MARK", "Mark_1", "MARK-2", "TAB 3", "Drill.old"). A word running on into
// letters or digits is another word: "MARK2", "MARKET_SIGN", "TABLE_LEG" and
// "CENTERPIECE" are plates like any other.
#include <array>
#include <span>
#include <string_view>

namespace zorncad::geom {

inline constexpr std::array<std::string_view, 11> MARKING_LAYER_WORDS{"SCRIBE",  "SCRIBING",   "ETCH",       "ETCHING",
                                                                      "ENGRAVE", "ENGRAVING",  "MARK",       "MARKING",
                                                                      "CENTER",  "CENTERLINE", "CENTERLINES"};
// Layers the engine never cuts: notes and other markup, and the strips it
// keeps as bridges of steel. The drawing leaves them out of its cut sides.
inline constexpr std::array<std::string_view, 15> ANNOTATION_LAYER_WORDS{
    "MOTION_MARKER", "ESTOP", "E_STOP",    "E-STOP",     "MARKER", "NOTE",       "NOTES",      "TEXT",
    "DIM",           "DIMS",  "DIMENSION", "DIMENSIONS", "ANNOT",  "ANNOTATION", "ANNOTATIONS"};
inline constexpr std::array<std::string_view, 2> BRIDGE_LAYER_WORDS{"BRIDGE", "TAB"};
inline constexpr std::array<std::string_view, 2> DRILL_LAYER_WORDS{"DRILL", "DRILLS"};
// Layers whose entities the engine drops unread; these match the whole name
// only, without regard to letter case (CAD programs keep their definition
// points there).
inline constexpr std::array<std::string_view, 1> IGNORED_LAYER_NAMES{"DEFPOINTS"};

constexpr char upper_ascii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// What may follow a class word in a layer name of that class.
constexpr bool is_layer_separator(char ch) { return ch == ' ' || ch == '_' || ch == '-' || ch == '.'; }

// True when the upper-cased name is one of the (upper-case) words, or one of
// them followed by a separator; the empty name is in no class.
constexpr bool layer_named_by(std::string_view layer, std::span<const std::string_view> words) {
    for (std::string_view word : words) {
        if (layer.size() < word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i) same = upper_ascii(layer[i]) == word[i];
        if (same && (layer.size() == word.size() || is_layer_separator(layer[word.size()]))) return true;
    }
    return false;
}

// True when the upper-cased name equals one of the (upper-case) names.
constexpr bool layer_equals_any(std::string_view layer, std::span<const std::string_view> names) {
    for (std::string_view name : names) {
        if (layer.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = upper_ascii(layer[i]) == name[i];
        if (same) return true;
    }
    return false;
}

// A marking layer ("etch 2", "Marking"): its lines are marked, not cut.
constexpr bool is_marking_layer(std::string_view layer) { return layer_named_by(layer, MARKING_LAYER_WORDS); }

// A layer of markup or bridges ("Notes", "TAB 1"), or one the engine drops
// ("DEFPOINTS"): nothing on it is cut.
constexpr bool is_uncut_layer(std::string_view layer) {
    return layer_named_by(layer, ANNOTATION_LAYER_WORDS) || layer_named_by(layer, BRIDGE_LAYER_WORDS) ||
           layer_equals_any(layer, IGNORED_LAYER_NAMES);
}

}  // namespace zorncad::geom
