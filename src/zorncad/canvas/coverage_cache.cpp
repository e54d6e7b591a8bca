#include "zorncad/canvas/coverage_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>


namespace zorncad::canvas {
namespace {

// Where the origin falls within a device pixel is kept to this fraction:
// finer differences move nothing that can be seen.
constexpr double FRACTION_STEP = 1e-6;

double fraction(double v) {
    const double f = v - std::floor(v);
    return std::round(f / FRACTION_STEP) * FRACTION_STEP;
}

}  // namespace

const CoverageCache::Kept CoverageCache::NONE{};

CoverageCache::View CoverageCache::view_of(double scale, double ox, double oy, double dpr) {
    return {scale, dpr, fraction(ox * dpr), fraction(oy * dpr)};
}

QPoint CoverageCache::anchor_of(double ox, double oy, double dpr) {
    return {static_cast<int>(std::floor(ox * dpr)), static_cast<int>(std::floor(oy * dpr))};
}

void CoverageCache::clear() {
    ++generation_;
    std::vector<Kept>().swap(kept_);
    std::vector<std::vector<uchar>>().swap(pools_);
    bytes_ = 0;
    layer_names_.clear();
    layer_ids_.clear();
}

void CoverageCache::sync(const View& view, std::uint64_t build, const EntityIndex& index) {
    if (slots_.sync(view, build, index)) clear();
    else if (index.changes().size() != changes_seen_) ++generation_;  // the positions changed are dropped
    changes_seen_ = index.changes().size();
}

void CoverageCache::add(std::vector<Batch>&& batches) {
    std::size_t entries = kept_.size(), positions = 0;
    for (const Batch& batch : batches) {
        entries += batch.entries.size();
        for (const Batch::Entry& entry : batch.entries) positions = std::max(positions, entry.position + 1);
    }
    // Room for a quarter more: a few made after an edit do not copy them all.
    if (entries > kept_.capacity()) kept_.reserve(entries + entries / 4);
    slots_.reserve_positions(positions);
    // Entries come in long runs on one layer: its id is looked up once a run.
    std::string_view last_layer;
    std::optional<std::uint16_t> last_id;
    bool looked_up = false;
    for (Batch& batch : batches) {
        if (batch.entries.empty()) continue;
        ++generation_;
        bytes_ += batch.pixels.size();
        pools_.push_back(std::move(batch.pixels));
        const uchar* pixels = pools_.back().data();
        for (const Batch::Entry& entry : batch.entries) {
            const bool same_view = entry.layer.data() == last_layer.data() && entry.layer.size() == last_layer.size();
            if (!looked_up || (!same_view && entry.layer != last_layer)) {
                last_id = layer_id(entry.layer);
                last_layer = entry.layer;
                looked_up = true;
            }
            if (!last_id) continue;  // more layers than a mask can name: the entity is stroked each time
            if (kept_.size() >= Slots::NONE) return;
            slots_.set(entry.position, static_cast<std::uint32_t>(kept_.size()));
            kept_.push_back(Kept{pixels + entry.offset, entry.at, static_cast<std::uint16_t>(entry.w),
                                 static_cast<std::uint16_t>(entry.h), *last_id, entry.pen});
        }
    }
}

std::optional<std::uint16_t> CoverageCache::layer_id(std::string_view layer) {
    auto [named, added] = layer_ids_.try_emplace(std::string(layer), std::uint16_t(layer_names_.size()));
    if (added) {
        if (layer_names_.size() > std::numeric_limits<std::uint16_t>::max()) {
            layer_ids_.erase(named);
            return std::nullopt;
        }
        layer_names_.emplace_back(layer);
    }
    return named->second;
}

}  // namespace zorncad::canvas
