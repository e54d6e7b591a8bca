#pragma once
// Bolt sizes and hole fits: the finished diameter a bolt hole is cut to, the
// least edge distance for each bolt, and the oversize anchor-rod holes of
// base plates. Inches; every value is a multiple of 1/32 and exact in binary.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zorncad::generators::fabrication {

struct BoltSize {
    std::string_view label;             // as the pickers list it, inch mark included
    double d;                           // nominal bolt diameter
    double min_edge;                    // least distance from a hole centre to the plate edge
    std::optional<double> anchor_hole;  // anchor-rod hole; the small sizes have none
};

// The eleven bolt sizes, smallest first: the order of the bolt picker.
inline constexpr std::array<BoltSize, 11> BOLT_SIZES{{
    {"1/4\"", 0.25, 0.5, std::nullopt},
    {"5/16\"", 0.3125, 0.5625, std::nullopt},
    {"3/8\"", 0.375, 0.625, std::nullopt},
    {"7/16\"", 0.4375, 0.6875, std::nullopt},
    {"1/2\"", 0.5, 0.75, std::nullopt},
    {"5/8\"", 0.625, 0.875, std::nullopt},
    {"3/4\"", 0.75, 1.0, 1.3125},
    {"7/8\"", 0.875, 1.125, 1.5625},
    {"1\"", 1.0, 1.25, 1.8125},
    {"1-1/4\"", 1.25, 1.625, 2.0625},
    {"1-1/2\"", 1.5, 1.875, 2.3125},
}};

// The bolt labels alone, in the same order.
inline constexpr std::array<std::string_view, BOLT_SIZES.size()> BOLTS = [] {
    std::array<std::string_view, BOLT_SIZES.size()> labels{};
    for (std::size_t i = 0; i < BOLT_SIZES.size(); ++i) labels[i] = BOLT_SIZES[i].label;
    return labels;
}();

// The hole fits, in the order of the fit picker.
inline constexpr std::array<std::string_view, 3> HOLE_FITS{"Close fit (+1/32\")", "Standard (+1/16\")",
                                                           "Anchor rod / base plate (oversize)"};

// The row of a bolt label, matched exactly; KeyError naming the label otherwise.
const BoltSize& bolt_size(std::string_view bolt);

// The finished hole diameter for the bolt: 1/32 over for a fit that begins
// with "Close", the anchor-rod hole (or 5/16 over where the size has none) for
// one that begins with "Anchor", 1/16 over for any other text. Prefixes are
// case-sensitive. KeyError for an unknown bolt label.
double hole_size(std::string_view bolt, std::string_view fit);

}  // namespace zorncad::generators::fabrication
