// The pictures the paint pass keeps between repaints: the previews and the
// drawing layer, and how each is brought up to date.
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "zorncad/canvas/band_masks.h"
#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/cut_side_table.h"
#include "zorncad/canvas/device_paths.h"
#include "zorncad/canvas/layer_job.h"
#include "zorncad/canvas/layer_painter.h"
#include "zorncad/canvas/paint_progress.h"
#include "zorncad/canvas/small_strokes.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/core/paths.h"

namespace zorncad::canvas {
namespace {

// A change of look of more entities than this, or over more pieces of
// outline, repaints the whole layer.
constexpr std::size_t PARTIAL_ENTITY_LIMIT = 64;
constexpr std::size_t PARTIAL_PIECE_LIMIT = 2000;
// An entity's outline is covered by boxes at most this big, pixels.
constexpr double REGION_PIECE_PX = 48.0;
// A repaint of more than this share of the layer paints all of it.
constexpr double PARTIAL_AREA_LIMIT = 0.5;
// How far, in pixels, strokes may reach beyond an entity's box (the widest
// pen, its square cap and the antialiased edge).
constexpr double STROKE_REACH_PX = 6.0;
// Strokes are kept this far beyond the widget's edges, pixels.
constexpr double KEEP_MARGIN_PX = 16.0;
// The entities to paint are shared out among the bands in runs of this many.
constexpr std::size_t SPLIT_RUN = 32768;

geom::Box grown(const geom::Box& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

bool integral(qreal dpr) { return dpr == std::floor(dpr); }

}  // namespace

std::string Canvas::layers_signature() const {
    std::string text;
    for (const auto& [name, layer] : doc.layers)
        text += name + '\n' + layer.color + (layer.visible ? '1' : '0') + (layer.exported ? '1' : '0') + '\n';
    return text;
}

const QImage* Canvas::preview_layer(qreal dpr, const std::string& layers) {
    if (!fill_preview && !kerf_preview) {
        previews_ = QImage();
        previews_key_.reset();
        return nullptr;
    }
    const auto key_now = [&] {
        return std::make_pair(
            std::vector<double>{scale, ox, oy, double(width()), double(height()), dpr, kerf_w, cut_kerf, double(doc_version_),
                                double(fill_preview), double(kerf_preview), double(fill_cache.has_value()),
                                double(kerf_cache.has_value()), double(side_cache.has_value())},
            layers);
    };
    if (previews_key_ && *previews_key_ == key_now() && !previews_.isNull()) return &previews_;
    previews_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    previews_.setDevicePixelRatio(dpr);
    previews_.fill(Qt::transparent);
    {
        QPainter qp(&previews_);
        qp.setRenderHint(QPainter::Antialiasing, true);
        qp.setTransform(world_transform(), true);
        if (fill_preview) paint_fill_preview(qp);
        if (kerf_preview) paint_kerf_preview(qp);
    }
    // Building the previews filled their caches: the key records them as present.
    previews_key_ = key_now();
    return &previews_;
}

LayerState Canvas::layer_state(qreal dpr, const std::string& layers) const {
    LayerState state;
    state.frame = {scale, double(width()), double(height()), dpr};
    state.ox = ox;
    state.oy = oy;
    const EntityIndex& idx = index();
    state.index_build = index_builds_;
    state.index_changes = idx.changes().size();
    state.layers = layers;
    state.cut_colours = show_cut_colors;
    if (show_cut_colors) state.sides = side_table_;
    for (const auto& [side, colour] : cut_colors) state.colours.push_back(colour.rgba());
    state.sel = selected_positions();
    state.hover = hover;
    return state;
}

const QImage& Canvas::drawing_layer(const geom::Box& vis, qreal dpr, const std::string& layers) {
    // The cut sides first: computing them is part of what the state records.
    const CutSideTable* sides = show_cut_colors ? side_table() : nullptr;
    LayerState state = layer_state(dpr, layers);
    if (layer_job_) {
        // A change of hover or selection meanwhile is painted over the new
        // picture once it lands. Any other change (the view, the looks, the
        // cut sides) makes that picture stale: the window waits for nothing,
        // and the picture of the moment is painted instead. (An edit of the
        // drawing waits for the worker before it is made.)
        LayerState looks_aside = state;
        looks_aside.sel = layer_job_->state.sel;
        looks_aside.hover = layer_job_->state.hover;
        if (layer_job_->state == looks_aside) return shown_so_far(*layer_job_);
        if (!layer_job_->done.isFinished()) {
            restart_layer_job({vis, dpr, scale, ox, oy, keep_box()}, sides, std::move(state));
            return layer_job_->shown;
        }
        finish_painting();
    }
    if (layer_state_ && *layer_state_ == state) return layer_;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    std::optional<QRegion> region;
    if (layer_state_ && layer_.size() == pixels) region = layer_change(*layer_state_, state, dpr);
    const LayerFrame frame{vis, dpr, scale, ox, oy, keep_box()};
    if (!region && repaint_in_background()) {
        QImage shown = stand_in(state);
        start_layer_job(frame, sides, std::move(state), std::move(shown));
        return layer_job_->shown;
    }
    layer_state_.reset();
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(dpr);
    if (region) {
        repaint_region(vis, dpr, sides, *region);
    } else {
        LayerPainter painter(*this, doc.entities, sides, vis, dpr);
        sync_details(frame, index_builds_, index());
        layer_.fill(Qt::transparent);
        paint_whole_layer(layer_, painter, index(), frame);
    }
    layer_state_ = std::move(state);
    return layer_;
}

std::optional<QRegion> Canvas::layer_change(const LayerState& before, const LayerState& after, qreal dpr) {
    if (!same_drawing(before, after) || !integral(dpr)) return std::nullopt;
    const QRect all(0, 0, width(), height());
    if (before.ox != after.ox || before.oy != after.oy) {
        // A pan: the picture moves with the view, and only the strip it uncovers is new.
        if (before.sel != after.sel || before.hover != after.hover || before.index_changes != after.index_changes ||
            before.sides != after.sides)
            return std::nullopt;
        const std::optional<QPoint> shift = whole_pixel_shift(before, after, dpr);
        if (!shift) return std::nullopt;
        shift_image(layer_, *shift);
        const QRect moved = all.translated(*shift / dpr);
        return QRegion(all).subtracted(QRegion(moved));
    }
    // A change of hover, selection, a few entities or their cut sides: only
    // where the entities concerned lie, before and after.
    std::vector<geom::EntityPtr> changed;
    for (const geom::EntityPtr& h : {before.hover, after.hover})
        if (h && before.hover != after.hover) changed.push_back(h);
    const EntityIndex& idx = index();
    const std::vector<EntityIndex::Change>& edits = idx.changes();
    if (after.index_changes < before.index_changes || after.index_changes - before.index_changes > PARTIAL_ENTITY_LIMIT)
        return std::nullopt;
    for (std::size_t k = before.index_changes; k < after.index_changes; ++k)
        for (const geom::EntityPtr& e : {edits[k].before, edits[k].after})
            if (e) changed.push_back(e);
    if (before.sides != after.sides) {
        if (!before.sides || !after.sides) return std::nullopt;
        const auto sides = before.sides->differences(*after.sides, PARTIAL_ENTITY_LIMIT);
        if (!sides) return std::nullopt;
        for (std::size_t i : *sides)
            if (i < doc.entities.size() && doc.entities[i]) changed.push_back(doc.entities[i]);
    }
    const std::optional<std::vector<std::size_t>> chosen = selection_changes(before, after, PARTIAL_ENTITY_LIMIT);
    if (!chosen) return std::nullopt;
    for (std::size_t i : *chosen)
        if (i < doc.entities.size() && doc.entities[i]) changed.push_back(doc.entities[i]);
    if (changed.size() > PARTIAL_ENTITY_LIMIT) return std::nullopt;
    QRegion region;
    std::size_t pieces = 0;
    for (const geom::EntityPtr& e : changed) {
        try {
            pieces += add_stroke_region(*e, region);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (pieces > PARTIAL_PIECE_LIMIT) return std::nullopt;
    }
    region &= all;
    double area = 0.0;
    for (const QRect& r : region) area += double(r.width()) * r.height();
    if (area > PARTIAL_AREA_LIMIT * all.width() * all.height()) return std::nullopt;
    return region;
}

std::size_t Canvas::add_stroke_region(const geom::Entity& e, QRegion& region) const {
    std::vector<geom::Path> paths = e.paths();
    if (const auto* mark = geom::is_drill(e) ? e.as<geom::Circle>() : nullptr)
        for (geom::Path& arm : drill_cross(mark->c, mark->r, scale)) paths.push_back(std::move(arm));
    Polylines lines;
    DeviceFlattener flattener({scale, ox, oy}, keep_box(), FLATTEN_TOL_PX);
    for (const geom::Path& p : paths) flattener.add(p, lines);
    // Boxes of runs of the outline no more than REGION_PIECE_PX across, so
    // that a long thin outline covers little of the picture; consecutive
    // boxes share a point, so every segment lies in one of them.
    std::size_t pieces = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box being grown
    const auto start = [&](QPointF a) {
        x0 = x1 = a.x();
        y0 = y1 = a.y();
    };
    const auto add_box = [&] {
        const double r = STROKE_REACH_PX;
        region += QRectF(QPointF(x0 - r, y0 - r), QPointF(x1 + r, y1 + r)).toAlignedRect();
        ++pieces;
    };
    for (int k = 0; k < lines.count(); ++k) {
        const QPointF* p = lines.begin_of(k);
        start(p[0]);
        QPointF last = p[0];
        for (int j = 1; j < lines.size_of(k); ++j) {
            const QPointF d = p[j] - p[j - 1];
            const double span = std::max(std::fabs(d.x()), std::fabs(d.y()));
            const int steps = std::max(1, static_cast<int>(std::ceil(span / REGION_PIECE_PX)));
            for (int s = 1; s <= steps; ++s) {
                const QPointF q = p[j - 1] + d * (double(s) / steps);
                if (std::max(x1, q.x()) - std::min(x0, q.x()) > REGION_PIECE_PX ||
                    std::max(y1, q.y()) - std::min(y0, q.y()) > REGION_PIECE_PX) {
                    add_box();
                    start(last);
                }
                x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
                y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
                last = q;
            }
        }
        add_box();
    }
    return pieces;
}

void Canvas::sync_details(const LayerFrame& frame, std::uint64_t build, const EntityIndex& idx) {
    if (!bands_) bands_ = std::make_unique<BandPainter>();
    coverage_.sync(CoverageCache::view_of(frame.scale, frame.ox, frame.oy, frame.dpr), build, idx);
    flattened_arcs_.sync(FlattenedArcs::band_of(frame.scale * frame.dpr), build, idx);
}

void Canvas::repaint_region(const geom::Box& vis, qreal dpr, const CutSideTable* sides, const QRegion& region) {
    if (region.isEmpty()) return;
    LayerPainter painter(*this, doc.entities, sides, vis, dpr);
    const QRectF keep = keep_box();
    sync_details({vis, dpr, scale, ox, oy, keep}, index_builds_, index());
    const auto world_of = [this](const QRectF& r) {
        const Pt a = s2w(r.topLeft()), b = s2w(r.bottomRight());
        return geom::Box{a.x, b.y, b.x, a.y};
    };
    QPainter qp(&layer_);
    qp.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) qp.fillRect(r, Qt::transparent);
    qp.setCompositionMode(QPainter::CompositionMode_SourceOver);
    qp.setClipRegion(region);
    qp.setRenderHint(QPainter::Antialiasing, true);
    std::vector<std::size_t> positions;
    for (const QRect& r : region) {
        const std::vector<std::size_t> found = layer_entities_in(index(), world_of(r), scale);
        positions.insert(positions.end(), found.begin(), found.end());
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    painter.keep_details(positions, coverage_, flattened_arcs_, keep, *bands_);
    std::vector<QRect> clips;
    for (const QRect& r : region)
        clips.push_back(QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect());
    SmallStrokes small_strokes(layer_, QPoint(0, 0), dpr, std::move(clips));
    painter.paint(qp, small_strokes, positions, keep);
}

void Canvas::paint_whole_layer(QImage& image, LayerPainter& painter, const EntityIndex& idx, const LayerFrame& frame,
                               PaintProgress* progress) {
    const std::atomic<bool>* stop = progress != nullptr ? &progress->stop_flag() : nullptr;
    const std::vector<std::size_t> shown = layer_entities_in(idx, frame.vis, frame.scale);
    painter.keep_details(shown, coverage_, flattened_arcs_, frame.keep, *bands_, stop);
    if (progress != nullptr && progress->stopped()) return;
    const int count = bands_->bands_for(image.height());
    const std::vector<std::vector<std::size_t>> by_band = split_by_band(shown, count, image.height(), idx, frame);
    band_masks_.resize(static_cast<std::size_t>(count));
    const QPoint anchor = CoverageCache::anchor_of(frame.ox, frame.oy, frame.dpr);
    bands_->paint(
        image, count,
        [&](QImage& rows, QPoint origin, int band) {
            {
                QPainter qp(&rows);
                qp.translate(-QPointF(origin) / frame.dpr);
                qp.setRenderHint(QPainter::Antialiasing, true);
                const QRect band_pixels(origin, rows.size());
                SmallStrokes small_strokes(rows, origin, frame.dpr, {band_pixels});
                BandMasks& masks = band_masks_[static_cast<std::size_t>(band)];
                const BandMasks::Key key{coverage_.generation(), anchor, band_pixels};
                masks.prepare(key);
                painter.paint(qp, small_strokes, by_band[static_cast<std::size_t>(band)], frame.keep, stop, &masks);
                if (stop == nullptr || !stop->load(std::memory_order_relaxed)) masks.finish();
            }
            if (progress != nullptr && !progress->stopped()) progress->finished(origin.y(), origin.y() + rows.height());
        },
        stop);
}

std::vector<std::vector<std::size_t>> Canvas::split_by_band(const std::vector<std::size_t>& shown, int count,
                                                           int height, const EntityIndex& idx,
                                                           const LayerFrame& frame) {
    // Each entity goes to every band its strokes may reach: its box grown by
    // the reach of a stroke, and a drill mark's by its cross. A big drawing is
    // split in runs on the painting threads, the runs then joined in order.
    const int band_rows = BandPainter::rows_of(height, count, 0).second;
    const double scale = frame.scale, oy = frame.oy, dpr = frame.dpr;
    const std::vector<std::size_t>& drills = idx.drills();
    const std::size_t runs = (shown.size() + SPLIT_RUN - 1) / SPLIT_RUN;
    std::vector<std::vector<std::vector<std::size_t>>> by_run(runs);
    bands_->run(static_cast<int>(runs), [&](int k) {
        std::vector<std::vector<std::size_t>>& by_band = by_run[static_cast<std::size_t>(k)];
        by_band.resize(static_cast<std::size_t>(count));
        const auto first = shown.begin() + static_cast<std::ptrdiff_t>(std::size_t(k) * SPLIT_RUN);
        const auto last = shown.begin() + static_cast<std::ptrdiff_t>(std::min(shown.size(), std::size_t(k + 1) * SPLIT_RUN));
        auto drill = first == last ? drills.end() : std::lower_bound(drills.begin(), drills.end(), *first);
        for (auto at = first; at != last; ++at) {
            const std::size_t i = *at;
            const geom::Box& b = idx.box(i);
            double grow = STROKE_REACH_PX / scale;
            while (drill != drills.end() && *drill < i) ++drill;
            if (drill != drills.end() && *drill == i) grow += drill_cross_half((b.x1 - b.x0) / 2, scale) - (b.x1 - b.x0) / 2;
            const double top = (oy - (b.y1 + grow) * scale) * dpr, bottom = (oy - (b.y0 - grow) * scale) * dpr;
            int first_band = 0, last_band = count - 1;  // an unbounded box reaches every band
            if (std::isfinite(top) && std::isfinite(bottom)) {
                if (bottom < 0 || top >= height) continue;
                first_band = std::clamp(static_cast<int>(std::floor(top)) / band_rows, 0, count - 1);
                last_band = std::clamp(static_cast<int>(std::floor(std::min<double>(bottom, height - 1))) / band_rows, 0,
                                       count - 1);
            }
            for (int band = first_band; band <= last_band; ++band) by_band[static_cast<std::size_t>(band)].push_back(i);
        }
    });
    if (runs == 1) return std::move(by_run.front());
    std::vector<std::vector<std::size_t>> by_band(static_cast<std::size_t>(count));
    bands_->run(count, [&](int band) {
        std::vector<std::size_t>& joined = by_band[static_cast<std::size_t>(band)];
        std::size_t total = 0;
        for (const auto& run : by_run) total += run[static_cast<std::size_t>(band)].size();
        joined.reserve(total);
        for (const auto& run : by_run)
            joined.insert(joined.end(), run[static_cast<std::size_t>(band)].begin(), run[static_cast<std::size_t>(band)].end());
    });
    return by_band;
}

std::vector<std::size_t> Canvas::layer_entities_in(const EntityIndex& idx, const geom::Box& area, double scale) {
    const double reach = STROKE_REACH_PX / scale;
    std::vector<std::size_t> found = idx.near(grown(area, reach));
    // A drill mark's cross reaches beyond its circle, the more the larger it is.
    std::vector<std::size_t> crosses;
    const double overhang = drill_cross_half(idx.largest_drill_radius(), scale) + reach;
    for (std::size_t i : idx.drills_near(grown(area, overhang))) {
        const geom::Box& box = idx.box(i);
        const double r = (box.x1 - box.x0) / 2;
        if (geom::bbox_overlap(box, area, drill_cross_half(r, scale) - r + reach)) crosses.push_back(i);
    }
    if (crosses.empty()) return found;
    std::vector<std::size_t> merged;
    std::merge(found.begin(), found.end(), crosses.begin(), crosses.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return merged;
}

QRectF Canvas::keep_box() const {
    return QRectF(rect()).adjusted(-KEEP_MARGIN_PX, -KEEP_MARGIN_PX, KEEP_MARGIN_PX, KEEP_MARGIN_PX);
}

}  // namespace zorncad::canvas
