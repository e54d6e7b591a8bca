#include "zorncad/files/dxf_entity_conversion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/angles.h"
#include "dxf/error.h"
#include "dxf/flatten.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/working_range.h"
#include "zorncad/tolerances.h"

namespace zorncad::files {
namespace {

// Rough memory of one made entity and of each of its points, for the byte limit.
constexpr std::size_t ENTITY_BYTES = 256;
constexpr std::size_t POINT_BYTES = 24;

// An entity that lies beyond the drawing's working range, left out and counted.
class BeyondWorkingRange : public std::runtime_error {
public:
    BeyondWorkingRange() : std::runtime_error("beyond the working range") {}
};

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

// True when a polyline surely lies within half the working range, told from its
// vertices without building its arcs: an arc of bulge b over a chord c strays at
// most max(1, |b|) c / 2 from the chord's middle. What this cannot vouch for is
// measured exactly.
bool surely_within_working_range(const geom::Poly& poly) {
    constexpr double SURE = geom::WORKING_RANGE_IN / 2;
    const std::size_t n = poly.pts.size();
    double reach = 0.0, stray = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const geom::Pt a = poly.pts[i];
        reach = std::max({reach, std::fabs(a.x), std::fabs(a.y)});
        if (i + 1 == n && !poly.closed) break;
        const geom::Pt b = poly.pts[(i + 1) % n];
        const double chord_bound = std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
        stray = std::max(stray, std::max(1.0, std::fabs(poly.bulges[i])) * chord_bound / 2.0);
    }
    return reach + stray <= SURE;
}

std::size_t points_of(const geom::Entity& e) {
    if (const auto* poly = e.as<geom::Poly>()) return poly->pts.size();
    return e.is<geom::Line>() ? 2 : 1;
}

// True when a shape of this size (inches) in the plane of `ocs` looks the same
// from above, up to a rotation or a mirror image: its plane is the drawing plane
// or tilted too little to matter. Otherwise circles look like ellipses.
bool flat_from_above(const dxf::Ocs& ocs, double size) {
    return ocs.is_world() || size * (1.0 - std::fabs(ocs.uz().z)) <= DXF_TILT_SLACK;
}

double extent(const std::vector<dxf::LwVertex>& vertices) {
    double x0 = vertices.front().x, x1 = x0, y0 = vertices.front().y, y1 = y0;
    for (const dxf::LwVertex& v : vertices) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return std::hypot(x1 - x0, y1 - y0);
}

bool exceeds(std::size_t per_cell, std::size_t cells, std::size_t left) {
    return per_cell > 0 && cells > left / per_cell;
}

}  // namespace

DxfConversion::DxfConversion(const dxf::Document& doc, double k, base::Progress* progress,
                             const ConversionLimits& limits)
    : doc_(doc), k_(k), progress_(progress), expansion_(limits.expanded_entities, limits.points),
      points_left_(limits.points), bytes_left_(limits.bytes) {}

void DxfConversion::skip(const std::string& key, std::size_t n) {
    auto it = skipped.find(key);
    if (it == skipped.end()) skipped[key] = n;
    else *it = it->get<std::size_t>() + n;
}

void DxfConversion::add(geom::MutableEntityPtr e, std::size_t flattened) {
    if (!all_finite(*e)) throw dxf::DxfError("A coordinate is not finite.");
    const auto* poly = e->as<geom::Poly>();
    if (!(poly && surely_within_working_range(*poly)) && !geom::within_working_range(*e)) throw BeyondWorkingRange();
    const std::size_t points = std::max(points_of(*e), flattened);
    const std::size_t bytes = ENTITY_BYTES + points_of(*e) * POINT_BYTES;
    if (points > points_left_ || bytes > bytes_left_)
        throw dxf::LimitError("The drawing is too large to import whole.");
    points_left_ -= points;
    bytes_left_ -= bytes;
    entities.push_back(std::move(e));
}

void DxfConversion::handle(const dxf::Entity& e, int depth) {
    if (progress_) progress_->check();
    if (e.invisible) {
        skip(e.type + " (invisible)");  // not drawn: another visibility state of a dynamic block, say
        return;
    }
    const std::string layer = e.layer.empty() ? std::string("CUT") : e.layer;
    try {
        convert(e, layer, depth);
    } catch (const base::Cancelled&) {
        throw;
    } catch (const dxf::LimitError&) {
        skip(e.type + " (limit)");
    } catch (const BeyondWorkingRange& beyond) {
        skip(e.type + " (" + beyond.what() + ")");
    } catch (const std::exception&) {
        skip(e.type + " (error)");
    }
}

void DxfConversion::convert(const dxf::Entity& e, const std::string& layer, int depth) {
    std::visit(dxf::Overloaded{
                   [&](const dxf::LineData& d) { add(std::make_shared<geom::Line>(P(d.start), P(d.end), layer)); },
                   [&](const dxf::CircleData& d) { convert_round(e, d.center, d.radius, nullptr, layer); },
                   [&](const dxf::ArcData& d) { convert_round(e, d.center, d.radius, &d, layer); },
                   [&](const dxf::LwPolylineData& d) {
                       convert_polyline(e, d.vertices, d.closed, d.elevation, layer);
                   },
                   [&](const dxf::PolylineData& d) { convert_polyline(e, d, layer); },
                   [&](const dxf::SplineData&) { add_flattened(e, layer); },
                   [&](const dxf::EllipseData&) { add_flattened(e, layer); },
                   [&](const dxf::InsertData&) {
                       if (depth < MAX_DEPTH) expand(e, depth);
                       else skip(e.type);
                   },
                   [&](const dxf::TextData&) { skip(e.type); },
                   [&](const dxf::PointData&) { skip(e.type); },
                   [&](const dxf::OtherData&) { skip(e.type); },
               },
               e.data);
}

void DxfConversion::convert_round(const dxf::Entity& e, dxf::Vec3 c, double r, const dxf::ArcData* arc,
                                  const std::string& layer) {
    const dxf::Ocs ocs(e.extrusion);
    if (!flat_from_above(ocs, std::fabs(r) * k_)) {
        add_flattened(e, layer);  // a tilted circle is an ellipse from above
        return;
    }
    const geom::Pt w = P(ocs.to_wcs(c));
    if (!arc) {
        add(std::make_shared<geom::Circle>(w, r * k_, layer));
        return;
    }
    const double a0 = base::radians(arc->start_angle), a1 = base::radians(arc->end_angle);
    if (ocs.is_world()) {
        add(std::make_shared<geom::Arc>(w, r * k_, a0, a1, layer));
        return;
    }
    const geom::Pt s = P(ocs.to_wcs({c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z}));
    const geom::Pt end = P(ocs.to_wcs({c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z}));
    // Seen from below, a mirror image: the arc runs from the image of its end to the image of its start.
    if (ocs.uz().z < 0.0) add(std::make_shared<geom::Arc>(w, r * k_, geom::ang_of(w, end), geom::ang_of(w, s), layer));
    else add(std::make_shared<geom::Arc>(w, r * k_, geom::ang_of(w, s), geom::ang_of(w, end), layer));
}

void DxfConversion::convert_polyline(const dxf::Entity& e, const dxf::PolylineData& d, const std::string& layer) {
    if (d.flags & (dxf::PolylineData::POLYGON_MESH | dxf::PolylineData::POLYFACE_MESH)) {
        skip(e.type + " (mesh)");  // faces, not a contour
    } else if (d.is_2d()) {
        std::vector<dxf::LwVertex> vertices;
        vertices.reserve(d.vertices.size());
        for (const dxf::PolyVertex& v : d.vertices) vertices.push_back({v.location.x, v.location.y, 0, 0, v.bulge});
        convert_polyline(e, vertices, d.closed(), d.elevation, layer);
    } else if (d.vertices.size() >= 2) {
        std::vector<geom::Pt> pts;
        for (const dxf::PolyVertex& v : d.vertices) pts.push_back(P(v.location));
        std::vector<double> bulges(pts.size(), 0.0);
        add(std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), d.closed(), layer));
    }
}

void DxfConversion::convert_polyline(const dxf::Entity& e, const std::vector<dxf::LwVertex>& vertices, bool closed,
                                     double elevation, const std::string& layer) {
    if (vertices.size() < 2) return;
    const dxf::Ocs ocs(e.extrusion);
    const bool bulged =
        std::any_of(vertices.begin(), vertices.end(), [](const dxf::LwVertex& v) { return v.bulge != 0.0; });
    // Straight pieces stay straight from above whatever the tilt; arcs need it flat.
    if (bulged && !flat_from_above(ocs, extent(vertices) * k_)) {
        add_flattened(e, layer);
        return;
    }
    const bool mirrored = ocs.uz().z < 0.0;
    std::vector<geom::Pt> pts;
    std::vector<double> bulges;
    pts.reserve(vertices.size());
    bulges.reserve(vertices.size());
    for (const dxf::LwVertex& v : vertices) {
        pts.push_back(ocs.is_world() ? P({v.x, v.y, 0.0}) : P(ocs.to_wcs({v.x, v.y, elevation})));
        bulges.push_back(mirrored ? -v.bulge : v.bulge);
    }
    add(std::make_shared<geom::Poly>(std::move(pts), std::move(bulges), closed, layer));
}

void DxfConversion::add_flattened(const dxf::Entity& e, const std::string& layer) {
    const std::size_t cap = std::min(points_left_, dxf::MAX_CURVE_POINTS);
    const auto flat = dxf::flatten_entity(e, TOLERANCE / k_, cap, progress_);
    const auto& world = flat.front().points;
    std::vector<geom::Pt> pts;
    pts.reserve(world.size());
    for (const dxf::Vec3& v : world) pts.push_back(P(v));
    const bool closed = pts.size() > 2 && geom::dist(pts.front(), pts.back()) < DXF_CLOSING_GAP;
    if (closed) pts.pop_back();
    if (pts.size() < 2) return;
    const std::size_t flattened = pts.size();
    geom::ArcFit fit = geom::arc_fit(pts, closed, TOLERANCE);
    add(std::make_shared<geom::Poly>(std::move(fit.pts), std::move(fit.bulges), closed, layer), flattened);
}

void DxfConversion::expand(const dxf::Entity& insert, int depth) {
    const dxf::BlockReference ref(doc_, insert);
    expansion_.take(ref.entity_count(), ref.point_count());
    const std::size_t made = entities.size(), points = points_left_, bytes = bytes_left_;
    try {
        std::vector<dxf::Entity> parts;
        for (std::size_t cell = 0; cell < ref.cells(); ++cell) {
            const bool first_of_many = cell == 0 && ref.cells() > 1;
            const nlohmann::ordered_json skipped_before = first_of_many ? skipped : nlohmann::ordered_json();
            parts.clear();
            ref.place_cell(cell, parts);
            for (const dxf::Entity& part : parts) handle(part, depth + 1);
            if (!first_of_many) continue;
            // The cells of a grid are alike: the first one tells what the rest will cost.
            const std::size_t rest = ref.cells() - 1;
            if (exceeds(points - points_left_, rest, points_left_) || exceeds(bytes - bytes_left_, rest, bytes_left_))
                throw dxf::LimitError("The block grid is too large to import.");
            // A first cell that made nothing tells what the rest will make; only
            // a reference inside could come out otherwise, as the budget runs down.
            const bool holds_references =
                std::any_of(parts.begin(), parts.end(), [](const dxf::Entity& p) { return p.get<dxf::InsertData>(); });
            if (entities.size() == made && !holds_references) {
                skip_again(skipped_before, rest);
                break;
            }
        }
        parts.clear();
        ref.place_attribs(parts);
        for (const dxf::Entity& part : parts) handle(part, depth + 1);
    } catch (const dxf::LimitError&) {
        // Nothing of a reference cut short stays; the work done stays counted.
        entities.resize(made);
        bytes_left_ = bytes;
        throw;
    }
}

void DxfConversion::skip_again(const nlohmann::ordered_json& before, std::size_t times) {
    for (const auto& [key, count] : skipped.items()) {
        const std::size_t earlier = before.contains(key) ? before[key].get<std::size_t>() : 0;
        skip(key, (count.get<std::size_t>() - earlier) * times);
    }
}

}  // namespace zorncad::files
