#pragma once
// Table tiling: a design larger than the cutting table split into a grid of
// equal pieces that each fit the table, spread apart so they cut as separate
// parts, with splice plates bolted across every seam to join them again.
// Pure: new entities and a summary, the input is never changed. Inches.
#include <optional>
#include <string>
#include <vector>

#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"
#include "geom/regions/regions.h"

namespace zorncad::shop {

// The joint is always "butt": the pieces meet edge to edge, backed by plates.
struct TileOptions {
    double gap = 1.0;           // between neighbouring pieces, and between stacked plates
    bool splice = true;         // make splice plates and bolt holes
    double splice_w = 2.0;      // plate width across its seam
    double bolt_d = 0.25;       // bolt hole diameter
    double bolt_space = 4.0;    // bolt spacing along a seam; greater than 0 when plates are made
    std::string layer = "CUT";  // layer of every piece and plate made
};

struct TileInfo {
    int cols = 0;
    int rows = 0;
    double tile_w = 0.0;  // width of every cell
    double tile_h = 0.0;
    int splices = 0;  // plates made
    int bolts = 0;    // bolt holes, all plates together
    // {"cols", "rows", "tile_w", "tile_h", "splices", "bolts"} in that order.
    geom::Record to_dict() const;
};

struct Tiling {
    // Closed outlines of the pieces (bottom row first, left to right; holes and
    // bolt holes as outlines of their own), then the moved drill marks.
    std::vector<geom::EntityPtr> tiles;
    // Closed outlines of the plates with their bolt holes, parked in one column
    // right of the spread pieces.
    std::vector<geom::EntityPtr> splices;
    // Nothing when the closed entities give no region to tile.
    std::optional<TileInfo> info;
};

// At most this many pieces, or bolt stations along one seam piece: beyond
// that the sizes are a mistake, and the work would not end in useful time.
inline constexpr double MAX_TILE_COUNT = 10000;

// What tiling reads of a design, worked out once: other piece sizes,
// plates or gaps for the same design start from it.
struct TileDesign {
    std::vector<geom::EntityPtr> ents;   // the design as given
    std::optional<geom::Region> region;  // of its closed entities; nothing when they give none
};

// The design region is the even-odd region of the closed entities of ents.
TileDesign read_tile_design(std::vector<geom::EntityPtr> ents);

// The design region is the even-odd region of the closed entities of ents
// (drill layers excluded); drill marks travel with the piece whose cell holds
// their centre. The design box is split into ceil(W / max_w) x ceil(H / max_h)
// equal cells (at least 1 x 1). ValueError for a max_w or max_h of 0, a bolt
// spacing of 0 or less when plates are made, or counts beyond MAX_TILE_COUNT.
Tiling tile_design(const std::vector<geom::EntityPtr>& ents, double max_w, double max_h,
                   const TileOptions& options = {});
// The same from a design read before.
Tiling tile_design(const TileDesign& design, double max_w, double max_h, const TileOptions& options = {});

}  // namespace zorncad::shop
