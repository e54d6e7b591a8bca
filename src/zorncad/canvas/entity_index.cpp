#include "zorncad/canvas/entity_index.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/underlay.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"

namespace zorncad::canvas {
namespace {

bool finite_box(const geom::Box& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// The query grown by a relative hair, so that the exact tests of the callers
// (which pad with their own rounding) never see a candidate go missing.
geom::Box widened(const geom::Box& q) {
    const double hair = 1e-9 * (1.0 + std::max({std::fabs(q.x0), std::fabs(q.y0), std::fabs(q.x1), std::fabs(q.y1),
                                                q.x1 - q.x0, q.y1 - q.y0}));
    return {q.x0 - hair, q.y0 - hair, q.x1 + hair, q.y1 + hair};
}

// The document positions of the slots of `tree` hit by the query, ascending.
std::vector<std::size_t> owners_of(const geos::StrTree& tree, const std::vector<std::size_t>& owner,
                                   const geom::Box& query) {
    std::vector<std::size_t> hits;
    for (std::size_t slot : tree.query(widened(query))) hits.push_back(owner[slot]);
    std::sort(hits.begin(), hits.end());
    return hits;
}

}  // namespace

EntityIndex::EntityIndex(const std::vector<geom::EntityPtr>& entities) : entities_(entities) {
    boxes_.resize(entities_.size());
    std::vector<geom::Box> tree_boxes(entities_.size());
    std::vector<geom::Box> centre_boxes;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        const geom::EntityPtr& e = entities_[i];
        if (!e) continue;
        if (geom::is_drill(*e)) drills_.push_back(i);
        if (e->is<annotate::Dim>()) dims_.push_back(i);
        if (e->is<annotate::Underlay>()) underlays_.push_back(i);
        try {
            boxes_[i] = e->bbox();
        } catch (const std::exception&) {
            continue;  // keeps the empty box, but is not listed as without geometry
        }
        if (finite_box(boxes_[i])) tree_boxes[i] = boxes_[i];
        else if (boxes_[i].empty()) empty_.push_back(i);
        else unbounded_.push_back(i);
        const geom::Pt* centre = nullptr;
        if (const auto* c = e->as<geom::Circle>()) centre = &c->c;
        if (const auto* a = e->as<geom::Arc>()) centre = &a->c;
        if (centre != nullptr && std::isfinite(centre->x) && std::isfinite(centre->y)) {
            centre_boxes.push_back({centre->x, centre->y, centre->x, centre->y});
            centre_owner_.push_back(i);
        }
    }
    std::vector<geom::Box> drill_boxes;
    for (std::size_t i : drills_) {
        if (!finite_box(boxes_[i])) continue;
        drill_boxes.push_back(boxes_[i]);
        drill_owner_.push_back(i);
        largest_drill_r_ = std::max(largest_drill_r_, (boxes_[i].x1 - boxes_[i].x0) / 2);
    }
    tree_ = std::make_unique<geos::StrTree>(tree_boxes);
    centres_ = std::make_unique<geos::StrTree>(centre_boxes);
    drill_tree_ = std::make_unique<geos::StrTree>(drill_boxes);
}

bool EntityIndex::matches(const std::vector<geom::EntityPtr>& entities) const {
    if (entities.size() != entities_.size()) return false;
    if (entities.empty()) return true;
    // Every change of the list goes through the document, which tells the canvas;
    // this guards against a list swapped without notice, cheaply.
    return entities.front() == entities_.front() && entities.back() == entities_.back() &&
           entities[entities.size() / 2] == entities_[entities_.size() / 2];
}

std::vector<std::size_t> EntityIndex::near(const geom::Box& query) const {
    std::vector<std::size_t> hits = tree_->query(widened(query));
    if (!unbounded_.empty()) {
        std::vector<std::size_t> merged;
        merged.reserve(hits.size() + unbounded_.size());
        std::merge(hits.begin(), hits.end(), unbounded_.begin(), unbounded_.end(), std::back_inserter(merged));
        hits = std::move(merged);
    }
    return hits;
}

std::vector<std::size_t> EntityIndex::positions_of(std::string_view id) const {
    if (ids_.empty() && !entities_.empty()) {
        ids_.reserve(entities_.size());
        for (std::size_t i = 0; i < entities_.size(); ++i)
            if (entities_[i]) ids_.emplace(entities_[i]->id, i);
    }
    std::vector<std::size_t> found;
    const auto [first, last] = ids_.equal_range(id);
    for (auto it = first; it != last; ++it) found.push_back(it->second);
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::size_t> EntityIndex::centres_near(const geom::Box& query) const {
    return owners_of(*centres_, centre_owner_, query);
}

std::vector<std::size_t> EntityIndex::drills_near(const geom::Box& query) const {
    return owners_of(*drill_tree_, drill_owner_, query);
}

}  // namespace zorncad::canvas
