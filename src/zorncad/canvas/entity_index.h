#pragma once
// A spatial index over one state of a drawing's entity list, so that hit
// tests, snaps and painting look only at the entities near a point or in view
// instead of walking tens of thousands. Queries answer document positions in
// ascending (document) order, so callers keep the order rules of a full walk.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geos/strtree.h"
#include "geom/entities/entity.h"

namespace zorncad::canvas {

class EntityIndex {
public:
    explicit EntityIndex(const std::vector<geom::EntityPtr>& entities);

    // True while `entities` is still the list this index was built from.
    bool matches(const std::vector<geom::EntityPtr>& entities) const;

    // The entity's box as bbox() gave it when the index was built; the empty
    // box when bbox() failed (such an entity is never found by a query).
    const geom::Box& box(std::size_t i) const { return boxes_[i]; }

    // Positions of the entities whose box meets `query` (edges included),
    // ascending. The query is widened by a hair so that callers that then apply
    // their own exact test lose nothing to rounding.
    std::vector<std::size_t> near(const geom::Box& query) const;
    // Positions of the entities carrying this id (one, unless ids repeat), ascending.
    std::vector<std::size_t> positions_of(std::string_view id) const;
    // Positions of the entities without geometry (the empty box), ascending.
    const std::vector<std::size_t>& without_geometry() const { return empty_; }
    // Positions of the drill marks, the dimensions and the image underlays, ascending.
    const std::vector<std::size_t>& drills() const { return drills_; }
    const std::vector<std::size_t>& dims() const { return dims_; }
    const std::vector<std::size_t>& underlays() const { return underlays_; }
    // Positions of the Circle and Arc entities whose centre lies in `query`, ascending.
    std::vector<std::size_t> centres_near(const geom::Box& query) const;
    // Positions of the drill marks whose box meets `query`, ascending, and the
    // largest radius of a drill mark (0 without any).
    std::vector<std::size_t> drills_near(const geom::Box& query) const;
    double largest_drill_radius() const { return largest_drill_r_; }

private:
    std::vector<geom::EntityPtr> entities_;
    std::vector<geom::Box> boxes_;
    std::vector<std::size_t> drills_, dims_, underlays_;
    std::vector<std::size_t> empty_;
    std::vector<std::size_t> unbounded_;                             // boxes with a non-finite side: always candidates
    std::vector<std::size_t> centre_owner_;                          // centre tree slot -> document position
    // Filled on first use; the ids are those of the entities held in entities_.
    mutable std::unordered_multimap<std::string_view, std::size_t> ids_;
    std::vector<std::size_t> drill_owner_;                           // drill tree slot -> document position
    double largest_drill_r_ = 0.0;
    std::unique_ptr<geos::StrTree> tree_;
    std::unique_ptr<geos::StrTree> centres_;
    std::unique_ptr<geos::StrTree> drill_tree_;
};

}  // namespace zorncad::canvas
