#pragma once
// Tables the part generators, pattern fill and part information read.
// Lengths are inches; every table keeps its rows in the order shown.
#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace zorncad::annotate {

struct ChainSize {
    double pitch;
    double roller_dia;
};

// Roller chain by ANSI chain number.
inline constexpr std::array<std::pair<std::string_view, ChainSize>, 10> ANSI_CHAIN{{
    {"25", {0.25, 0.13}},
    {"35", {0.375, 0.2}},
    {"40", {0.5, 0.312}},
    {"41", {0.5, 0.306}},
    {"50", {0.625, 0.4}},
    {"60", {0.75, 0.469}},
    {"80", {1.0, 0.625}},
    {"100", {1.25, 0.75}},
    {"120", {1.5, 0.875}},
    {"140", {1.75, 1.0}},
}};

struct WasherSize {
    std::string_view bolt;  // nominal bolt size, e.g. "5/16"
    double id;              // hole diameter
    double od;              // outside size
};

namespace washer_rows {
inline constexpr std::array<WasherSize, 9> USS_FLAT{{
    {"1/4", 0.3125, 0.734},
    {"5/16", 0.375, 0.875},
    {"3/8", 0.4375, 1.0},
    {"7/16", 0.5, 1.25},
    {"1/2", 0.5625, 1.375},
    {"5/8", 0.6875, 1.75},
    {"3/4", 0.8125, 2.0},
    {"7/8", 0.9375, 2.25},
    {"1", 1.0625, 2.5},
}};
inline constexpr std::array<WasherSize, 9> SAE_FLAT{{
    {"1/4", 0.281, 0.625},
    {"5/16", 0.344, 0.688},
    {"3/8", 0.406, 0.812},
    {"7/16", 0.469, 0.922},
    {"1/2", 0.531, 1.062},
    {"5/8", 0.656, 1.312},
    {"3/4", 0.812, 1.469},
    {"7/8", 0.938, 1.75},
    {"1", 1.062, 2.0},
}};
inline constexpr std::array<WasherSize, 6> FENDER{{
    {"1/4", 0.281, 1.0},
    {"5/16", 0.344, 1.25},
    {"3/8", 0.406, 1.5},
    {"1/2", 0.531, 2.0},
    {"5/8", 0.656, 2.0},
    {"3/4", 0.812, 2.5},
}};
inline constexpr std::array<WasherSize, 5> SQUARE_PLATE{{
    {"1/2", 0.5625, 2.0},
    {"5/8", 0.6875, 2.5},
    {"3/4", 0.8125, 3.0},
    {"7/8", 0.9375, 3.0},
    {"1", 1.0625, 4.0},
}};
}  // namespace washer_rows

// Standard washers by type, then by nominal bolt size.
inline constexpr std::array<std::pair<std::string_view, std::span<const WasherSize>>, 4> WASHER_SIZES{{
    {"USS flat", washer_rows::USS_FLAT},
    {"SAE flat", washer_rows::SAE_FLAT},
    {"Fender", washer_rows::FENDER},
    {"Square plate", washer_rows::SQUARE_PLATE},
}};

// Material name to density in pounds per cubic inch.
inline constexpr std::array<std::pair<std::string_view, double>, 5> MATERIALS{{
    {"Mild steel", 0.2836},
    {"Stainless steel", 0.289},
    {"Aluminum", 0.0975},
    {"Brass", 0.307},
    {"Copper", 0.323},
}};

// Sheet gauge or plate size to thickness in inches; plate keys end in an inch mark.
inline constexpr std::array<std::pair<std::string_view, double>, 18> GAUGES{{
    {"26GA", 0.0179},
    {"24GA", 0.0239},
    {"22GA", 0.0299},
    {"20GA", 0.0359},
    {"18GA", 0.0478},
    {"16GA", 0.0598},
    {"14GA", 0.0747},
    {"12GA", 0.1046},
    {"11GA", 0.1196},
    {"10GA", 0.1345},
    {"3/16\"", 0.1875},
    {"1/4\"", 0.25},
    {"5/16\"", 0.3125},
    {"3/8\"", 0.375},
    {"1/2\"", 0.5},
    {"5/8\"", 0.625},
    {"3/4\"", 0.75},
    {"1\"", 1.0},
}};

// The hole kinds of pattern fill.
inline constexpr std::array<std::string_view, 5> HOLE_SHAPES{"Circle", "Square", "Hexagon", "Slot", "Diamond"};

}  // namespace zorncad::annotate
