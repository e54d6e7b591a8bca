#pragma once
// The cut side of every path of the drawing by document position, in a flat
// form that the paint pass reads without building a key per path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geom/regions/cut_sides.h"

namespace zorncad::canvas {

enum class CutSide : std::uint8_t { None, Inside, Outside, Online, Other };

class CutSideTable {
public:
    // No sides for any entity.
    CutSideTable() : offsets_(1, 0) {}
    // The sides of `entities` (the document's list) as classify_cuts gives
    // them with a kerf of `kerf` inches for those not on a layer of
    // `excluded` (hidden or not exported); the others have none. Safe to run
    // off the GUI thread: it only reads the entities, which never change.
    CutSideTable(std::vector<geom::EntityPtr> entities, const std::set<std::string>& excluded, double kerf = 0.0);
    // The sides `before` gave to the entity objects that `entities` still
    // holds, wherever they moved; none for the others, until a new table is
    // made. Cheap when the list changed in one place, as an edit changes it.
    CutSideTable(const CutSideTable& before, std::vector<geom::EntityPtr> entities);
    // The sides of `before` for `entities`, the same list with every entity
    // that takes part in the classification kept or moved by one vector (see
    // list_move): such a move changes no side, so the table stays exact.
    struct Moved {};
    CutSideTable(const CutSideTable& before, std::vector<geom::EntityPtr> entities, Moved);

    // None when the entity's first path has no side: the entity is then
    // drawn in its layer colour.
    CutSide first(std::size_t i) const { return side(i, 0); }
    // The side of path k; None when it has none (or the position lies
    // beyond the drawing the table was made for).
    CutSide side(std::size_t i, std::size_t k) const {
        if (i + 1 >= offsets_.size()) return CutSide::None;
        const std::uint64_t at = std::uint64_t(offsets_[i]) + k;
        return at < offsets_[i + 1] ? codes_[at] : CutSide::None;
    }
    std::size_t entity_count() const { return offsets_.size() - 1; }
    // The entity list the table was made for.
    const std::vector<geom::EntityPtr>& entities() const { return entities_; }
    // How many entities the table took over from an older one.
    std::size_t carried() const { return carried_; }
    // The positions whose sides differ between this table and `other`
    // (positions beyond a table have none), ascending; nothing when there are
    // more than `limit`.
    std::optional<std::vector<std::size_t>> differences(const CutSideTable& other, std::size_t limit) const;

private:
    std::vector<geom::EntityPtr> entities_;
    std::vector<std::uint32_t> offsets_;  // entity i's paths are codes_[offsets_[i], offsets_[i + 1])
    std::vector<CutSide> codes_;
    std::size_t carried_ = 0;
};

}  // namespace zorncad::canvas
