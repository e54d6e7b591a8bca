// What the drawing layer keeps of its entities between repaints: the
// coverage of those drawn plainly at a few pixels across, laid on in their
// colour of the moment, and the outlines with arcs flattened for the band of
// zooms.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <variant>

#include "geom/core/paths.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "zorncad/canvas/band_painter.h"
#include "zorncad/canvas/layer_painter.h"
#include "zorncad/canvas/small_strokes.h"
#include "zorncad/canvas/stroke_coverage.h"

namespace zorncad::canvas {
namespace {

// Positions one worker looks at in one go.
constexpr std::size_t CHUNK = 2048;
// A stroke reaches this far beyond its entity's box, pixels: the widest
// plain pen, its square cap and the antialiased edge.
constexpr double SIDE_REACH_PX = 3.6;
// Outlines of these sizes (device pixels at the band's largest zoom) keep
// their arcs flattened; a smaller one takes few chords, a larger one is
// flattened where it shows.
constexpr double MIN_FLAT_PX = 64, MAX_FLAT_PX = 4096;
// Coverage is kept for entities under this size (device pixels): the many
// that a drawing's fit view shows a few pixels across, each kept in a few
// dozen bytes. Larger ones are stroked each time.
constexpr double MASK_PX = 12.0;
// About what the kept coverage of an entity at a fit view takes, bytes.
constexpr std::size_t MASK_BYTES_EACH = 64;

// The kinds of one path whose stroke is one colour (Text has many paths, a
// dimension or an underlay more than a stroke).
bool one_path_kind(const geom::Entity& e) {
    const std::type_info& kind = typeid(e);
    return kind == typeid(geom::Line) || kind == typeid(geom::Poly) || kind == typeid(geom::Circle) ||
           kind == typeid(geom::Arc);
}

// The smallest box of the w by h mask holding all its coverage.
QRect covered_part(const uchar* cover, int w, int h) {
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cover[y * w + x] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

bool LayerPainter::may_keep(std::size_t i, const QRectF& keep) const {
    if ((i < selected_->size() && (*selected_)[i]) || (hover_ != nullptr && i == hover_at_)) return false;
    // Drawn on the line until its side arrives, and then with a side's pen:
    // coverage kept now would be made again at once.
    if (sides_coming_ && sides_->first(i) == CutSide::None) return false;
    const geom::Box& b = index_.box(i);
    const double size_px = std::max(b.x1 - b.x0, b.y1 - b.y0) * view_.scale * dpr_;
    if (!(size_px >= DOT_PX && size_px < MASK_PX)) return false;
    // Kept coverage must hold the whole stroke: nothing of it clipped away.
    const double reach = SIDE_REACH_PX;
    const QPointF top_left = view_({b.x0, b.y1}), bottom_right = view_({b.x1, b.y0});
    return top_left.x() - reach >= keep.left() && bottom_right.x() + reach <= keep.right() &&
           top_left.y() - reach >= keep.top() && bottom_right.y() + reach <= keep.bottom();
}

const QPen* LayerPainter::keepable_pen(std::size_t i, const geom::Entity& e, const LayerLook& look) const {
    if (!look.visible || !one_path_kind(e) || (look.drill && e.is<geom::Circle>())) return nullptr;
    const CutSide first = sides_ != nullptr ? sides_->first(i) : CutSide::None;
    return first != CutSide::None ? &side_pen(first, false) : &look.pen;
}

void LayerPainter::flatten_arcs(std::size_t i, const geom::Entity& e, FlattenedArcs::Batch& batch) const {
    const auto plain = [&] { batch.plain.push_back(i); };
    const std::type_info& kind = typeid(e);
    if (kind != typeid(geom::Circle) && kind != typeid(geom::Arc) && kind != typeid(geom::Poly)) return plain();
    // Small outlines take few chords, flattened cheaply where they are
    // drawn; past the largest size only what shows is worth flattening,
    // which depends on the view. Judged at the band's largest zoom, so that
    // what is kept depends on the band alone.
    const geom::Box& b = index_.box(i);
    const double size_px = std::max(b.x1 - b.x0, b.y1 - b.y0) * std::exp2((band_ + 1) / 2.0);
    if (!(size_px >= MIN_FLAT_PX && size_px <= MAX_FLAT_PX)) return plain();
    const std::vector<geom::Path> paths = e.paths();
    if (paths.size() != 1 || std::none_of(paths[0].segs.begin(), paths[0].segs.end(), [](const geom::Seg& s) {
            return std::holds_alternative<geom::ArcSeg>(s);
        }))
        return plain();
    // Finer than an outline flattened where it is drawn: the kept chords
    // serve every zoom of the band.
    std::vector<geom::Pt> pts =
        geom::flatten_segs(paths[0].segs, FlattenedArcs::tolerance_of(band_, FLATTEN_TOL_PX / 2));
    if (paths[0].closed && pts.size() > 2 && pts.front() == pts.back()) pts.pop_back();
    batch.entries.push_back({i, batch.points.size(), pts.size(), paths[0].closed});
    batch.points.insert(batch.points.end(), pts.begin(), pts.end());
}

void LayerPainter::make_mask(std::size_t i, const geom::Entity& e, const QPen& pen, DeviceFlattener& flattener,
                             Polylines& lines, CoverageCache::Batch& batch) const {
    lines.clear();
    if (const auto* line = e.as<geom::Line>()) flattener.add_line(line->p0, line->p1, lines);
    else if (const auto* poly = e.as<geom::Poly>()) flattener.add_polyline(poly->pts, poly->bulges, poly->closed, lines);
    else
        for (const geom::Path& p : e.paths()) flattener.add(p, lines);
    if (lines.count() == 0) return;
    // Device pixels counted from the anchor.
    for (QPointF& p : lines.points) p = QPointF(p.x() * dpr_ - anchor_.x(), p.y() * dpr_ - anchor_.y());
    const double half = pen.widthF() * dpr_ / 2;
    const QRect bounds = stroke_bounds(lines.points.data(), static_cast<int>(lines.points.size()), half);
    // Kept only as a painter laying the entity on would cover it, in one mask.
    if (bounds.isEmpty() || bounds.width() > SmallStrokes::MASK_SIDE || bounds.height() > SmallStrokes::MASK_SIDE)
        return;
    const std::size_t offset = batch.pixels.size();
    batch.pixels.resize(offset + std::size_t(bounds.width()) * std::size_t(bounds.height()), 0);
    for (QPointF& p : lines.points) p -= QPointF(bounds.topLeft());
    uchar* cover = batch.pixels.data() + offset;
    for (int k = 0; k < lines.count(); ++k)
        cover_polyline(lines.begin_of(k), lines.size_of(k), lines.closed[k], half, cover, bounds.width(),
                       bounds.height());
    // Only the rows and columns with some coverage are kept.
    const QRect used = covered_part(cover, bounds.width(), bounds.height());
    if (used.isEmpty()) {
        batch.pixels.resize(offset);
        return;
    }
    for (int y = 0; y < used.height(); ++y)
        std::memmove(cover + y * used.width(), cover + (used.top() + y) * bounds.width() + used.left(),
                     std::size_t(used.width()));
    batch.pixels.resize(offset + std::size_t(used.width()) * std::size_t(used.height()));
    // A run of entries on one layer names it through one view, which the
    // cache then tells apart from the next layer without reading the name.
    const bool same_layer = !batch.entries.empty() && batch.entries.back().layer == e.layer;
    batch.entries.push_back({i, offset, bounds.topLeft() + used.topLeft(), used.width(), used.height(),
                             static_cast<float>(pen.widthF()),
                             same_layer ? batch.entries.back().layer : std::string_view(e.layer)});
}

void LayerPainter::keep_some(const std::vector<std::size_t>& positions, std::size_t first, std::size_t last,
                             const CoverageCache& masks, const FlattenedArcs& arcs, const QRectF& keep,
                             CoverageCache::Batch& mask_batch, FlattenedArcs::Batch& arc_batch) const {
    DeviceFlattener flattener(view_, keep, FLATTEN_TOL_PX / dpr_);
    Polylines lines;
    LayerLook missing;
    const std::string* last_layer = nullptr;  // neighbours mostly share a layer
    const LayerLook* look = nullptr;
    // Room for what a chunk at a fit view makes, taken at once: a buffer that
    // size comes straight from the system and goes back there once the
    // batch is handed in, rather than staying behind in this thread's heap.
    mask_batch.pixels.reserve(CHUNK * MASK_BYTES_EACH);
    const std::size_t mask_room = CoverageCache::MAX_BYTES - std::min(masks.bytes(), CoverageCache::MAX_BYTES);
    const std::size_t arc_room = FlattenedArcs::MAX_BYTES - std::min(arcs.bytes(), FlattenedArcs::MAX_BYTES);
    for (std::size_t j = first; j < last; ++j) {
        const std::size_t i = positions[j];
        // What is kept already, or may be kept, is told without reading the entity.
        if (masks.has(i) && masks.kept(i).pen == plain_width(i)) continue;
        const bool maskable = mask_batch.pixels.size() < mask_room && may_keep(i, keep);
        if (!maskable && arcs.known(i)) continue;
        const geom::EntityPtr& e = entities_[i];
        if (!e) continue;
        if (last_layer == nullptr || e->layer != *last_layer) {
            look = &look_of(e->layer, missing);
            last_layer = &e->layer;
        }
        if (!in_view(*e, *look, index_.box(i))) continue;
        try {
            if (const QPen* pen = maskable ? keepable_pen(i, *e, *look) : nullptr) {
                make_mask(i, *e, *pen, flattener, lines, mask_batch);
            } else if (!arcs.known(i) && arc_batch.points.size() * sizeof(geom::Pt) < arc_room) {
                flatten_arcs(i, *e, arc_batch);
            }
        } catch (const std::exception&) {
            // Geometry that fails is not kept; the painter passes over it.
        }
    }
    // Cut to size here, on the worker, rather than when the cache takes it over.
    mask_batch.pixels.shrink_to_fit();
}

void LayerPainter::keep_details(const std::vector<std::size_t>& positions, CoverageCache& masks, FlattenedArcs& arcs,
                                const QRectF& keep, BandPainter& workers, const std::atomic<bool>* stop) {
    anchor_ = CoverageCache::anchor_of(view_.ox, view_.oy, dpr_);
    if (!positions.empty()) {
        const int chunks = static_cast<int>((positions.size() + CHUNK - 1) / CHUNK);
        std::vector<CoverageCache::Batch> mask_batches(static_cast<std::size_t>(chunks));
        std::vector<FlattenedArcs::Batch> arc_batches(static_cast<std::size_t>(chunks));
        workers.run(chunks, [&](int k) {
            const std::size_t first = std::size_t(k) * CHUNK;
            keep_some(positions, first, std::min(first + CHUNK, positions.size()), masks, arcs, keep,
                      mask_batches[std::size_t(k)], arc_batches[std::size_t(k)]);
        }, stop);
        masks.add(std::move(mask_batches));
        arcs.add(std::move(arc_batches));
    }
    masks_ = &masks;
    arcs_ = &arcs;
    mask_looks_.clear();
    missing_looks_.clear();
    missing_looks_.reserve(masks.layers().size());
    for (auto& [name, look] : looks_) look.kept_layer = -1;
    for (const std::string& name : masks.layers()) {
        if (const auto found = looks_.find(name); found != looks_.end()) {
            found->second.kept_layer = static_cast<int>(mask_looks_.size());
            mask_looks_.push_back(&found->second);
            continue;
        }
        missing_looks_.push_back(fallback_);
        missing_looks_.back().drill = geom::is_drill_layer(name);
        mask_looks_.push_back(&missing_looks_.back());
    }
}

float LayerPainter::plain_width(std::size_t i) const {
    const CutSide first = sides_ != nullptr ? sides_->first(i) : CutSide::None;
    return first != CutSide::None ? side_widths_[static_cast<int>(first)] : layer_width_;
}

LayerPainter::KeptLook LayerPainter::kept_look(std::size_t i, std::uint16_t layer, float pen) const {
    const LayerLook& look = *mask_looks_[layer];
    if (!look.visible) return {true, false};  // its layer is hidden: nothing to draw
    if ((i < selected_->size() && (*selected_)[i]) || (hover_ != nullptr && i == hover_at_)) return {};
    if (plain_width(i) != pen) return {};
    const CutSide first = sides_ != nullptr ? sides_->first(i) : CutSide::None;
    return {true, true, first != CutSide::None ? side_colours_[static_cast<int>(first)] : look.colour};
}

bool LayerPainter::lay_kept(std::size_t i, SmallStrokes& small_strokes) const {
    const CoverageCache::Kept& kept = masks_->kept(i);
    const KeptLook now = kept_look(i, kept.layer, kept.pen);
    if (now.shown) {
        small_strokes.set_colour(now.colour);
        small_strokes.mask(kept.cover, kept.w, kept.h, kept.w, anchor_ + kept.at);
    }
    return now.stands;
}

const QPen& LayerPainter::plain_pen(std::size_t i, const LayerLook& look) const {
    const CutSide first = sides_ != nullptr ? sides_->first(i) : CutSide::None;
    return first != CutSide::None ? side_pen(first, false) : look.pen;
}

bool LayerPainter::lay_recorded(const BandMasks& band, const BandMasks::Mask& mask, const DeviceFlattener& flattener,
                                SmallStrokes& small_strokes) const {
    const KeptLook now = kept_look(mask.position, mask.layer, mask.pen);
    if (mask.rows == BandMasks::DOT) {
        // Drawn as painting the entity draws it, its place worked out anew.
        if (now.shown && geom::bbox_overlap(index_.box(mask.position), cull_box_, 0.0)) {
            const QPointF centre = dot_at(mask.position);
            if (flattener.keeps(centre)) {
                small_strokes.set_pen(plain_pen(mask.position, *mask_looks_[mask.layer]));
                small_strokes.point(centre);
            }
        }
        return now.stands;
    }
    if (now.shown) {
        small_strokes.set_colour(now.colour);
        small_strokes.band_mask(band.rows_of(mask), mask.rows, mask.at);
    }
    return now.stands;
}

}  // namespace zorncad::canvas
