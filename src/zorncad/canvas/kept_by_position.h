#pragma once
// Where something the canvas keeps per entity stands, by document position,
// for one state of what it depends on (`Key`: a zoom, a band of zooms). All
// of it goes when the key or the spatial index's build changes; the
// positions the index changed since go one by one as it follows edits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zorncad/canvas/entity_index.h"

namespace zorncad::canvas {

template <class Key>
class KeptByPosition {
public:
    // Brings the slots to `index` (`build` counting its builds) and `key`;
    // true when everything went, so whatever the slots point at can go too.
    bool sync(const Key& key, std::uint64_t build, const EntityIndex& index) {
        const std::vector<EntityIndex::Change>& changes = index.changes();
        if (!key_ || !(*key_ == key) || build_ != build || changes.size() < changes_seen_) {
            std::vector<std::uint32_t>().swap(slot_of_);
            key_ = key;
            build_ = build;
            changes_seen_ = changes.size();
            return true;
        }
        for (std::size_t k = changes_seen_; k < changes.size(); ++k)
            if (changes[k].position < slot_of_.size()) slot_of_[changes[k].position] = NONE;
        changes_seen_ = changes.size();
        return false;
    }
    // The slot of position i, or NONE.
    std::uint32_t at(std::size_t i) const { return i < slot_of_.size() ? slot_of_[i] : NONE; }
    void set(std::size_t i, std::uint32_t slot) {
        if (i >= slot_of_.size()) slot_of_.resize(i + 1, NONE);
        slot_of_[i] = slot;
    }
    // Room for positions below n, so that set() need not grow.
    void reserve_positions(std::size_t n) {
        if (n > slot_of_.size()) slot_of_.resize(n, NONE);
    }
    static constexpr std::uint32_t NONE = 0xffffffffu;

private:
    std::optional<Key> key_;
    std::uint64_t build_ = 0;
    std::size_t changes_seen_ = 0;
    std::vector<std::uint32_t> slot_of_;
};

}  // namespace zorncad::canvas
