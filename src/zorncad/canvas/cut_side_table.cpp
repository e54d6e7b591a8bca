/*
 * Turns the classification of a drawing's paths into one flat array of side codes, with an offsets
 * array marking where each document position's codes begin. A table is either classified from
 * scratch, or built from an older one by copying the codes of the entity objects both lists share.
 * Offsets run one longer than the entity list, so neighbouring offsets bound an entity's codes,
 * and equal neighbours mean it has none. Comparing two tables gives the positions whose codes
 * differ.
 */
#include "zorncad/canvas/cut_side_table.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "geom/entities/entity.h"

namespace zorncad::canvas {
namespace {

// Exact, case-sensitive match; any other text, the empty string included, gives Other rather than
// None.
CutSide code_of(const std::string& side) {
    if (side == "inside") return CutSide::Inside;
    if (side == "outside") return CutSide::Outside;
    if (side == "online") return CutSide::Online;
    return CutSide::Other;
}

// Left-out classes are tested first because the default branch would turn them into Outside. Only
// Explicit reads the entity's own cut text.
CutSide code_of(geom::CutClass c, const geom::Entity& e) {
    if (geom::is_left_out(c)) return CutSide::None;
    switch (c) {
    case geom::CutClass::Explicit: return code_of(e.cut);
    case geom::CutClass::Online:
    case geom::CutClass::CarriedOnline: return CutSide::Online;
    case geom::CutClass::Inside:
    case geom::CutClass::FramedInside:
    case geom::CutClass::CarriedInside: return CutSide::Inside;
    default: return CutSide::Outside;
    }
}

}  // namespace

CutSideTable::CutSideTable(std::vector<geom::EntityPtr> entities, const std::set<std::string>& excluded, double kerf)
    : entities_(std::move(entities)) {
    std::vector<geom::EntityPtr> exported = entities_;
    // Excluded entities are nulled in the copy, not erased, so the classes still line up with
    // document positions.
    if (!excluded.empty())
        for (geom::EntityPtr& e : exported)
            if (e && excluded.count(e->layer) > 0) e.reset();
    geom::PathClasses classes = geom::classify_paths(exported, {}, kerf);
    exported = {};
    offsets_ = std::move(classes.offsets);
    codes_.resize(classes.classes.size());
    for (std::size_t i = 0; i < entities_.size(); ++i)
        for (std::uint32_t k = offsets_[i]; k < offsets_[i + 1]; ++k)
            codes_[k] = code_of(classes.classes[k], *entities_[i]);
}

CutSideTable::CutSideTable(const CutSideTable& before, std::vector<geom::EntityPtr> entities)
    : entities_(std::move(entities)), offsets_(entities_.size() + 1, 0) {
    // An edit leaves the lists equal before and after the stretch it
    // changed; only that stretch is looked up by object.
    const std::vector<geom::EntityPtr>& old = before.entities_;
    std::size_t head = 0;
    while (head < old.size() && head < entities_.size() && old[head] == entities_[head]) ++head;
    // Stopping short of the head keeps the two stretches from overlapping when the lists repeat an
    // object.
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < entities_.size() - head &&
           old[old.size() - 1 - tail] == entities_[entities_.size() - 1 - tail])
        ++tail;
    std::unordered_map<const geom::Entity*, std::size_t> moved;
    // Should an object occur twice in this stretch, emplace keeps its first position.
    for (std::size_t i = head; i < old.size() - tail; ++i) moved.emplace(old[i].get(), i);
    std::vector<std::size_t> source(entities_.size(), old.size());  // old position, or none
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        if (i < head) {
            source[i] = i;
        } else if (i >= entities_.size() - tail) {
            // Counts from the end of both lists: with A B C D cut to A C D, head is 1 and tail 2,
            // so position 1 maps to 1 - 3 + 4 = 2, which is C. The unsigned subtraction wraps and
            // the addition brings it back.
            source[i] = i - entities_.size() + old.size();
        } else if (const auto found = moved.find(entities_[i].get()); found != moved.end()) {
            source[i] = found->second;
        }
    }
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        const std::size_t from = source[i];
        const std::uint32_t count = from < old.size() ? before.offsets_[from + 1] - before.offsets_[from] : 0;
        // Running sum: path counts 2, 0, 1 give offsets 0, 2, 2, 3.
        offsets_[i + 1] = offsets_[i] + count;
        if (from < old.size()) ++carried_;
    }
    codes_.resize(offsets_.back());
    for (std::size_t i = 0; i < entities_.size(); ++i)
        if (source[i] < old.size())
            std::copy(before.codes_.begin() + before.offsets_[source[i]],
                      before.codes_.begin() + before.offsets_[source[i] + 1], codes_.begin() + offsets_[i]);
}

// Offsets are copied as they stand, so the new list must match the old in length and order.
CutSideTable::CutSideTable(const CutSideTable& before, std::vector<geom::EntityPtr> entities, Moved)
    : entities_(std::move(entities)), offsets_(before.offsets_), codes_(before.codes_), carried_(entities_.size()) {}

std::optional<std::vector<std::size_t>> CutSideTable::differences(const CutSideTable& other,
                                                                   std::size_t limit) const {
    std::vector<std::size_t> found;
    const std::size_t count = std::max(entity_count(), other.entity_count());
    for (std::size_t i = 0; i < count; ++i) {
        const auto codes = [i](const CutSideTable& t) {
            return i < t.entity_count() ? std::make_pair(t.codes_.begin() + t.offsets_[i], t.codes_.begin() + t.offsets_[i + 1])
                                        : std::make_pair(t.codes_.end(), t.codes_.end());
        };
        const auto [a0, a1] = codes(*this);
        const auto [b0, b1] = codes(other);
        // The four-iterator form also compares lengths, so a changed path count is a difference
        // too.
        if (std::equal(a0, a1, b0, b1)) continue;
        // Gives up at the first difference past the limit, without scanning the rest; a limit of 0
        // succeeds only for equal tables.
        if (found.size() == limit) return std::nullopt;
        found.push_back(i);
    }
    return found;
}

}  // namespace zorncad::canvas
