#pragma once
// Outlines with arcs, flattened for a band of zooms and kept by document
// position: a repaint anywhere in the band (a pan, a wheel notch within it,
// a change of colour, cut side or selection) strokes the kept points instead
// of flattening the arcs again.
//
// Outlines are flattened by workers in batches of their own and handed in on
// the GUI thread; painting threads then only read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geom/core/segments.h"
#include "zorncad/canvas/kept_by_position.h"

namespace zorncad::canvas {

class FlattenedArcs {
public:
    // Zooms (device pixels per inch) within a factor of √2 share a band.
    static int band_of(double device_scale);
    // The largest distance (inches) between an arc and its chords for a
    // band: `tol_px` device pixels at the band's largest zoom.
    static double tolerance_of(int band, double tol_px);

    // Brings what is kept to the band and to the drawing as `index` holds it
    // (`build` counting its builds; see KeptByPosition).
    void sync(int band, std::uint64_t build, const EntityIndex& index);

    // What a worker flattened, by document position: each outline is
    // `count` points from `offset` in `points`; `plain` lists the positions
    // looked at that keep nothing (no arcs worth keeping).
    struct Batch {
        struct Entry {
            std::size_t position = 0;
            std::size_t offset = 0;
            std::size_t count = 0;
            bool closed = false;
        };
        std::vector<geom::Pt> points;
        std::vector<Entry> entries;
        std::vector<std::size_t> plain;
    };
    void add(std::vector<Batch>&& batches);
    // Workers keep no more outlines once this many bytes are kept.
    static constexpr std::size_t MAX_BYTES = std::size_t(32) << 20;
    std::size_t bytes() const { return bytes_; }

    // One path of straight segments through the points (the last joins the
    // first when closed).
    struct Outline {
        const geom::Pt* points = nullptr;
        std::size_t count = 0;
        bool closed = false;
    };
    // Whether position i has been looked at: it keeps an outline or nothing.
    bool known(std::size_t i) const { return slots_.at(i) != Slots::NONE; }
    // The kept outline of position i, if any.
    std::optional<Outline> outline(std::size_t i) const;

private:
    using Slots = KeptByPosition<int>;
    static constexpr std::uint32_t PLAIN = Slots::NONE - 1;
    Slots slots_;  // into outlines_, or PLAIN
    std::vector<Outline> outlines_;
    std::vector<std::vector<geom::Pt>> pools_;  // the batches' points, each kept whole
    std::size_t bytes_ = 0;
};

}  // namespace zorncad::canvas
