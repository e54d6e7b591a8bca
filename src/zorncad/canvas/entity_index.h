#pragma once
// A spatial index over one state of a drawing's entity list, so that hit
// tests, snaps and painting look only at the entities near a point or in view
// instead of walking tens of thousands. Queries answer document positions in
// ascending (document) order, so callers keep the order rules of a full walk.
//
// An edit replaces a few entities of a big drawing, or appends a few: the
// index then follows the new list without being built anew. The trees keep
// the boxes they were built with; the positions changed since are kept apart
// (their tree entries ignored) and tested one by one, until there are too many.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geom/core/segments.h"
#include "geos/strtree.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::canvas {

class EntityIndex {
public:
    // On a worker thread, `defer` leaves the boxes of dimensions and underlays
    // to settle(), on the thread that owns the drawing.
    explicit EntityIndex(std::vector<geom::EntityPtr> entities, bool defer = false);

    // Positions whose box the constructor left to settle().
    std::size_t deferred() const { return deferred_.size(); }
    // Works out the boxes left and keeps those positions apart from the
    // trees, as if they had changed since.
    void settle();

    // True while `entities` is still the list this index was built from.
    bool matches(const std::vector<geom::EntityPtr>& entities) const;

    // Brings the index to `entities` when that list differs from the indexed
    // one only by a few replaced entities and a few appended ones; false (and
    // the index unchanged) when it should be built anew instead.
    bool follow(const std::vector<geom::EntityPtr>& entities);
    // Brings the index to `entities` when that list holds every indexed
    // entity moved by one vector (a move of the whole drawing, or its undo):
    // the trees stay and are asked where the entities were. The boxes of the
    // moved entities are their old boxes moved by the vector, which may
    // differ from their bbox() in the last digits. False (and the index
    // unchanged) when the list differs in any other way.
    bool follow_move(const std::vector<geom::EntityPtr>& entities);
    // True when `entities` holds the very objects indexed, position by position.
    bool holds(const std::vector<geom::EntityPtr>& entities) const { return entities == entities_; }
    // The indexed list as the index keeps it, followed through edits: whoever
    // reads the index may read the entities through it, without a copy.
    const std::vector<geom::EntityPtr>& entities() const { return entities_; }
    // Lets go of the indexed entities ahead of a move of all of them, which
    // then frees each as its image is made, and of the changes kept (the
    // moved drawing is a new picture to whoever counts them). Until
    // follow_known_move() the index matches no list.
    void let_go();
    // After let_go(): brings the index to `entities`, the indexed list with
    // every entity moved by d. False (and the index unchanged) when the list
    // is not as long as the indexed one was.
    bool follow_known_move(const std::vector<geom::EntityPtr>& entities, geom::Pt d);

    // Positions changed or appended since the trees were built that one index
    // may keep apart before it is better built anew.
    static constexpr std::size_t FOLLOW_LIMIT = 1024;

    // One replacement or append that follow() made: the entity at `position`
    // was `before` (null when appended) and is now `after`.
    struct Change {
        std::size_t position;
        geom::EntityPtr before;
        geom::EntityPtr after;
    };
    // Every change since the index was built, oldest first.
    const std::vector<Change>& changes() const { return changes_; }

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
    // largest radius of a drill mark (0 without any; after a change it may
    // still count a drill mark that is gone).
    std::vector<std::size_t> drills_near(const geom::Box& query) const;
    double largest_drill_radius() const { return largest_drill_r_; }

private:
    struct Filed;
    // Files entity i under the lists it belongs to and records its box.
    void enter(std::size_t i);
    // The two halves of filing the non-null entity i: by its kind into the
    // lists of `filed`, then its box into boxes_ (and, by it, into `filed`).
    void file_kind(std::size_t i, Filed& filed) const;
    void file_box(std::size_t i, Filed& filed);
    // Takes entity i out of the lists (its tree entries are dropped apart).
    void leave(std::size_t i);
    // The boxes and the trees' frame moved by d, for the list `entities`.
    void shift(const std::vector<geom::EntityPtr>& entities, geom::Pt d);
    // The positions kept apart whose box (or, for `centres`, centre) meets the
    // widened query, merged into the ascending `hits`.
    void add_kept_apart(std::vector<std::size_t>& hits, const geom::Box& query, bool centres, bool drills) const;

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
    // Positions changed or appended since the trees were built, ascending;
    // their entries in the trees (for those built with them) no longer count.
    std::vector<std::size_t> apart_;
    std::vector<bool> is_apart_;  // by position, for those the trees were built with
    // How far every entity has moved since the trees were built: the trees
    // are asked about the query moved back by it.
    geom::Pt moved_{0.0, 0.0};
    geom::Box in_trees(const geom::Box& query) const;
    bool kept_apart(std::size_t i) const { return i >= is_apart_.size() || is_apart_[i]; }
    std::vector<Change> changes_;
    std::vector<std::size_t> deferred_;  // ascending
};

}  // namespace zorncad::canvas
