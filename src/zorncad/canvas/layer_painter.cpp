#include "zorncad/canvas/layer_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "zorncad/canvas/canvas.h"
#include "zorncad/canvas/dashes.h"
#include "zorncad/canvas/repeated_strokes.h"
#include "zorncad/canvas/small_strokes.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/core/paths.h"

namespace zorncad::canvas {
namespace {

// Culling margin around the view, pixels.
constexpr double CULL_PAD_PX = 4.0;
// Pen widths in pixels.
constexpr double LAYER_W = 1.4, SEL_LAYER_W = 3.2, SEL_DASH_W = 1.3, SIDE_W = 1.6, SIDE_SEL_W = 3.4, HOVER_W = 2.0;
// Drill marks: circle, cross and centre dot.
const QColor SELECTED_DRILL{255, 255, 255, 235};
constexpr double DRILL_CROSS_FACTOR = 1.35, DRILL_CROSS_MIN_PX = 7.0, DRILL_DOT_PX = 2.2;

QPen cosmetic(const QColor& colour, double w, Qt::PenStyle style = Qt::SolidLine) {
    return Canvas::ghost_pen(colour, w, style);
}

// A painter strokes a pen wider than a pixel by filling the outline of the
// whole line, at a cost that grows with the times that outline crosses
// itself: a polyline of 2,000 points can cross itself a million times, and
// long strokes side by side cross each other's outlines all along. A line
// longer than this (pixels) is stroked a piece at a time, each piece ending at
// the first point past the next multiple of it along the path, where the
// next begins. The pieces follow the path, not the view, so a picture
// panned and kept matches a fresh paint.
constexpr double STROKE_PIECE_PX = 2000.0;

// `closed`: the last point repeats the first.
void draw_solid(QPainter& qp, const QPointF* p, const double* along, int n, bool closed) {
    if (n < 2 || std::floor(along[0] / STROKE_PIECE_PX) == std::floor(along[n - 1] / STROKE_PIECE_PX)) {
        if (closed && n > 3) qp.drawPolygon(p, n - 1);
        else qp.drawPolyline(p, n);
        return;
    }
    int from = 0;
    for (int k = 1; k < n; ++k)
        if (k == n - 1 || std::floor(along[k] / STROKE_PIECE_PX) != std::floor(along[from] / STROKE_PIECE_PX)) {
            qp.drawPolyline(p + from, k - from + 1);
            from = k;
        }
}

// The dash pattern of a pen in pen widths. Read from a table for the
// standard styles: QPen::dashPattern() fills a cache inside the pen on first
// use, which threads sharing a pen must not do at once.
QList<qreal> dash_units(const QPen& pen) {
    switch (pen.style()) {
    case Qt::DashLine: return {4, 2};
    case Qt::DotLine: return {1, 2};
    case Qt::DashDotLine: return {4, 2, 1, 2};
    case Qt::DashDotDotLine: return {4, 2, 1, 2, 1, 2};
    default: return pen.dashPattern();
    }
}

}  // namespace

// What one painter reuses from entity to entity, and where its strokes go.
struct StrokeBuffers {
    Polylines lines;
    Polylines dashes;
    Polylines::Joined joined;
    RepeatedStrokes repeated;
    SmallStrokes* small_strokes = nullptr;  // null: every stroke goes to the painter

    // Strokes what was flattened: small features as separate strokes, the
    // rest as joined polylines with closed paths drawn as closed outlines.
    void stroke(QPainter& qp, const QPen& pen, bool small) {
        if (pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen) {
            stroke_dashed(qp, pen);
            return;
        }
        if (small && small_strokes != nullptr) {
            small_strokes->set_pen(pen);
            lines.for_each_solid(joined, [&](const QPointF* p, const double*, int n, bool closed) {
                small_strokes->polyline(p, n, closed);
            });
            return;
        }
        if (repeated.repeats(pen, lines)) return;
        qp.setPen(pen);
        lines.for_each_solid(joined, [&](const QPointF* p, const double* along, int n, bool closed) {
            draw_solid(qp, p, along, n, closed);
        });
    }

    // The pen's dashes, each a solid polyline with the pen's caps; solid
    // when there would be too many to see. On a band of the drawing layer
    // they are laid straight into its pixels: a dash is a few pixels long,
    // and a painter stroking it builds its outline first.
    void stroke_dashed(QPainter& qp, const QPen& pen) {
        std::vector<double> pattern;
        for (double len : dash_units(pen)) pattern.push_back(len * std::max(pen.widthF(), 1.0));
        dashes.clear();
        const Polylines& shown = cut_dashes(lines, pattern, dashes) ? dashes : lines;
        if (small_strokes != nullptr) {
            small_strokes->set_pen(pen);
            for (int k = 0; k < shown.count(); ++k) small_strokes->polyline(shown.begin_of(k), shown.size_of(k), false);
            return;
        }
        QPen solid = pen;
        solid.setStyle(Qt::SolidLine);
        qp.setPen(solid);
        for (int k = 0; k < shown.count(); ++k) qp.drawPolyline(shown.begin_of(k), shown.size_of(k));
    }
};

LayerPainter::LayerPainter(const Canvas& canvas, const std::vector<geom::EntityPtr>& entities,
                           const CutSideTable* sides, const geom::Box& vis, double dpr)
    : entities_(entities), index_(canvas.index()), sides_(sides), view_{canvas.scale, canvas.ox, canvas.oy}, dpr_(dpr),
      sides_coming_(sides != nullptr && canvas.cut_sides_pending()), selected_(canvas.selected_positions()),
      hover_(canvas.hover.get()),
      band_(FlattenedArcs::band_of(canvas.scale * dpr)) {
    // Found by its object, in one walk: a table of the ids would outweigh it.
    if (hover_ != nullptr)
        for (std::size_t i = 0; i < entities_.size(); ++i)
            if (entities_[i].get() == hover_) hover_at_ = i;
    const double pad = canvas.px(CULL_PAD_PX);
    cull_box_ = {vis.x0 - pad, vis.y0 - pad, vis.x1 + pad, vis.y1 + pad};
    for (const auto& [name, layer] : canvas.doc.layers) {
        const QColor colour(QString::fromStdString(layer.color));
        looks_.emplace(name, LayerLook{layer.visible, geom::is_drill_layer(name), cosmetic(colour, LAYER_W),
                                       cosmetic(colour, SEL_LAYER_W), colour, qPremultiply(colour.rgba())});
    }
    // Entities on a layer missing from the table take the "CUT" pen, or a plain white one.
    const auto cut = looks_.find("CUT");
    fallback_.pen = cut != looks_.end() ? cut->second.pen : cosmetic(QColor(0xff, 0xff, 0xff), LAYER_W);
    fallback_.wide = cosmetic(QColor(0xff, 0xff, 0xff), SEL_LAYER_W);
    fallback_.drill_colour = DRILL_COLOR;
    fallback_.colour = qPremultiply(fallback_.pen.color().rgba());
    hover_pen_ = cosmetic(HOVER, HOVER_W);
    sel_pen_ = cosmetic(QColor(255, 255, 255, 235), SEL_DASH_W, Qt::DashLine);
    const std::pair<CutSide, const char*> named[] = {
        {CutSide::Inside, "inside"}, {CutSide::Outside, "outside"}, {CutSide::Online, "online"}};
    for (QPen& pen : side_pens_) pen = fallback_.pen;
    for (QPen& pen : side_sel_pens_) pen = fallback_.pen;
    for (const auto& [side, name] : named) {
        const auto found = canvas.cut_colors.find(name);
        if (found == canvas.cut_colors.end()) continue;
        side_pens_[static_cast<int>(side)] = cosmetic(found->second, SIDE_W);
        side_sel_pens_[static_cast<int>(side)] = cosmetic(found->second, SIDE_SEL_W);
    }
    // A path without its own entry is cut outside.
    side_pens_[static_cast<int>(CutSide::None)] = side_pens_[static_cast<int>(CutSide::Outside)];
    side_sel_pens_[static_cast<int>(CutSide::None)] = side_sel_pens_[static_cast<int>(CutSide::Outside)];
    for (int k = 0; k < 5; ++k) side_colours_[k] = qPremultiply(side_pens_[k].color().rgba());
    for (int k = 0; k < 5; ++k) side_widths_[k] = static_cast<float>(side_pens_[k].widthF());
    layer_width_ = static_cast<float>(fallback_.pen.widthF());
}

const LayerPainter::LayerLook& LayerPainter::look_of(const std::string& layer, LayerLook& missing) const {
    const auto found = looks_.find(layer);
    if (found != looks_.end()) return found->second;
    missing = fallback_;
    missing.drill = geom::is_drill_layer(layer);
    return missing;
}

bool LayerPainter::in_view(const geom::Entity& e, const LayerLook& look, const geom::Box& box) const {
    // A drill mark's cross reaches beyond its circle.
    const double r = (box.x1 - box.x0) / 2;
    const double overhang = look.drill && e.is<geom::Circle>() ? drill_cross_half(r, view_.scale) - r : 0.0;
    return geom::bbox_overlap(box, cull_box_, overhang);
}

const QPen& LayerPainter::side_pen(CutSide side, bool selected) const {
    return (selected ? side_sel_pens_ : side_pens_)[static_cast<int>(side)];
}

void LayerPainter::paint(QPainter& qp, SmallStrokes& small_strokes, const std::vector<std::size_t>& positions,
                         const QRectF& keep, const std::atomic<bool>* stop, BandMasks* band) const {
    StrokeBuffers scratch;
    scratch.small_strokes = &small_strokes;
    LayerLook missing;
    qp.setBrush(Qt::NoBrush);
    DeviceFlattener flattener(view_, keep, FLATTEN_TOL_PX / dpr_);
    const std::string* last_layer = nullptr;  // neighbours mostly share a layer
    const LayerLook* look = nullptr;
    // How many positions ahead the masks' descriptions and pixels are asked for.
    constexpr std::size_t AHEAD = 16, PIXELS_AHEAD = 8;
    // How many positions are painted between looks at `stop`.
    constexpr std::size_t STOP_EVERY = 1024;
    const bool recording = band != nullptr && band->recording();
    // The band's recorded masks, read in step with the positions.
    const std::vector<BandMasks::Mask>* recorded = band != nullptr && band->reading() ? &band->masks() : nullptr;
    std::size_t next = 0;
    for (std::size_t j = 0; j < positions.size(); ++j) {
        if (j % STOP_EVERY == 0 && stop != nullptr && stop->load(std::memory_order_relaxed)) return;
        const std::size_t i = positions[j];
        if (recorded != nullptr) {
            while (next < recorded->size() && (*recorded)[next].position < i) ++next;
            if (next < recorded->size() && (*recorded)[next].position == i &&
                lay_recorded(*band, (*recorded)[next++], flattener, small_strokes))
                continue;
        } else if (masks_ != nullptr) {
            if (j + AHEAD < positions.size()) masks_->prefetch(positions[j + AHEAD], 0);
            if (j + PIXELS_AHEAD < positions.size()) masks_->prefetch(positions[j + PIXELS_AHEAD], 1);
        }
        // Kept coverage is laid on without reading the entity at all.
        if (masks_ != nullptr && masks_->has(i) && lay_kept(i, small_strokes)) {
            if (recording) band->add(i, masks_->kept(i));
            continue;
        }
        const geom::EntityPtr& e = entities_[i];
        if (!e) continue;
        if (last_layer == nullptr || e->layer != *last_layer) {
            look = &look_of(e->layer, missing);
            last_layer = &e->layer;
        }
        if (!look->visible || !in_view(*e, *look, index_.box(i))) continue;
        try {
            if (paint_one(qp, i, *look, flattener, scratch) && recording && look->kept_layer >= 0)
                band->add_dot(i, static_cast<std::uint16_t>(look->kept_layer), plain_width(i));
        } catch (const std::exception&) {
            // An entity whose geometry fails paints as nothing until it is replaced.
        }
    }
}

QPointF LayerPainter::dot_at(std::size_t i) const {
    const geom::Box& b = index_.box(i);
    return view_({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
}

bool LayerPainter::paint_one(QPainter& qp, std::size_t i, const LayerLook& look, DeviceFlattener& flattener,
                             StrokeBuffers& scratch) const {
    const geom::Entity& e = *entities_[i];
    const bool is_sel = i < selected_->size() && (*selected_)[i];
    const bool hovered = &e == hover_;
    if (look.drill && e.is<geom::Circle>()) {
        paint_drill(qp, e, look, is_sel, hovered, flattener, scratch);
        return false;
    }
    const CutSide first = sides_ != nullptr ? sides_->first(i) : CutSide::None;
    const bool coloured = first != CutSide::None;
    // The looks of a path: selected (a wide line under the dashes), hovered, or plain.
    const auto pen_of = [&](CutSide side) -> const QPen& {
        if (is_sel) return coloured ? side_pen(side, true) : look.wide;
        if (hovered) return hover_pen_;
        return coloured ? side_pen(side, false) : look.pen;
    };
    const geom::Box& b = index_.box(i);
    const double size_px = std::max(b.x1 - b.x0, b.y1 - b.y0) * view_.scale * dpr_;
    if (!is_sel && size_px < DOT_PX) {
        // Far below a pixel: a dot at the middle of its box, as wide as the pen.
        const QPointF centre = dot_at(i);
        if (flattener.keeps(centre)) {
            scratch.small_strokes->set_pen(pen_of(first));
            scratch.small_strokes->point(centre);
        }
        return true;
    }
    const bool small = size_px < SMALL_PX;
    scratch.lines.clear();
    // An outline whose arcs are kept flattened, and lines and polylines, the
    // commonest entities, are read without building their segments (unless a
    // kind of their own answers its geometry); they have one path, whose side
    // is the first.
    const std::optional<FlattenedArcs::Outline> kept = arcs_ != nullptr ? arcs_->outline(i) : std::nullopt;
    if (kept || typeid(e) == typeid(geom::Line) || typeid(e) == typeid(geom::Poly)) {
        if (kept) flattener.add_polyline({kept->points, kept->count}, {}, kept->closed, scratch.lines);
        else if (const auto* line = e.as<geom::Line>()) flattener.add_line(line->p0, line->p1, scratch.lines);
        else if (const auto* poly = e.as<geom::Poly>())
            flattener.add_polyline(poly->pts, poly->bulges, poly->closed, scratch.lines);
        scratch.stroke(qp, pen_of(first), small);
        if (is_sel) scratch.stroke(qp, sel_pen_, small);
        return false;
    }
    const std::vector<geom::Path> paths = e.paths();
    if (coloured) {
        // Each path in the colour of its own side; the dashes run over them all.
        for (std::size_t k = 0; k < paths.size(); ++k) {
            scratch.lines.clear();
            flattener.add(paths[k], scratch.lines);
            scratch.stroke(qp, pen_of(sides_->side(i, k)), small);
        }
        if (!is_sel) return false;
        scratch.lines.clear();
        for (const geom::Path& p : paths) flattener.add(p, scratch.lines);
    } else {
        for (const geom::Path& p : paths) flattener.add(p, scratch.lines);
        scratch.stroke(qp, pen_of(first), small);
    }
    if (is_sel) scratch.stroke(qp, sel_pen_, small);
    return false;
}

void LayerPainter::paint_drill(QPainter& qp, const geom::Entity& e, const LayerLook& look, bool is_sel, bool hovered,
                               DeviceFlattener& flattener, StrokeBuffers& scratch) const {
    const auto& mark = *e.as<geom::Circle>();
    const QColor& colour = look.drill_colour;
    scratch.lines.clear();
    for (const geom::Path& p : e.paths()) flattener.add(p, scratch.lines);
    scratch.stroke(qp,
                   cosmetic(is_sel    ? SELECTED_DRILL
                            : hovered ? HOVER
                                      : colour,
                            is_sel    ? 3.0
                            : hovered ? 2.2
                                      : 1.2,
                            Qt::DashLine),
                   false);
    scratch.lines.clear();
    for (const geom::Path& arm : drill_cross(mark.c, mark.r, view_.scale)) flattener.add(arm, scratch.lines);
    scratch.stroke(qp, cosmetic(hovered ? HOVER : colour, is_sel ? 2.4 : 1.6), true);
    const QPointF c = view_(mark.c);
    if (!flattener.keeps(c)) return;
    qp.setPen(Qt::NoPen);
    qp.setBrush(colour);
    qp.drawEllipse(c, DRILL_DOT_PX, DRILL_DOT_PX);
    qp.setBrush(Qt::NoBrush);
}

double drill_cross_half(double r, double scale) { return std::max(DRILL_CROSS_FACTOR * r, DRILL_CROSS_MIN_PX / scale); }

std::vector<geom::Path> drill_cross(const geom::Pt& c, double r, double scale) {
    const double k = drill_cross_half(r, scale);
    return {{{geom::LineSeg{{c.x - k, c.y}, {c.x + k, c.y}}}, false},
            {{geom::LineSeg{{c.x, c.y - k}, {c.x, c.y + k}}}, false}};
}

void stroke_world_paths(QPainter& qp, const std::vector<geom::Path>& paths, const QPen& pen, const ViewMap& view,
                        const QRectF& keep, double dpr) {
    DeviceFlattener flattener(view, keep, FLATTEN_TOL_PX / dpr);
    StrokeBuffers scratch;
    for (const geom::Path& p : paths) flattener.add(p, scratch.lines);
    scratch.stroke(qp, pen, false);
}

}  // namespace zorncad::canvas
