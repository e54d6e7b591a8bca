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

// Layer-name classes: a layer belongs to a class when its upper-cased name
// begins with one of the class's prefixes. The classes overlap; the intake
// tests annotation layers before the others.
// Closed shapes drawn as bridges, kept as bridge polygons instead of cut.
inline constexpr const auto& BRIDGE_LAYER_PREFIXES = zorncad::geom::BRIDGE_LAYER_PREFIXES;
// Markup, never cut.
inline constexpr const auto& ANNOTATION_LAYER_PREFIXES = zorncad::geom::ANNOTATION_LAYER_PREFIXES;
// Cut along the line rather than as closed profiles.
inline constexpr std::array<std::string_view, 8> ONLINE_LAYER_PREFIXES{"ON_LINE", "ONLINE", "ON-LINE", "SCRIBE",
                                                                       "ETCH",    "MARK",   "ENGRAVE", "CENTER"};
// Marking passes: the drawing's own marking layers.
inline constexpr const auto& MARKING_LAYER_PREFIXES = zorncad::geom::MARKING_LAYER_PREFIXES;
// Drill and spot marks.
inline constexpr std::array<std::string_view, 1> DRILL_LAYER_PREFIXES{"DRILL"};

// Layers whose entities the intake drops unless told otherwise; names match
// whole and without regard to letter case.
inline const std::vector<std::string> DEFAULT_IGNORE_LAYERS{"DEFPOINTS"};

// A plain prefix test of the upper-cased name; the empty name is in no class.
bool layer_in_class(std::string_view layer, std::span<const std::string_view> prefixes);

bool is_drill_layer(std::string_view layer);

}  // namespace torvex::rules
