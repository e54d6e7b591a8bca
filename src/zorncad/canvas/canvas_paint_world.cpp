// The world-coordinate stages of the paint pass: entities in their drill,
// cut-side or layer look, the move ghost and the grip ghost.
#include <QPainter>
#include <unordered_map>
#include <unordered_set>

#include "zorncad/annotate/grips.h"
#include "zorncad/canvas/canvas.h"
#include "geom/entities/drill.h"
#include "geom/core/paths.h"

namespace zorncad::canvas {
namespace {

// Culling margin around the view, pixels.
constexpr double CULL_PAD_PX = 4.0;
// The move ghost shows at most this many selected entities.
constexpr std::size_t GHOST_LIMIT = 400;

QPen cosmetic(const QColor& colour, double w, Qt::PenStyle style = Qt::SolidLine) {
    return Canvas::ghost_pen(colour, w, style);
}

}  // namespace

const QImage& Canvas::drawing_layer(const geom::Box& vis, qreal dpr) {
    LayerKey key;
    key.view = {scale, ox, oy, double(width()), double(height()), dpr, kerf_w};
    key.doc_version = doc_version_;
    for (const auto& [name, layer] : doc.layers)
        key.layers += name + '\n' + layer.color + (layer.visible ? '1' : '0') + (layer.exported ? '1' : '0') + '\n';
    key.sel = sel;
    key.hover = hover.get();
    key.switches = {fill_preview, kerf_preview, show_cut_colors, _fill_cache.has_value(), _kerf_cache.has_value(),
                    _cls.has_value()};
    for (const auto& [side, colour] : cut_colors) key.colours.push_back(colour.rgba());
    if (layer_key_ && *layer_key_ == key) return layer_;

    layer_key_.reset();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(dpr);
    layer_.fill(Qt::transparent);
    {
        QPainter qp(&layer_);
        qp.setRenderHint(QPainter::Antialiasing, true);
        qp.setTransform(world_transform(), true);
        if (fill_preview) paint_fill_preview(qp);
        if (kerf_preview) paint_kerf_preview(qp);
        paint_entities(qp, vis);
    }
    // Building the previews filled their caches: the key records them as present.
    key.switches = {fill_preview, kerf_preview, show_cut_colors, _fill_cache.has_value(), _kerf_cache.has_value(),
                    _cls.has_value()};
    layer_key_ = std::move(key);
    return layer_;
}

void Canvas::paint_entities(QPainter& qp, const geom::Box& vis) {
    std::unordered_map<std::string, QPen> layer_pens;
    for (const auto& [name, layer] : doc.layers)
        layer_pens.emplace(name, cosmetic(QColor(QString::fromStdString(layer.color)), 1.4));
    // Entities on a layer missing from the table take the "CUT" pen, or a plain white one.
    const auto cut_pen = layer_pens.find("CUT");
    const QPen fallback_pen = cut_pen != layer_pens.end() ? cut_pen->second : cosmetic(QColor(0xff, 0xff, 0xff), 1.4);
    const QPen sel_pen = cosmetic(QColor(255, 255, 255, 235), 1.3, Qt::DashLine);
    std::unordered_map<std::string, QPen> side_pens;
    for (const auto& [side, colour] : cut_colors) {
        side_pens.emplace(side, cosmetic(colour, 1.6));
        side_pens.emplace(side + "_sel", cosmetic(colour, 3.4));
    }
    const QPen hov_pen = cosmetic(HOVER, 2.0);
    static const geom::SideMap no_sides;
    const geom::SideMap& sides = show_cut_colors ? cut_sides() : no_sides;
    const std::unordered_set<std::string> selset(sel.begin(), sel.end());
    const auto side_pen = [&](const std::string& key) {
        const auto found = side_pens.find(key);
        return found != side_pens.end() ? found->second : fallback_pen;
    };

    const double pad = px(CULL_PAD_PX);
    const EntityIndex& idx = index();
    for (std::size_t i : idx.near({vis.x0 - pad, vis.y0 - pad, vis.x1 + pad, vis.y1 + pad})) {
        const EntityPtr& e = doc.entities[i];
        if (!doc.visible(*e)) continue;
        if (!geom::bbox_overlap(idx.box(i), vis, pad)) continue;
        qp.setBrush(Qt::NoBrush);
        const bool is_sel = selset.count(e->id) > 0;
        const bool hovered = e == hover;
        if (geom::is_drill(*e)) {
            _paint_drill(qp, e, is_sel, hovered);
            continue;
        }
        geom::SideKey key{e->id, 0};  // one copy of the id for all the entity's lookups
        if (show_cut_colors && sides.count(key)) {
            const std::vector<QPainterPath>& paths = subpaths(e);
            for (std::size_t k = 0; k < paths.size(); ++k) {
                key.second = static_cast<int>(k);
                const auto found = sides.find(key);
                const std::string side = found != sides.end() ? found->second : "outside";
                qp.setPen(is_sel ? side_pen(side + "_sel") : hovered ? hov_pen : side_pen(side));
                qp.drawPath(paths[k]);
            }
            if (is_sel) {
                qp.setPen(sel_pen);
                qp.drawPath(qpath(e));
            }
            continue;
        }
        const QPainterPath& path = qpath(e);
        if (is_sel) {
            const document::Layer* layer = doc.layers.find(e->layer);
            qp.setPen(cosmetic(QColor(QString::fromStdString(layer != nullptr ? layer->color : "#ffffff")), 3.2));
            qp.drawPath(path);
            qp.setPen(sel_pen);
            qp.drawPath(path);
        } else if (hovered) {
            qp.setPen(hov_pen);
            qp.drawPath(path);
        } else {
            const auto found = layer_pens.find(e->layer);
            qp.setPen(found != layer_pens.end() ? found->second : fallback_pen);
            qp.drawPath(path);
        }
    }
}

void Canvas::paint_move_ghost(QPainter& qp) {
    if (!drag || !drag->active) return;
    const geom::Affine M = geom::Affine::translate(cur_w.x - drag->base.x, cur_w.y - drag->base.y);
    qp.setPen(cosmetic(PREVIEW, 1.2, Qt::DashLine));
    qp.setBrush(Qt::NoBrush);
    std::size_t count = 0;
    for (const EntityPtr& e : selected()) {
        if (count++ == GHOST_LIMIT) break;
        qp.drawPath(entity_qpath(*e->transformed(M)));
    }
}

void Canvas::paint_grip_ghost(QPainter& qp) {
    if (!grip_drag) return;
    QPainterPath ghost;
    try {
        ghost = entity_qpath(*annotate::apply_grip(*grip_drag->ent, grip_drag->key, cur_w, grip_drag->base));
    } catch (const std::exception&) {
        return;  // a grip that cannot be applied here shows no ghost
    }
    qp.save();
    qp.setTransform(world_transform());
    qp.setPen(ghost_pen(PREVIEW, 1.4, Qt::DashLine));
    qp.setBrush(Qt::NoBrush);
    qp.drawPath(ghost);
    qp.restore();
}

}  // namespace zorncad::canvas
