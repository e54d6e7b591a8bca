// View transform, display units, zoom and the grid rule.
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/files/units.h"

namespace zorncad::canvas {
namespace {

constexpr double MIN_SCALE = 0.01;
constexpr double MAX_SCALE = 200000.0;

double clamp_scale(double s) { return std::clamp(s, MIN_SCALE, MAX_SCALE); }

}  // namespace

std::string_view Canvas::display_unit() const {
    return files::UNIT_TO_IN.contains(doc.units) ? std::string_view(doc.units) : std::string_view("in");
}

double Canvas::ufac() const { return files::UNIT_TO_IN.at(display_unit()); }

std::string Canvas::fmt(double v_in, std::optional<int> nd) const {
    const double v = v_in / ufac();
    return base::format_fixed(v, nd.value_or(display_unit() == "in" ? 4 : 3));
}

double Canvas::to_in(double v) const { return v * ufac(); }

double Canvas::to_in(std::string_view text) const {
    // "inf", "nan" and overflowing digit strings parse as numbers, but no length is infinite.
    const double v = base::parse_float(text) * ufac();
    if (!std::isfinite(v)) throw base::ValueError("Not a finite length: '" + std::string(text) + "'");
    return v;
}

QPointF Canvas::w2s(Pt p) const { return {ox + p.x * scale, oy - p.y * scale}; }

Pt Canvas::s2w(QPointF q) const { return {(q.x() - ox) / scale, (oy - q.y()) / scale}; }

double Canvas::px(double n) const { return n / scale; }

QTransform Canvas::world_transform() const { return QTransform(scale, 0.0, 0.0, -scale, ox, oy); }

void Canvas::zoom_at(double factor, QPointF spt) {
    fit_due_ = false;
    const Pt w = s2w(spt);
    scale = clamp_scale(scale * factor);
    ox = spt.x() - w.x * scale;
    oy = spt.y() + w.y * scale;
    update();
    emit viewChanged();
}

void Canvas::zoom_box(double x0, double y0, double x1, double y1, double margin) {
    fit_due_ = false;
    const double w = std::max(x1 - x0, 0.001);
    const double h = std::max(y1 - y0, 0.001);
    const double W = width();
    const double H = height();
    const double s = std::min(W * (1 - 2 * margin) / w, H * (1 - 2 * margin) / h);
    scale = clamp_scale(s);
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    ox = W / 2 - cx * scale;
    oy = H / 2 + cy * scale;
    update();
    emit viewChanged();
}

void Canvas::zoom_extents() {
    // The index holds the box of every entity, and a layer's visibility is
    // looked up once for a run of its entities. An entity the index holds no
    // box for is asked again: one whose geometry fails still fails the fit.
    // While the index is being built every entity is asked, but a text
    // still to lay out is left to the index: the fit waits for it.
    fit_due_ = index_pending() && texts_to_lay_out(doc.entities, 1) > 0;
    if (fit_due_) return;
    const EntityIndex* idx = index_pending() ? nullptr : &index();
    geom::Box ext;
    const std::string* layer = nullptr;
    bool shown = false;
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        const EntityPtr& e = doc.entities[i];
        if (!e) continue;
        if (layer == nullptr || e->layer != *layer) {
            layer = &e->layer;
            shown = doc.visible(*e);
        }
        if (!shown) continue;
        const geom::Box box = idx != nullptr ? idx->box(i) : geom::Box{};
        ext = base::merged(ext, box.x0 <= box.x1 ? box : e->bbox());
    }
    if (ext.x0 == std::numeric_limits<double>::infinity()) {
        zoom_sheet();
        return;
    }
    zoom_box(ext.x0, ext.y0, ext.x1, ext.y1);
}

void Canvas::zoom_sheet() { zoom_box(0.0, 0.0, doc.sheet.width, doc.sheet.height, 0.05); }

void Canvas::zoom_selection() {
    const std::vector<EntityPtr> chosen = selected();
    if (chosen.empty()) return;
    // Selected entities without geometry give no extents: the view stays.
    if (const std::optional<geom::Box> ext = doc.extents(chosen)) zoom_box(ext->x0, ext->y0, ext->x1, ext->y1);
}

std::pair<double, int> Canvas::grid_spacing() const {
    const double u = ufac();
    if (grid_step > 0) return {grid_step * u, 10};
    const double target = 14 / scale / u;
    const double e = std::floor(std::log10(target));
    double step = 0.0;
    int stop_m = 10;
    for (int m : {1, 2, 5, 10}) {
        step = m * std::pow(10.0, e);
        stop_m = m;
        if (step >= target) break;
    }
    const int major = stop_m == 2 ? 5 : 10;
    if (display_unit() == "in" && 0.05 < step && step <= 1.0) {
        for (double st : {0.0625, 0.125, 0.25, 0.5, 1.0})
            if (st >= target) return {st, st < 0.125 ? 16 : st < 0.25 ? 8 : st < 1 ? 4 : 12};
    }
    return {step * u, major};
}

void Canvas::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    update();
}

void Canvas::wheelEvent(QWheelEvent* ev) {
    const int d = ev->angleDelta().y();
    if (d == 0) return;
    // What can fail here is a viewChanged listener.
    guarded("wheel", [&] { zoom_at(std::pow(1.2, d / 120.0), ev->position()); });
}

}  // namespace zorncad::canvas
