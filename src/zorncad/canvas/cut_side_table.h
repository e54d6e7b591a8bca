#pragma once
// The cut side of every path of the drawing by document position, in a flat
// form that the paint pass reads without building a key per path.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geom/regions/cut_sides.h"

namespace zorncad::canvas {

enum class CutSide : std::uint8_t { None, Inside, Outside, Online, Other };

class CutSideTable {
public:
    // Every entry of `sides`, placed at the positions of the entities carrying its id.
    CutSideTable(const geom::SideMap& sides, const std::vector<geom::EntityPtr>& entities);

    // None when the map has no entry for the entity's first path: the entity
    // is then drawn in its layer colour.
    CutSide first(std::size_t i) const { return side(i, 0); }
    // The side of path k; None when the map has no entry for it (or the
    // position lies beyond the drawing the table was made for).
    CutSide side(std::size_t i, std::size_t k) const {
        if (i + 1 >= offsets_.size()) return CutSide::None;
        const std::uint64_t at = std::uint64_t(offsets_[i]) + k;
        return at < offsets_[i + 1] ? codes_[at] : CutSide::None;
    }
    std::size_t entity_count() const { return offsets_.size() - 1; }

private:
    std::vector<std::uint32_t> offsets_;  // entity i's paths are codes_[offsets_[i], offsets_[i + 1])
    std::vector<CutSide> codes_;
};

}  // namespace zorncad::canvas
