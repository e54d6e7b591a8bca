// The paint pass: background, sheet, grid, axes, underlays, previews, then
// the entities (canvas_layers.cpp), the ghosts (canvas_paint_world.cpp) and
// the screen overlays in fixed order.
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "base/angles.h"
#include "base/numbers.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/canvas/canvas.h"
#include "geom/regions/kerf_bands.h"
#include "geom/regions/regions.h"

namespace zorncad::canvas {
namespace {

// Grids finer than this many pixels are not drawn; more lines than this per
// direction are not drawn either.
constexpr double GRID_MIN_PX = 6.0;
constexpr double GRID_MAX_LINES = 600;
const QColor FILL_PREVIEW{150, 160, 175, 70};
const QColor KERF_PREVIEW{255, 122, 26, 110};
const QColor POLAR_RAY{61, 255, 138, 110};
const QColor MISSING_PICTURE{0x8a, 0x93, 0xa6};

}  // namespace

void Canvas::paintEvent(QPaintEvent*) {
    QPainter qp(this);
    try {
        paint_all(qp);
    } catch (const std::exception& e) {
        // A repaint runs on every cursor move: report each distinct failure once.
        if (paint_errors_.insert(e.what()).second) report("paint", e);
    }
}

void Canvas::paint_all(QPainter& qp) {
    // A big drawing just opened shows once its index arrives; the window
    // meanwhile answers.
    if (index_job_running_ && !index_job_->isFinished()) {
        qp.fillRect(rect(), BG);
        return;
    }
    if (underlays_due_) load_new_underlays();
    if (fit_due_) zoom_extents();
    qp.setRenderHint(QPainter::Antialiasing, true);
    const Pt top_left = s2w(QPointF(0, 0));
    const Pt bottom_right = s2w(QPointF(width(), height()));
    const geom::Box vis{top_left.x, bottom_right.y, bottom_right.x, top_left.y};
    const qreal dpr = qp.device()->devicePixelRatioF();
    const std::string layers = layers_signature();
    qp.drawImage(QPointF(0, 0), backdrop(vis, dpr));
    if (const QImage* previews = preview_layer(dpr, layers)) qp.drawImage(QPointF(0, 0), *previews);
    qp.drawImage(QPointF(0, 0), drawing_layer(vis, dpr, layers));

    paint_move_ghost(qp);
    const std::shared_ptr<HostedTool> t = tool;
    if (t && !t->selecting) {
        qp.save();
        qp.setTransform(world_transform());
        t->paint(qp);
        qp.restore();
    }

    draw_dim_labels(qp);
    draw_drill_labels(qp);
    paint_grip_ghost(qp);
    if (!tool && !sel.empty()) draw_grips(qp);
    if (show_dims && !sel.empty() && !(drag && drag->active) && !grip_drag) draw_dimensions(qp);
    if (show_cut_colors) draw_legend(qp);
    if (t && !t->selecting) t->paint_screen(qp);
    paint_markers(qp, vis, dpr);
    paint_polar_ray(qp);
    paint_window(qp);
    if (snap_hit && (tool || drag || grip_drag))
        draw_snap(qp, w2s(snap_hit->pt), QString::fromStdString(snap_hit->kind));
    paint_cursor(qp);
}

const QImage& Canvas::backdrop(const geom::Box& vis, qreal dpr) {
    // Everything below the drawing depends only on the view, the size, the
    // sheet, the grid switches, the unit and the underlays, which show as
    // their layers do; the cursor moves and a layer's new colour repaint far
    // more often than any of them changes.
    std::string layers;
    for (const auto& [name, layer] : doc.layers) layers += name + (layer.visible ? "\n1" : "\n0");
    auto key = std::make_pair(
        std::vector<double>{scale, ox, oy, double(width()), double(height()), dpr, doc.sheet.width, doc.sheet.height,
                            double(show_sheet), double(grid_on), grid_step, ufac(), double(doc_version_)},
        layers);
    if (backdrop_key_ && *backdrop_key_ == key && !backdrop_.isNull()) return backdrop_;
    backdrop_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
    backdrop_.setDevicePixelRatio(dpr);
    QPainter qp(&backdrop_);
    qp.setRenderHint(QPainter::Antialiasing, true);
    qp.fillRect(rect(), BG);
    if (show_sheet) {
        const QRectF sheet(w2s({0.0, doc.sheet.height}), w2s({doc.sheet.width, 0.0}));
        qp.fillRect(sheet, SHEET);
        qp.setPen(QPen(SHEET_EDGE, 1));
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(sheet);
    }
    if (grid_on) paint_grid(qp, vis);
    const QPointF o = w2s({0.0, 0.0});
    qp.setPen(QPen(QColor(255, 80, 80, 120), 1));
    qp.drawLine(o, o + QPointF(40, 0));
    qp.setPen(QPen(QColor(80, 255, 120, 120), 1));
    qp.drawLine(o, o + QPointF(0, -40));
    paint_underlays(qp);
    backdrop_key_ = std::move(key);
    return backdrop_;
}

void Canvas::paint_grid(QPainter& qp, const geom::Box& vis) const {
    // Plain names rather than a structured binding: the lambda below uses them.
    const auto spacing = grid_spacing();
    const double g = spacing.first;
    const auto major = spacing.second;
    if (!(g * scale >= GRID_MIN_PX)) return;
    const QPen pen_min(GRID_MINOR, 1);
    const QPen pen_maj(GRID_MAJOR, 1);
    // Lines at indices lo..hi of one direction, counted by an integer: far
    // from the origin adding 1 to a double index no longer changes it.
    const auto lines = [&](QPainter& on, double lo, double hi, const auto& draw) {
        const double first = std::floor(lo / g), last = std::ceil(hi / g);
        if (!(last - first < GRID_MAX_LINES)) return;  // also when not a number
        const int count = static_cast<int>(last - first);
        for (int k = 0; k <= count; ++k) {
            const double i = first + k;
            on.setPen(std::fmod(i, major) == 0 ? pen_maj : pen_min);
            draw(on, i * g * scale);
        }
    };
    // Every row shows the same piece of the vertical lines, and a faint line
    // costs the painter a little on every row: they are painted on one row
    // and stretched over the height.
    const qreal dpr = qp.device()->devicePixelRatioF();
    QImage row(static_cast<int>(std::lround(width() * dpr)), 1, QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(dpr);
    row.fill(Qt::transparent);
    {
        QPainter on_row(&row);
        on_row.setRenderHint(QPainter::Antialiasing, true);
        lines(on_row, vis.x0, vis.x1,
              [&](QPainter& on, double off) { on.drawLine(QPointF(ox + off, -1), QPointF(ox + off, 2)); });
    }
    qp.drawImage(QRectF(0, 0, width(), height()), row);
    lines(qp, vis.y0, vis.y1,
          [&](QPainter& on, double off) { on.drawLine(QPointF(0, oy - off), QPointF(width(), oy - off)); });
}

void Canvas::paint_underlays(QPainter& qp) const {
    for (std::size_t i : index().underlays()) {
        const EntityPtr& e = doc.entities[i];
        const auto* u = e->as<annotate::Underlay>();
        if (!doc.visible(*e)) continue;
        const QRectF target(w2s({u->x, u->y + u->h}), w2s({u->x + u->w, u->y}));
        const auto found = underlay_pictures.find(u->path);
        if (found != underlay_pictures.end() && !found->second.isNull()) {
            qp.setOpacity(u->opacity);
            qp.drawImage(target, found->second);
            qp.setOpacity(1.0);
            continue;
        }
        // A picture that could not be read shows where it would lie, and why it is empty.
        qp.setPen(QPen(MISSING_PICTURE, 1, Qt::DashLine));
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(target.normalized());
        QFont font;
        font.setPointSize(8);
        qp.setFont(font);
        const QString name = QString::fromStdString(u->path).section(QLatin1Char('/'), -1);
        qp.drawText(target.normalized().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    QStringLiteral("Picture not available: ") + name);
    }
}

void Canvas::paint_fill_preview(QPainter& qp) {
    if (!fill_cache) {
        QPainterPath fill;
        fill.setFillRule(Qt::OddEvenFill);
        for (const EntityPtr& e : doc.entities) {
            if (!e || !doc.visible(*e)) continue;
            const document::Layer* layer = doc.layers.find(e->layer);
            if (layer != nullptr && !layer->exported) continue;
            for (const geom::Path& p : e->paths())
                if (p.closed) segs_qpath(fill, p.segs, true);
        }
        fill_cache = std::move(fill);
    }
    qp.fillPath(*fill_cache, FILL_PREVIEW);
}

void Canvas::paint_kerf_preview(QPainter& qp) {
    if (!kerf_cache || kerf_cache_cut_kerf != cut_kerf) {
        kerf_cache_cut_kerf = cut_kerf;
        QPainterPath kp;
        kp.setFillRule(Qt::WindingFill);
        try {
            const std::optional<geos::Geometry> g =
                geom::kerf_bands(doc.export_entities(), cut_sides(), kerf_w, left_out_paths());
            const geos::Geometry polys = geom::polys_only(g ? geos::GeomRef(*g) : geos::GeomRef());
            for (int i = 0; i < polys.num_parts(); ++i) {
                const geos::GeomRef poly = polys.part(i);
                std::vector<geos::GeomRef> rings{poly.exterior()};
                for (int h = 0; h < poly.num_holes(); ++h) rings.push_back(poly.hole(h));
                for (const geos::GeomRef& ring : rings) {
                    const std::vector<Pt> pts = ring.coords();
                    if (pts.empty()) continue;
                    kp.moveTo(pts[0].x, pts[0].y);
                    for (std::size_t k = 1; k < pts.size(); ++k) kp.lineTo(pts[k].x, pts[k].y);
                    kp.closeSubpath();
                }
            }
            kp.setFillRule(Qt::OddEvenFill);
        } catch (const std::exception&) {
            // The preview shows what was built before the failure, without a message.
        }
        kerf_cache = std::move(kp);
    }
    qp.fillPath(*kerf_cache, KERF_PREVIEW);
}

void Canvas::set_markers(const std::vector<geos::Geometry>& polygons) { set_markers(marker_shapes(polygons)); }

void Canvas::set_markers(MarkerShapes shapes) {
    markers_.set(std::move(shapes));
    update();
}

void Canvas::clear_markers() { set_markers(MarkerShapes{}); }

void Canvas::paint_markers(QPainter& qp, const geom::Box& vis, qreal dpr) {
    if (markers_.empty()) return;
    qp.drawImage(QPointF(0, 0), markers_.image(world_transform(), vis, size(), dpr));
}

void Canvas::paint_polar_ray(QPainter& qp) const {
    if (!polar_hit || !tool) return;
    const QPointF sa = w2s(polar_hit->base);
    const double r = base::radians(polar_hit->angle);
    qp.setPen(QPen(POLAR_RAY, 1, Qt::DashLine));
    qp.drawLine(sa, QPointF(sa.x() + 4000 * std::cos(r), sa.y() - 4000 * std::sin(r)));
    QFont font;
    font.setPointSize(8);
    qp.setFont(font);
    const QPointF c = w2s(cur_w);
    qp.drawText(QPointF(c.x() + 14, c.y() - 10), QStringLiteral("Polar ") +
                                                     QString::fromStdString(base::format_fixed(polar_hit->angle, 0)) +
                                                     QStringLiteral("\u00b0"));
}

void Canvas::paint_window(QPainter& qp) const {
    if (!win_start) return;
    const QPointF s0 = win_start->s;
    const QRectF box = QRectF(s0, mouse_s).normalized();
    if (mouse_s.x() < s0.x()) {
        qp.setPen(QPen(QColor(0x3d, 0xff, 0x8a), 1, Qt::DashLine));
        qp.fillRect(box, QColor(61, 255, 138, 30));
    } else {
        qp.setPen(QPen(QColor(0x3f, 0xa9, 0xff), 1));
        qp.fillRect(box, QColor(63, 169, 255, 30));
    }
    qp.setBrush(Qt::NoBrush);
    qp.drawRect(box);
}

void Canvas::paint_cursor(QPainter& qp) const {
    if (!underMouse()) return;
    const QPointF p = tool || drag || grip_drag ? w2s(cur_w) : mouse_s;
    qp.setPen(QPen(QColor(255, 255, 255, 150), 1));
    qp.drawLine(QPointF(p.x() - 30, p.y()), QPointF(p.x() + 30, p.y()));
    qp.drawLine(QPointF(p.x(), p.y() - 30), QPointF(p.x(), p.y() + 30));
    if (!tool || tool->selecting) {
        qp.setPen(QPen(QColor(255, 255, 255, 200), 1));
        qp.setBrush(Qt::NoBrush);
        qp.drawRect(QRectF(p.x() - 5, p.y() - 5, 10, 10));
    }
}

}  // namespace zorncad::canvas
