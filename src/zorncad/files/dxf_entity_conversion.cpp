#include "zorncad/files/dxf_entity_conversion.h"

#include <cmath>

#include "dxf/error.h"
#include "dxf/flatten.h"
#include "zorncad/geom/arc_fit.h"
#include "zorncad/geom/entity_kinds.h"

namespace zorncad::files {
namespace {

// As Python's math.radians computes it.
double to_radians(double degrees) { return degrees * (3.141592653589793 / 180.0); }

bool finite(geom::Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool all_finite(const geom::Entity& e) {
    if (const auto* line = e.as<geom::Line>()) return finite(line->p0) && finite(line->p1);
    if (const auto* circle = e.as<geom::Circle>()) return finite(circle->c) && std::isfinite(circle->r);
    if (const auto* arc = e.as<geom::Arc>())
        return finite(arc->c) && std::isfinite(arc->r) && std::isfinite(arc->a0) && std::isfinite(arc->a1);
    if (const auto* poly = e.as<geom::Poly>()) {
        for (const geom::Pt& p : poly->pts)
            if (!finite(p)) return false;
        for (double b : poly->bulges)
            if (!std::isfinite(b)) return false;
    }
    return true;
}

}  // namespace

void DxfConversion::skip(const std::string& key) {
    auto it = skipped.find(key);
    if (it == skipped.end()) skipped[key] = 1;
    else *it = it->get<int>() + 1;
}

void DxfConversion::add(geom::MutableEntityPtr e) {
    if (!all_finite(*e)) throw dxf::DxfError("A coordinate is not finite.");
    entities.push_back(std::move(e));
}

void DxfConversion::handle(const dxf::Entity& e, int depth) {
    const std::string& type = e.type;
    const std::string layer = e.layer.empty() ? std::string("CUT") : e.layer;
    try {
        convert(e, type, layer, depth);
    } catch (const dxf::ExpansionLimitError&) {
        skip(type + " (limit)");
    } catch (const std::exception&) {
        skip(type + " (error)");
    }
}

void DxfConversion::convert(const dxf::Entity& e, const std::string& type, const std::string& layer, int depth) {
    const dxf::Vec3 ext = e.extrusion;
    const bool flip = ext.z < 0.0;
    const dxf::Ocs ocs(ext);

    if (const auto* d = e.get<dxf::LineData>()) {
        add(std::make_shared<geom::Line>(P(d->start), P(d->end), layer));
    } else if (const auto* d = e.get<dxf::CircleData>()) {
        const dxf::Vec3 c = flip ? ocs.to_wcs(d->center) : d->center;
        add(std::make_shared<geom::Circle>(P(c), d->radius * k_, layer));
    } else if (const auto* d = e.get<dxf::ArcData>()) {
        const dxf::Vec3 c = d->center;
        const double r = d->radius;
        const double a0 = to_radians(d->start_angle), a1 = to_radians(d->end_angle);
        if (!flip) {
            add(std::make_shared<geom::Arc>(P(c), r * k_, a0, a1, layer));
        } else {
            // The mirrored arc runs from the image of the old end to the image of the old start.
            const geom::Pt w = P(ocs.to_wcs(c));
            const geom::Pt s = P(ocs.to_wcs({c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z}));
            const geom::Pt end = P(ocs.to_wcs({c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z}));
            add(std::make_shared<geom::Arc>(w, r * k_, geom::ang_of(w, end), geom::ang_of(w, s), layer));
        }
    } else if (const auto* d = e.get<dxf::LwPolylineData>()) {
        if (d->vertices.size() < 2) return;
        std::vector<geom::Pt> pts;
        std::vector<double> bulges;
        for (const dxf::LwVertex& v : d->vertices) {
            if (flip) {
                pts.push_back(P(ocs.to_wcs({v.x, v.y, d->elevation})));
                bulges.push_back(-v.bulge);
            } else {
                pts.push_back(P({v.x, v.y, 0.0}));
                bulges.push_back(v.bulge);
            }
        }
        add(std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), d->closed, layer));
    } else if (const auto* d = e.get<dxf::PolylineData>()) {
        if (d->vertices.size() < 2) return;
        std::vector<geom::Pt> pts;
        std::vector<double> bulges;
        for (const dxf::PolyVertex& v : d->vertices) {
            if (d->is_2d() && flip) {
                pts.push_back(P(ocs.to_wcs(v.location)));
                bulges.push_back(-v.bulge);
            } else {
                pts.push_back(P(v.location));
                bulges.push_back(d->is_2d() ? v.bulge : 0.0);
            }
        }
        add(std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), d->closed(), layer));
    } else if (e.get<dxf::SplineData>() || e.get<dxf::EllipseData>()) {
        const auto flat = dxf::flatten_entity(e, 0.0005 / k_);
        const auto& world = flat.front().points;
        if (world.size() > points_left_) throw dxf::ExpansionLimitError("The drawing needs too many curve points.");
        points_left_ -= world.size();
        std::vector<geom::Pt> pts;
        pts.reserve(world.size());
        for (const dxf::Vec3& v : world) pts.push_back(P(v));
        const bool closed = pts.size() > 2 && geom::dist(pts.front(), pts.back()) < 1e-06;
        if (closed) pts.pop_back();
        if (pts.size() < 2) return;
        geom::ArcFit fit = geom::arc_fit(pts, closed, 0.0005);
        add(std::make_shared<geom::Poly>(std::move(fit.pts), std::move(fit.bulges), closed, layer));
    } else if (e.get<dxf::InsertData>() && depth < MAX_DEPTH) {
        for (const dxf::Entity& part : dxf::virtual_entities(doc_, e, &budget_)) handle(part, depth + 1);
    } else {
        skip(type);
    }
}

}  // namespace zorncad::files
