#pragma once
// The drawing's level of detail at the current zoom: for each entity a few
// pixels across, the coverage of its plain stroke, kept by document position.
// A repaint at the same zoom (a colour, a cut side or the selection changed,
// a pan by whole pixels) lays the kept coverage on in the entity's colour of
// the moment instead of flattening and stroking its outline again; at a
// drawing's fit view that is most of its entities.
//
// Coverage is made by workers in batches of their own and handed in on the
// GUI thread; painting threads then only read.
#include <QPoint>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zorncad/canvas/kept_by_position.h"

namespace zorncad::canvas {

class CoverageCache {
public:
    // What kept coverage depends on: the zoom, the pixel ratio, and where the
    // origin falls within a device pixel (a pan by whole pixels keeps it).
    struct View {
        double scale = 0.0;
        double dpr = 0.0;
        double fx = 0.0;
        double fy = 0.0;
        friend bool operator==(const View&, const View&) = default;
    };
    // The view (ox, oy in pixels) as the cache keys it, and the device pixel
    // that its kept positions count from.
    static View view_of(double scale, double ox, double oy, double dpr);
    static QPoint anchor_of(double ox, double oy, double dpr);

    // What a worker made: coverage of 0..255 per pixel (255 all), by
    // document position; each mask is `w` by `h` pixels from `offset` in
    // `pixels`, its pixel (0, 0) at device pixel `at` counted from the anchor.
    struct Batch {
        struct Entry {
            std::size_t position = 0;
            std::size_t offset = 0;
            QPoint at;
            int w = 0;
            int h = 0;
            float pen = 0.0f;        // the pen width (pixels) it was made for
            std::string_view layer;  // the entity's (or an equal one's), which outlives the batch
        };
        std::vector<uchar> pixels;
        std::vector<Entry> entries;
    };

    // Brings the cache to the drawing as `index` holds it (`build` counting
    // its builds) at `view`: everything goes when the view or the build
    // changed, and the positions changed since are dropped.
    void sync(const View& view, std::uint64_t build, const EntityIndex& index);
    // Keeps the masks of the batches.
    void add(std::vector<Batch>&& batches);
    // Workers make no more masks once the cache holds this many bytes of them.
    static constexpr std::size_t MAX_BYTES = std::size_t(48) << 20;

    // A kept mask, by document position, as painters read it.
    struct Kept {
        const uchar* cover = nullptr;  // null: nothing kept
        QPoint at;                     // from the anchor
        std::uint16_t w = 0;
        std::uint16_t h = 0;
        std::uint16_t layer = 0;  // into layers()
        float pen = 0.0f;
    };
    const Kept& kept(std::size_t i) const { return has(i) ? kept_[slots_.at(i)] : NONE; }
    bool has(std::size_t i) const { return slots_.at(i) != Slots::NONE; }
    // Asks the processor ahead of time for what laying on position i's mask
    // reads: its description (`stage` 0), then its pixels (1), which are
    // found through the description. Painters run through the masks of a
    // band in an order no prefetcher foresees, and wait on memory otherwise.
    void prefetch(std::size_t i, int stage) const {
        const std::uint32_t slot = slots_.at(i);
        if (slot == Slots::NONE) return;
        if (stage == 0) __builtin_prefetch(&kept_[slot]);
        else __builtin_prefetch(kept_[slot].cover);
    }
    // The layer names the kept masks refer to.
    const std::vector<std::string>& layers() const { return layer_names_; }
    std::size_t bytes() const { return bytes_; }
    // Changes whenever what is kept does: masks added, dropped or all gone.
    std::uint64_t generation() const { return generation_; }

private:
    static const Kept NONE;
    void clear();
    // The layer's number in layers(), given it on first sight; nothing once
    // there are more layers than a mask can name.
    std::optional<std::uint16_t> layer_id(std::string_view layer);

    using Slots = KeptByPosition<View>;
    Slots slots_;  // where each position's mask is described in kept_
    std::vector<Kept> kept_;
    std::vector<std::vector<uchar>> pools_;  // the batches' pixels, each kept whole
    std::size_t bytes_ = 0;
    std::uint64_t generation_ = 0;
    std::size_t changes_seen_ = 0;  // of the index, when last synced
    std::vector<std::string> layer_names_;
    std::unordered_map<std::string, std::uint16_t> layer_ids_;
};

}  // namespace zorncad::canvas
