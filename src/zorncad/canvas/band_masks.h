#pragma once
// The kept coverage that one band of a whole repaint laid on, in the order
// it laid it: each mask cut to the band's rows, each of its rows only where
// it has coverage, all in one run of memory; among them the dots it drew for
// entities under a pixel. A band painted again while the kept coverage
// stays as it was (a layer's colour, a cut side or the selection changed)
// reads it straight through, instead of finding each entity's mask in the
// cache, where one band's masks lie among all the others', or reading a dot's
// entity. The record is made at the second paint of the same coverage: a
// view painted once (a turn of the wheel passing through) is not worth it.
#include <QPoint>
#include <QRect>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "zorncad/canvas/coverage_cache.h"

namespace zorncad::canvas {

class BandMasks {
public:
    // What the masks were cut for: the kept coverage as it stood, where its
    // positions count from, and the band (device pixels of the whole picture).
    struct Key {
        std::uint64_t generation = 0;
        QPoint anchor;
        QRect band;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // One entity's mask: from `offset` in the rows, `rows` rows from device
    // pixel `at` of the whole picture down, each row a byte for how far its
    // coverage begins right of `at`, one for how many pixels it covers, then
    // their coverage (0..255, 255 all). Or, with `rows` DOT, an entity drawn
    // as a dot under a pixel, which keeps no coverage: its place comes from
    // its box, so it is laid on without reading the entity.
    struct Mask {
        std::uint32_t position = 0;
        std::uint32_t offset = 0;
        QPoint at;
        std::uint16_t rows = 0;
        std::uint16_t layer = 0;  // as kept in the cache
        float pen = 0.0f;         // as kept in the cache
    };
    static constexpr std::uint16_t DOT = 0xffff;

    // Before the band is painted for `key`: its record is read when it was
    // made for `key`, else made when the band was painted for `key` before.
    void prepare(const Key& key);
    bool reading() const { return mode_ == Mode::Reading; }
    bool recording() const { return mode_ == Mode::Recording; }
    // Records the kept mask of `position` (its `at` counted from the key's
    // anchor) as the band shows it. Positions come ascending.
    void add(std::size_t position, const CoverageCache::Kept& kept);
    // Records a dot drawn plainly, on the cache's layer `layer` with a pen
    // `pen` wide.
    void add_dot(std::size_t position, std::uint16_t layer, float pen);
    // The band was painted whole: a record being made is complete.
    void finish();

    const std::vector<Mask>& masks() const { return masks_; }
    const uchar* rows_of(const Mask& mask) const { return bytes_.data() + mask.offset; }

private:
    enum class Mode { Painting, Recording, Reading };
    std::optional<Key> key_;      // set once recorded whole
    std::optional<Key> painted_;  // what the band was last painted for
    Mode mode_ = Mode::Painting;
    std::vector<Mask> masks_;
    std::vector<uchar> bytes_;
};

}  // namespace zorncad::canvas
