/*
 * Answers which entities of a drawing lie near a box, by their positions in the document's list.
 * The constructor files the entities on several threads into position lists and boxes, then builds
 * three trees: all boxes, circle and arc centres, and drill marks. Edits leave the trees as built:
 * follow() records changed positions in apart_, and shift() adds a whole-drawing move to moved_. A
 * query is therefore widened, moved back into the trees' frame, stripped of stale hits and merged
 * with the positions kept apart.
 */
#include "zorncad/canvas/entity_index.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_text.h"
#include "zorncad/canvas/moved_entities.h"
#include "zorncad/tolerances.h"
#include "geos/in_threads.h"

namespace zorncad::canvas {
namespace {

// The change log may outgrow the kept-apart positions (one entity edited
// again and again); past this many entries the index is built anew.
constexpr std::size_t CHANGE_LOG_LIMIT = 4 * EntityIndex::FOLLOW_LIMIT;

bool finite_box(const geom::Box& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// Boundaries included, as the trees answer.
bool meets(const geom::Box& a, const geom::Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The query grown by a relative hair, so that the exact tests of the callers
// (which pad with their own rounding) never see a candidate go missing.
geom::Box widened(const geom::Box& q) {
    // The hair scales with the largest coordinate or side: a query from -100 to 100 in x and 0 to
    // 50 in y has a side of 200, so it grows by 201 times ROUNDING_FRACTION. The 1.0 keeps it
    // above zero for a point at the origin.
    const double hair = ROUNDING_FRACTION * (1.0 + std::max({std::fabs(q.x0), std::fabs(q.y0), std::fabs(q.x1), std::fabs(q.y1),
                                                q.x1 - q.x0, q.y1 - q.y0}));
    return {q.x0 - hair, q.y0 - hair, q.x1 + hair, q.y1 + hair};
}

// The finite centre of a Circle or an Arc.
std::optional<geom::Pt> centre_of(const geom::EntityPtr& e) {
    const geom::Pt* centre = nullptr;
    if (const auto* c = e ? e->as<geom::Circle>() : nullptr) centre = &c->c;
    if (const auto* a = e ? e->as<geom::Arc>() : nullptr) centre = &a->c;
    if (centre == nullptr || !std::isfinite(centre->x) || !std::isfinite(centre->y)) return std::nullopt;
    return *centre;
}

// The document positions of the slots of `tree` hit by the query, ascending.
std::vector<std::size_t> owners_of(const geos::StrTree& tree, const std::vector<std::size_t>& owner,
                                   const geom::Box& query) {
    std::vector<std::size_t> hits;
    for (std::size_t slot : tree.query(query)) hits.push_back(owner[slot]);
    std::sort(hits.begin(), hits.end());
    return hits;
}

void insert_sorted(std::vector<std::size_t>& list, std::size_t i) {
    list.insert(std::upper_bound(list.begin(), list.end(), i), i);
}

// Does nothing when i is not listed; leave() relies on this, as it tries every list whatever the
// entity's kind.
void erase_sorted(std::vector<std::size_t>& list, std::size_t i) {
    const auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at != list.end() && *at == i) list.erase(at);
}

}  // namespace

// What filing a run of positions found, each list ascending.
struct EntityIndex::Filed {
    // Each run of the constructor fills a Filed of its own, so the threads share no list; joining
    // the runs in order keeps the positions ascending.
    std::vector<std::size_t> drills, dims, underlays, empty, unbounded;
    std::vector<std::size_t> later;  // their boxes are worked out on the building thread
    // A centre is stored as a box without extent; centres[k] belongs to the position
    // centre_owner[k].
    std::vector<geom::Box> centres;
    std::vector<std::size_t> centre_owner;
    double largest_drill_r = 0.0;
};

namespace {

// A big drawing is filed in runs of this many positions on up to this many threads.
constexpr std::size_t FILING_RUN = 8192;
constexpr std::size_t FILING_THREADS = 8;

// Plain geometry and texts, whose box any thread may work out (a text lays
// its outline out once, on whichever thread asks first); dimensions and
// underlays are left to the thread that owns the drawing.
bool box_on_any_thread(const geom::Entity& e) {
    switch (e.type()) {
    case geom::EntityType::Line:
    case geom::EntityType::Circle:
    case geom::EntityType::Arc:
    case geom::EntityType::Poly:
    case geom::EntityType::Text: return true;
    default: return false;
    }
}

// Texts still to lay out are shared among the threads this many at a time:
// a text takes about a millisecond, a plain entity's box a few dozen nanoseconds.
constexpr std::size_t TEXTS_PER_RUN = 8;

// Runs ahead of filing, because texts may sit close together in the list: one filing run could
// hold them all and lay them out on a single thread. Here 20 texts make (20 + 7) / 8 = 3 runs, of
// 8, 8 and 4.
void lay_out_texts(const std::vector<geom::EntityPtr>& entities) {
    std::vector<const geom::Text*> texts;
    for (const geom::EntityPtr& e : entities)
        if (const auto* text = e ? e->as<geom::Text>() : nullptr; text != nullptr && !text->cached_local())
            texts.push_back(text);
    // A lone text has nothing to share; filing lays it out when it asks for the box.
    if (texts.size() < 2) return;
    geos::in_threads((texts.size() + TEXTS_PER_RUN - 1) / TEXTS_PER_RUN, FILING_THREADS, [&](std::size_t k) {
        for (std::size_t i = k * TEXTS_PER_RUN; i < std::min(texts.size(), (k + 1) * TEXTS_PER_RUN); ++i) {
            // Caught per text, so that a failing one does not keep the rest of its run from being
            // laid out.
            try {
                texts[i]->local_rings();
            } catch (const std::exception&) {
                // Filing asks for its box again, and keeps the failure there.
            }
        }
    });
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

EntityIndex::EntityIndex(std::vector<geom::EntityPtr> entities, bool defer) : entities_(std::move(entities)) {
    const std::size_t n = entities_.size();
    // Sized before the threads start: each writes only the boxes of its own run, and the vector
    // must not reallocate meanwhile.
    boxes_.resize(n);
    lay_out_texts(entities_);
    // Rounded up: 20000 entities make 3 runs, starting at 0, 8192 and 16384; an empty list makes
    // none.
    std::vector<Filed> runs((n + FILING_RUN - 1) / FILING_RUN);
    geos::in_threads(runs.size(), FILING_THREADS, [&](std::size_t k) {
        Filed& filed = runs[k];
        for (std::size_t i = k * FILING_RUN; i < std::min(n, (k + 1) * FILING_RUN); ++i) {
            const geom::EntityPtr& e = entities_[i];
            // A null entity keeps its slot with a default box, so that indices stay equal to
            // document positions.
            if (!e) continue;
            // The kind comes first: file_box() looks at filed.drills to see whether i is a drill
            // mark, and a position left for later is still listed under its kind.
            file_kind(i, filed);
            if (!box_on_any_thread(*e)) {
                filed.later.push_back(i);
                continue;
            }
            file_box(i, filed);
            if (const std::optional<geom::Pt> centre = centre_of(e)) {
                filed.centres.push_back({centre->x, centre->y, centre->x, centre->y});
                filed.centre_owner.push_back(i);
            }
        }
    });
    // Collects what the boxes worked out on this thread add; its positions interleave with those
    // of the runs.
    Filed rest;
    for (const Filed& filed : runs) {
        if (defer) append(deferred_, filed.later);
        else
            for (std::size_t i : filed.later) file_box(i, rest);
    }
    std::vector<geom::Box> centre_boxes;
    for (const Filed& filed : runs) {
        append(drills_, filed.drills);
        append(dims_, filed.dims);
        append(underlays_, filed.underlays);
        append(empty_, filed.empty);
        append(unbounded_, filed.unbounded);
        append(centre_boxes, filed.centres);
        append(centre_owner_, filed.centre_owner);
        largest_drill_r_ = std::max(largest_drill_r_, filed.largest_drill_r);
    }
    runs.clear();
    // Only these two lists depend on the box, so only they can gain from `rest`. The appended
    // positions may be smaller than those already there, hence the sort.
    for (auto [list, more] : {std::pair{&empty_, &rest.empty}, std::pair{&unbounded_, &rest.unbounded}}) {
        if (more->empty()) continue;
        append(*list, *more);
        std::sort(list->begin(), list->end());
    }
    // One slot per position, so a hit in tree_ is a document position without an owner table.
    // Non-finite boxes leave a default box in their slot; near() adds the unbounded ones itself.
    std::vector<geom::Box> tree_boxes(n);
    geos::in_threads((n + FILING_RUN - 1) / FILING_RUN, FILING_THREADS, [&](std::size_t k) {
        for (std::size_t i = k * FILING_RUN; i < std::min(n, (k + 1) * FILING_RUN); ++i)
            if (finite_box(boxes_[i])) tree_boxes[i] = boxes_[i];
    });
    // This tree skips drill marks without a finite box, so slots and positions differ: with drills
    // at 4, 7 and 9, and 7 not finite, slot 0 is position 4 and slot 1 is position 9.
    std::vector<geom::Box> drill_boxes;
    for (std::size_t i : drills_) {
        if (!finite_box(boxes_[i])) continue;
        drill_boxes.push_back(boxes_[i]);
        drill_owner_.push_back(i);
    }
    tree_ = std::make_unique<geos::StrTree>(tree_boxes, FILING_THREADS);
    centres_ = std::make_unique<geos::StrTree>(centre_boxes, FILING_THREADS);
    drill_tree_ = std::make_unique<geos::StrTree>(drill_boxes, FILING_THREADS);
    // Its length stays n from here on; kept_apart() takes any position beyond it as appended
    // later.
    is_apart_.assign(n, false);
}

// The trees were built without these boxes, so the positions go into apart_, where queries test
// boxes_ directly. They count towards FOLLOW_LIMIT in follow() like edited ones.
void EntityIndex::settle() {
    for (std::size_t i : deferred_) {
        Filed filed;
        file_box(i, filed);
        if (!filed.empty.empty()) insert_sorted(empty_, i);
        if (!filed.unbounded.empty()) insert_sorted(unbounded_, i);
        is_apart_[i] = true;
        insert_sorted(apart_, i);
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do; deferred()
    // is 0 afterwards.
    std::vector<std::size_t>().swap(deferred_);
}

void EntityIndex::file_kind(std::size_t i, Filed& filed) const {
    const geom::Entity& e = *entities_[i];
    if (geom::is_drill(e)) filed.drills.push_back(i);
    if (e.is<annotate::Dim>()) filed.dims.push_back(i);
    if (e.is<annotate::Underlay>()) filed.underlays.push_back(i);
}

void EntityIndex::file_box(std::size_t i, Filed& filed) {
    const geom::Entity& e = *entities_[i];
    try {
        boxes_[i] = e.bbox();
    } catch (const std::exception&) {
        boxes_[i] = geom::Box{};
        return;  // keeps the empty box, but is not listed as without geometry
    }
    if (finite_box(boxes_[i])) {
        // i is a drill mark only if file_kind() has just put it at the end of this same `filed`.
        // The radius is half the box's width: 0.5 wide gives 0.25.
        if (!filed.drills.empty() && filed.drills.back() == i) filed.largest_drill_r = std::max(filed.largest_drill_r, (boxes_[i].x1 - boxes_[i].x0) / 2);
    } else if (boxes_[i].empty()) {
        filed.empty.push_back(i);
    } else {
        filed.unbounded.push_back(i);
    }
}

// Expects i to be in no list yet, since insert_sorted() would enter it a second time; follow()
// calls leave() first for a replaced position.
void EntityIndex::enter(std::size_t i) {
    const geom::EntityPtr& e = entities_[i];
    boxes_[i] = geom::Box{};
    if (!e) return;
    // An empty map means it is not built; positions_of() then reads all ids at once, so nothing is
    // added here.
    if (!ids_.empty()) ids_.emplace(e->id, i);
    Filed filed;
    file_kind(i, filed);
    file_box(i, filed);
    for (auto [list, more] : {std::pair{&drills_, &filed.drills}, std::pair{&dims_, &filed.dims},
                              std::pair{&underlays_, &filed.underlays}, std::pair{&empty_, &filed.empty},
                              std::pair{&unbounded_, &filed.unbounded}})
        if (!more->empty()) insert_sorted(*list, i);
    largest_drill_r_ = std::max(largest_drill_r_, filed.largest_drill_r);
}

// Must run while entities_[i] is still the old entity: its id finds the map entry, whose key views
// that very string.
void EntityIndex::leave(std::size_t i) {
    for (std::vector<std::size_t>* list : {&drills_, &dims_, &underlays_, &empty_, &unbounded_}) erase_sorted(*list, i);
    if (ids_.empty() || !entities_[i]) return;
    const auto [first, last] = ids_.equal_range(entities_[i]->id);
    for (auto it = first; it != last; ++it) {
        // Ids may repeat, so the entry is picked by its position, not by the id alone.
        if (it->second == i) {
            ids_.erase(it);
            return;
        }
    }
}

bool EntityIndex::matches(const std::vector<geom::EntityPtr>& entities) const {
    if (entities.size() != entities_.size()) return false;
    // front() and back() below need at least one entity.
    if (entities.empty()) return true;
    // Every change of the list goes through the document, which tells the canvas;
    // this guards against a list swapped without notice, cheaply.
    return entities.front() == entities_.front() && entities.back() == entities_.back() &&
           entities[entities.size() / 2] == entities_[entities_.size() / 2];
}

// All refusals come before the first change to the index, so that false leaves it as it was.
// Entities are compared by pointer: an entity edited in place would go unnoticed.
bool EntityIndex::follow(const std::vector<geom::EntityPtr>& entities) {
    // After let_go() the boxes remain but the entities are gone, so the sizes differ.
    if (entities.size() < entities_.size() || entities_.size() != boxes_.size()) return false;  // let go: build anew
    const std::size_t appended = entities.size() - entities_.size();
    if (appended > FOLLOW_LIMIT) return false;
    std::vector<std::size_t> replaced;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        if (entities[i] == entities_[i]) continue;
        // Stops the walk as soon as the limit is passed: with 1000 appended, 24 replacements fit
        // and the 25th gives up.
        if (replaced.size() + appended >= FOLLOW_LIMIT) return false;
        replaced.push_back(i);
    }
    // A position already apart takes no new place there, but each edit adds to the log: one entity
    // can be replaced 4096 times before the log refuses the next.
    std::size_t newly_apart = appended;
    for (std::size_t i : replaced) newly_apart += kept_apart(i) ? 0 : 1;
    if (apart_.size() + newly_apart > FOLLOW_LIMIT || changes_.size() + replaced.size() + appended > CHANGE_LOG_LIMIT)
        return false;
    for (std::size_t i : replaced) {
        // Logged before the overwrite, while entities_[i] still holds the old entity.
        changes_.push_back({i, entities_[i], entities[i]});
        leave(i);
        entities_[i] = entities[i];
        enter(i);
        if (!kept_apart(i)) {
            is_apart_[i] = true;
            insert_sorted(apart_, i);
        }
    }
    for (std::size_t i = entities_.size(); i < entities.size(); ++i) {
        changes_.push_back({i, nullptr, entities[i]});
        entities_.push_back(entities[i]);
        boxes_.emplace_back();
        enter(i);
        // An appended position is larger than all before it, so the list stays ascending;
        // is_apart_ needs no entry for it.
        apart_.push_back(i);
    }
    return true;
}

bool EntityIndex::follow_move(const std::vector<geom::EntityPtr>& entities) {
    const std::optional<ListMove> move = list_move(entities_, entities);
    // One vector has to fit the whole list: a list with any entity kept in place, or with none
    // moved, is refused.
    if (!move || move->kept || move->moved == 0) return false;
    shift(entities, move->d);
    return true;
}

// boxes_ stays: its length is what follow_known_move() checks the new list against, and shift()
// moves the boxes instead of asking each entity again.
void EntityIndex::let_go() {
    ids_.clear();  // it views the ids of the entities let go
    entities_.clear();
    entities_.shrink_to_fit();
    changes_.clear();
    changes_.shrink_to_fit();
}

bool EntityIndex::follow_known_move(const std::vector<geom::EntityPtr>& entities, geom::Pt d) {
    if (!entities_.empty() || entities.size() != boxes_.size()) return false;
    shift(entities, d);
    return true;
}

// Positions do not change in a move, so the kind lists, owner tables and apart_ stay valid. Moves
// add up in moved_: 5 and then -5 in x brings it back to 0.
void EntityIndex::shift(const std::vector<geom::EntityPtr>& entities, geom::Pt d) {
    for (geom::Box& b : boxes_)
        if (!b.empty()) b = {b.x0 + d.x, b.y0 + d.y, b.x1 + d.x, b.y1 + d.y};
    moved_ = {moved_.x + d.x, moved_.y + d.y};
    entities_ = entities;
    ids_.clear();  // it viewed the ids of the entities that moved away; made again on demand
}

// Built with a box at x = 10 and moved by 5, an entity is now at 15; a query from 15 to 16 is put
// to the trees as 10 to 11.
geom::Box EntityIndex::in_trees(const geom::Box& query) const {
    if (moved_.x == 0.0 && moved_.y == 0.0) return query;
    return {query.x0 - moved_.x, query.y0 - moved_.y, query.x1 - moved_.x, query.y1 - moved_.y};
}

// Takes the query in today's coordinates, not the trees': boxes_ and the entities' centres have
// already moved. Both the hits and apart_ must be ascending for the merge.
void EntityIndex::add_kept_apart(std::vector<std::size_t>& hits, const geom::Box& query, bool centres,
                                 bool drills) const {
    // Tree entries of positions changed since the trees were built are stale.
    std::erase_if(hits, [&](std::size_t i) { return kept_apart(i); });
    std::vector<std::size_t> found;
    for (std::size_t i : apart_) {
        if (centres) {
            const std::optional<geom::Pt> c = centre_of(entities_[i]);
            if (c && meets({c->x, c->y, c->x, c->y}, query)) found.push_back(i);
        } else if (finite_box(boxes_[i]) && meets(boxes_[i], query) &&
                   (!drills || std::binary_search(drills_.begin(), drills_.end(), i))) {
            found.push_back(i);
        }
    }
    if (found.empty()) return;
    std::vector<std::size_t> merged;
    merged.reserve(hits.size() + found.size());
    std::merge(hits.begin(), hits.end(), found.begin(), found.end(), std::back_inserter(merged));
    hits = std::move(merged);
}

std::vector<std::size_t> EntityIndex::near(const geom::Box& query) const {
    const geom::Box wide = widened(query);
    std::vector<std::size_t> hits = tree_->query(in_trees(wide));
    if (!apart_.empty()) add_kept_apart(hits, wide, false, false);
    // Unbounded positions have no finite box in the tree and are passed over in add_kept_apart(),
    // so none comes up twice in the merge.
    if (!unbounded_.empty()) {
        std::vector<std::size_t> merged;
        merged.reserve(hits.size() + unbounded_.size());
        std::merge(hits.begin(), hits.end(), unbounded_.begin(), unbounded_.end(), std::back_inserter(merged));
        hits = std::move(merged);
    }
    return hits;
}

std::vector<std::size_t> EntityIndex::positions_of(std::string_view id) const {
    // Built on the first request and again after shift() or let_go() cleared it. The keys are
    // views, so the map must not outlive the entities whose ids it reads.
    if (ids_.empty() && !entities_.empty()) {
        ids_.reserve(entities_.size());
        for (std::size_t i = 0; i < entities_.size(); ++i)
            if (entities_[i]) ids_.emplace(entities_[i]->id, i);
    }
    std::vector<std::size_t> found;
    const auto [first, last] = ids_.equal_range(id);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    // The map gives entries of equal id in no set order, so document order is restored here.
    std::sort(found.begin(), found.end());
    return found;
}

// Unbounded entities are not added here: a centre is judged by itself, and one that is not finite
// was never filed.
std::vector<std::size_t> EntityIndex::centres_near(const geom::Box& query) const {
    const geom::Box wide = widened(query);
    std::vector<std::size_t> hits = owners_of(*centres_, centre_owner_, in_trees(wide));
    if (!apart_.empty()) add_kept_apart(hits, wide, true, false);
    return hits;
}

// A drill mark whose box is not finite is not answered here, though it stays listed in drills().
std::vector<std::size_t> EntityIndex::drills_near(const geom::Box& query) const {
    const geom::Box wide = widened(query);
    std::vector<std::size_t> hits = owners_of(*drill_tree_, drill_owner_, in_trees(wide));
    if (!apart_.empty()) add_kept_apart(hits, wide, false, true);
    return hits;
}

}  // namespace zorncad::canvas
