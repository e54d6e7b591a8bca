#pragma once
// The clipart table and the one door to all art: a built-in motif by its
// display name, or a customer's drawing file by an art value "file:<path>",
// as a clean region of a given height with the lower-left corner of its box
// at the origin, or as closed cut outlines.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"

namespace zorncad::generators::common::clipart {

using MotifFn = geos::Geometry (*)();

struct ClipartEntry {
    std::string_view name;  // display name, matched exactly
    MotifFn draw;
};

// The 21 built-in motifs in the order every picker lists them.
extern const std::array<ClipartEntry, 21> CLIPART;

// The motif of that display name, or null.
MotifFn find_motif(std::string_view name);

// The art `name` exactly `height` high, its box starting at (0, 0), mirrored
// left to right when asked: a "file:" value through the customer-art reader
// (whose errors pass through), else the table's motif cleaned, mirrored,
// scaled and placed. KeyError for a name that is neither.
geos::Geometry clipart_region(std::string_view name, double height = 4.0, bool mirror = false);

// The same art as closed polylines on `layer`: one per outline and one per hole.
std::vector<std::shared_ptr<geom::Poly>> clipart_entities(std::string_view name, double height = 4.0,
                                                          bool mirror = false, const std::string& layer = "CUT");

}  // namespace zorncad::generators::common::clipart
