#pragma once
// The vocabulary every stage of the engine shares: its version, the status
// words of findings, and the classes of layer names by which a drawing says
// what a shape is for. Fixed at compile time; nothing here changes at run time.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/entities/marking_layers.h"

namespace torvex::rules {

inline constexpr std::string_view ENGINE_VERSION = "1.1";

// Status of a finding, worst first: the job cannot be cut as drawn, a risk to
// review, passed or for information.
inline constexpr std::string_view RED = "RED";
inline constexpr std::string_view YELLOW = "YELLOW";
inline constexpr std::string_view GREEN = "GREEN";

// Layer-name classes: a layer belongs to a class when one of the class's
// words is its upper-cased name, or begins it followed by a separator
// (zorncad::geom::layer_named_by: "MARK_1" is a marking layer, "MARKET_SIGN"
// is not). The classes overlap; the intake tests annotation layers before
// the others.
// Closed shapes drawn as bridges, kept as bridge polygons instead of cut.
inline constexpr const auto& BRIDGE_LAYERS = zorncad::geom::BRIDGE_LAYER_WORDS;
// Markup, never cut.
inline constexpr const auto& ANNOTATION_LAYERS = zorncad::geom::ANNOTATION_LAYER_WORDS;
// Marking passes: the drawing's own marking layers.
inline constexpr const auto& MARKING_LAYERS = zorncad::geom::MARKING_LAYER_WORDS;
// Cut along the line rather than as closed profiles: the marking layers and
// those named for the cut on the line.
inline constexpr std::array<std::string_view, 3> ON_LINE_LAYER_WORDS{"ON_LINE", "ONLINE", "ON-LINE"};
// Drill and spot marks.
inline constexpr const auto& DRILL_LAYERS = zorncad::geom::DRILL_LAYER_WORDS;

// Layers whose entities the intake drops unless told otherwise; names match
// whole and without regard to letter case. The drawing leaves the same
// layers out of its cut sides.
inline const std::vector<std::string> DEFAULT_IGNORE_LAYERS{zorncad::geom::IGNORED_LAYER_NAMES.begin(),
                                                            zorncad::geom::IGNORED_LAYER_NAMES.end()};

// The whole-word test of the upper-cased name; the empty name is in no class.
bool layer_in_class(std::string_view layer, std::span<const std::string_view> words);

bool is_drill_layer(std::string_view layer);
bool is_online_layer(std::string_view layer);

}  // namespace torvex::rules
