#include "zorncad/generators/fabrication/bolt_holes.h"

#include <string>

#include "base/errors.h"

namespace zorncad::generators::fabrication {

namespace {

constexpr double CLOSE_CLEARANCE = 0.03125;
constexpr double STANDARD_CLEARANCE = 0.0625;
// Anchor rods of sizes without a table entry get this much over.
constexpr double ANCHOR_OVERSIZE = 0.3125;

}  // namespace

const BoltSize& bolt_size(std::string_view bolt) {
    for (const BoltSize& size : BOLT_SIZES) {
        if (size.label == bolt) return size;
    }
    throw base::KeyError("Unknown bolt size: '" + std::string(bolt) + "'.");
}

double hole_size(std::string_view bolt, std::string_view fit) {
    const BoltSize& size = bolt_size(bolt);
    if (fit.starts_with("Close")) return size.d + CLOSE_CLEARANCE;
    if (fit.starts_with("Anchor")) return size.anchor_hole.value_or(size.d + ANCHOR_OVERSIZE);
    return size.d + STANDARD_CLEARANCE;
}

}  // namespace zorncad::generators::fabrication
