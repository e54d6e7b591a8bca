/*
 * Maps each document position through a slot to an outline, whose points lie in buffers owned by
 * pools_. sync() goes before add(), since a new band or build drops everything kept.
 */
#include "zorncad/canvas/flattened_arcs.h"

#include <algorithm>
#include <cmath>

namespace zorncad::canvas {

// Scale 1.5 gives floor(1.17) = 1; without the floor, 0.9 would cast to 0 instead of -1.
int FlattenedArcs::band_of(double device_scale) { return static_cast<int>(std::floor(2 * std::log2(device_scale))); }

double FlattenedArcs::tolerance_of(int band, double tol_px) { return tol_px / std::exp2((band + 1) / 2.0); }

void FlattenedArcs::sync(int band, std::uint64_t build, const EntityIndex& index) {
    // After an edit only slots are cleared; the old outlines stay, still counted in bytes_, until
    // everything goes.
    if (!slots_.sync(band, build, index)) return;
    std::vector<Outline>().swap(outlines_);
    std::vector<std::vector<geom::Pt>>().swap(pools_);
    bytes_ = 0;
}

void FlattenedArcs::add(std::vector<Batch>&& batches) {
    std::size_t entries = outlines_.size(), positions = 0;
    for (const Batch& batch : batches) {
        entries += batch.entries.size();
        for (const Batch::Entry& entry : batch.entries) positions = std::max(positions, entry.position + 1);
        for (std::size_t i : batch.plain) positions = std::max(positions, i + 1);
    }
    // Room for a quarter more: a few made after an edit do not copy them all.
    if (entries > outlines_.capacity()) outlines_.reserve(entries + entries / 4);
    slots_.reserve_positions(positions);
    for (Batch& batch : batches) {
        for (std::size_t i : batch.plain) slots_.set(i, PLAIN);
        if (batch.entries.empty()) continue;
        batch.points.shrink_to_fit();
        bytes_ += batch.points.size() * sizeof(geom::Pt);
        pools_.push_back(std::move(batch.points));
        // Growing pools_ moves its vectors but not their heap buffers, so these pointers last;
        // shrinking comes earlier because it may reallocate.
        const geom::Pt* points = pools_.back().data();
        for (const Batch::Entry& entry : batch.entries) {
            // Indexes from PLAIN up would read as markers.
            if (outlines_.size() >= PLAIN) return;
            slots_.set(entry.position, static_cast<std::uint32_t>(outlines_.size()));
            outlines_.push_back(Outline{points + entry.offset, entry.count, entry.closed});
        }
    }
}

std::optional<FlattenedArcs::Outline> FlattenedArcs::outline(std::size_t i) const {
    const std::uint32_t slot = slots_.at(i);
    // known() tells these two cases apart.
    if (slot == Slots::NONE || slot == PLAIN) return std::nullopt;
    return outlines_[slot];
}

}  // namespace zorncad::canvas
