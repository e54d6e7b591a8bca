/*
 * Lays the cut sides of all paths in one flat array, so that a lookup by position is index
 * arithmetic. The constructor fills it, then finds the ids held by several entities and has share
 * merge their sides into one row per id. A lookup reads that row if the entity has one, else its
 * own stretch of the array.
 */
#include "geom/regions/path_sides.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "geom/entities/entity.h"

namespace zorncad::geom {

PathSides::PathSides(const std::vector<EntityPtr>& ents, const PathClasses& classes)
    : offsets_(classes.offsets), sides_(classes.classes.size()), shared_(ents.size(), UNSHARED) {
    // The entities by the hash of their id, so that only those of one hash
    // have their ids compared.
    std::vector<std::pair<std::size_t, std::size_t>> hashed;  // (hash, position)
    hashed.reserve(ents.size());
    for (std::size_t i = 0; i < ents.size(); ++i) {
        if (!ents[i]) continue;
        hashed.emplace_back(std::hash<std::string>()(ents[i]->id), i);
        // The end of the last entity's stretch is read too, so offsets_ needs one entry more than
        // there are entities.
        for (std::uint32_t slot = offsets_[i]; slot < offsets_[i + 1]; ++slot) {
            const CutClass c = classes.classes[slot];
            if (is_left_out(c)) continue;
            sides_[slot] = cut_side(c, ents[i]->cut);
            empty_ = false;
        }
    }
    std::sort(hashed.begin(), hashed.end());
    std::vector<std::size_t> by_id;
    for (std::size_t run = 0, end = 0; run < hashed.size(); run = end) {
        while (end < hashed.size() && hashed[end].first == hashed[run].first) ++end;
        if (end - run == 1) continue;
        by_id.clear();
        for (std::size_t n = run; n < end; ++n) by_id.push_back(hashed[n].second);
        // Parts different ids whose hashes collide. Positions arrive ascending, and the stable
        // sort keeps them so within an id: share relies on that list order.
        std::stable_sort(by_id.begin(), by_id.end(),
                         [&](std::size_t a, std::size_t b) { return ents[a]->id < ents[b]->id; });
        for (std::size_t first = 0, last = 0; first < by_id.size(); first = last) {
            while (last < by_id.size() && ents[by_id[last]]->id == ents[by_id[first]]->id) ++last;
            if (last - first > 1) share(classes, std::span(by_id).subspan(first, last - first));
        }
    }
}

void PathSides::share(const PathClasses& classes, std::span<const std::size_t> one_id) {
    // The map's entry is the last one written: the entries decided without
    // a depth in list order, then those of the contours.
    std::vector<std::string_view>& row = shared_sides_.emplace_back();
    // Later writes win: if entity 3 has a contour class at path 0 and entity 7, of the same id, an
    // Explicit one, the first pass writes 7's side and the second replaces it with 3's.
    for (const bool contours : {false, true})
        for (const std::size_t i : one_id) {
            shared_[i] = static_cast<std::uint32_t>(shared_sides_.size() - 1);
            for (std::uint32_t slot = offsets_[i]; slot < offsets_[i + 1]; ++slot) {
                const CutClass c = classes.classes[slot];
                if (is_left_out(c) || (c != CutClass::Explicit && c != CutClass::Online) != contours) continue;
                const std::size_t k = slot - offsets_[i];
                if (row.size() <= k) row.resize(k + 1);
                row[k] = sides_[slot];
            }
        }
}

std::string_view PathSides::side(std::size_t i, std::size_t k) const {
    if (i >= shared_.size()) return {};
    if (shared_[i] != UNSHARED) {
        const std::vector<std::string_view>& row = shared_sides_[shared_[i]];
        // The row can be longer than the entity's own list of paths, so k may reach a side that
        // only another entity of the id brought in.
        return k < row.size() ? row[k] : std::string_view();
    }
    return k < offsets_[i + 1] - offsets_[i] ? sides_[offsets_[i] + k] : std::string_view();
}

}  // namespace zorncad::geom
