#include "torvex/check/steel.h"

#include "base/numbers.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace torvex::check {
namespace {

void append_polygons(const geos::GeomRef& g, std::vector<geos::GeomRef>& out) {
    if (g.is_null() || g.is_empty()) return;
    switch (g.type()) {
    case geos::GeomType::Polygon:
        out.push_back(g);
        return;
    case geos::GeomType::MultiPolygon:
    case geos::GeomType::Collection:
        for (int k = 0; k < g.num_parts(); ++k) append_polygons(g.part(k), out);
        return;
    default:
        return;
    }
}

}  // namespace

geos::Geometry material_from_contours(const std::vector<intake::Contour>& contours) {
    std::vector<geos::Geometry> regions;
    for (const intake::Contour& c : contours) {
        if (!c.is_material_boundary()) continue;
        std::vector<geos::Geometry> children;
        children.reserve(c.children.size());
        for (std::size_t id : c.children) children.push_back(contours.at(id).poly.clone());
        geos::Geometry region =
            children.empty() ? c.poly.clone() : geos::difference(c.poly, geos::unary_union(std::move(children)));
        if (!region.is_empty()) regions.push_back(std::move(region));
    }
    if (regions.empty()) return geos::empty_polygon();
    return geos::unary_union(std::move(regions));
}

geos::Geometry outer_outline(const std::vector<intake::Contour>& contours) {
    if (contours.empty()) return geos::empty_polygon();
    std::vector<geos::Geometry> outer;
    for (const intake::Contour& c : contours)
        if (c.depth == 0) outer.push_back(c.poly.clone());
    return geos::unary_union(std::move(outer));
}

geos::Geometry parts_union(const std::vector<geos::Geometry>& parts) {
    if (parts.empty()) return geos::empty_polygon();
    std::vector<geos::Geometry> all;
    all.reserve(parts.size());
    for (const geos::Geometry& p : parts) all.push_back(p.clone());
    return geos::unary_union(std::move(all));
}

std::vector<geos::GeomRef> _polys(const geos::GeomRef& g) {
    std::vector<geos::GeomRef> out;
    append_polygons(g, out);
    return out;
}

std::string _describe(const geos::GeomRef& g) {
    const base::Box b = g.bounds();
    const auto f2 = [](double v) { return base::format_fixed(v, 2); };
    return f2(b.x1 - b.x0) + "\" x " + f2(b.y1 - b.y0) + "\" at (" + f2((b.x0 + b.x1) / 2) + ", " +
           f2((b.y0 + b.y1) / 2) + ")";
}

std::vector<std::size_t> ContourTree::_contours_at(const geos::GeomRef& g, bool even) const {
    if (contours_.empty()) return {};
    if (!tree_) {
        std::vector<base::Box> boxes;
        boxes.reserve(contours_.size());
        for (const intake::Contour& c : contours_) boxes.push_back(c.poly.is_null() ? base::Box{} : c.poly.bounds());
        tree_.emplace(boxes);
        prepared_.resize(contours_.size());
    }
    const std::optional<base::Pt> probe = geos::point_on_surface(g);
    if (!probe) return {};
    const intake::Contour* best = nullptr;
    // Hits come in list order, so the first of equally deep ones stays.
    for (std::size_t k : tree_->query(*probe)) {
        const intake::Contour& c = contours_[k];
        if (c.is_material_boundary() != even || (best && c.depth <= best->depth)) continue;
        if (!prepared_[k]) prepared_[k].emplace(c.poly.clone());
        if (prepared_[k]->contains(*probe)) best = &c;
    }
    if (!best) return {};
    return {best->id};
}

}  // namespace torvex::check
