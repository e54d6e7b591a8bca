#pragma once
// The cut side of every path of an entity list, as side_map gives it, looked
// up by the entity's position: a job file of hundreds of thousands of paths
// reads its sides without a tree of string keys.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "geom/regions/cut_sides.h"

namespace zorncad::geom {

class PathSides {
public:
    // The sides of side_map(ents, classes) for the same list; the sides an
    // entity sets itself are read from it, so ents outlive the table.
    PathSides(const std::vector<EntityPtr>& ents, const PathClasses& classes);

    // side_map's entry (ents[i]->id, k): two entities of one id share their
    // entries as the map does. Empty when there is none.
    std::string_view side(std::size_t i, std::size_t k) const;
    // Whether no path has a side, as side_map's map would be empty.
    bool empty() const { return empty_; }

private:
    // Gives the entities at positions one_id, which share an id, the entries
    // the map gives that id.
    void share(const PathClasses& classes, std::span<const std::size_t> one_id);

    static constexpr std::uint32_t UNSHARED = UINT32_MAX;
    std::vector<std::uint32_t> offsets_;       // entity i's paths are sides_[offsets_[i], offsets_[i + 1])
    std::vector<std::string_view> sides_;      // of entities whose id no other has
    std::vector<std::uint32_t> shared_;        // per entity: its id's row of shared_sides_, or UNSHARED
    std::vector<std::vector<std::string_view>> shared_sides_;  // per id held by several, by path index
    bool empty_ = true;
};

}  // namespace zorncad::geom
