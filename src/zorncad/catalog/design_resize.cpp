#include "zorncad/catalog/design_resize.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "geom/core/affine.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "geom/regions/thin_areas.h"
#include "geos/geos.h"
#include "geos/strtree.h"

namespace zorncad::catalog {

namespace {

// Rounding of the region and of the scale must not make a web just at the limit fail.
constexpr double WEB_TOL = 1e-6;

struct Hole {
    geom::Pt c;
    double r = 0.0;
};

geom::EntityPtr carried(geom::MutableEntityPtr made, const geom::Entity& source) {
    made->cut = source.cut;
    made->lead = source.lead;
    return made;
}

// The metal around a design's holes cut to size: the region of its other
// shapes, and the holes themselves.
class HoleSeats {
public:
    HoleSeats(geos::Geometry metal, std::vector<Hole> holes) : metal_(std::move(metal)), holes_(std::move(holes)) {
        polys_ = geom::polygons_of(metal_, owned_);
        std::vector<geom::Box> boxes;
        for (const Hole& h : holes_) {
            boxes.push_back({h.c.x - h.r, h.c.y - h.r, h.c.x + h.r, h.c.y + h.r});
            widest_ = std::max(widest_, h.r);
        }
        tree_.emplace(boxes);
    }

    // The metal between hole `self` put at c with radius r and the nearest
    // edge or other hole; nothing when c lies in no metal.
    std::optional<double> web(std::size_t self, geom::Pt c, double r) const {
        const std::optional<geos::GeomRef> poly = polygon_at(c);
        if (!poly) return std::nullopt;
        const geos::Geometry centre = geos::point(c);
        double web = geos::distance(poly->exterior(), centre) - r;
        for (int h = 0; h < poly->num_holes(); ++h) web = std::min(web, geos::distance(poly->hole(h), centre) - r);
        const double reach = r + widest_ + geom::THIN_WEB_MIN;
        for (std::size_t j : tree_->query(geom::Box{c.x - reach, c.y - reach, c.x + reach, c.y + reach}))
            if (j != self) web = std::min(web, geom::dist(c, holes_[j].c) - r - holes_[j].r);
        return web;
    }

    // The point of the outline of the part around c nearest to c.
    std::optional<geom::Pt> outline_point(geom::Pt c) const {
        const std::optional<geos::GeomRef> poly = polygon_at(c);
        if (!poly) return std::nullopt;
        const auto nearest = geos::nearest_points(poly->exterior(), geos::point(c));
        if (!nearest) return std::nullopt;
        return nearest->first;
    }

private:
    std::optional<geos::GeomRef> polygon_at(geom::Pt c) const {
        const geos::Geometry centre = geos::point(c);
        for (int p = 0; p < polys_.num_parts(); ++p)
            if (geos::contains(polys_.part(p), centre)) return polys_.part(p);
        return std::nullopt;
    }

    geos::Geometry metal_;
    geos::Geometry owned_;
    geos::GeomRef polys_;
    std::vector<Hole> holes_;
    double widest_ = 0.0;
    std::optional<geos::StrTree> tree_;
};

// Where hole k (drawn at `drawn`) keeps its size after the scale M: at its
// scaled centre, else, when it hangs from its part's outline (no edge or
// hole is nearer), at its distance to that outline; nothing when neither
// keeps the web it needs.
std::optional<geom::Pt> seat_at_size(std::size_t k, const Hole& drawn, const geom::Affine& M, const HoleSeats& before,
                                     const HoleSeats& after) {
    const geom::Pt moved = M.apply(drawn.c);
    const std::optional<double> drawn_web = before.web(k, drawn.c, drawn.r);
    if (!drawn_web) return moved;  // not in metal: there is no web to keep
    const double need = std::min(geom::THIN_WEB_MIN, *drawn_web) - WEB_TOL;
    const auto keeps_web = [&](geom::Pt c) { return after.web(k, c, drawn.r).value_or(-1.0) >= need; };
    if (keeps_web(moved)) return moved;
    const std::optional<geom::Pt> edge = before.outline_point(drawn.c);
    if (edge && geom::dist(*edge, drawn.c) - drawn.r <= *drawn_web + WEB_TOL) {
        const geom::Pt edge_moved = M.apply(*edge);
        const geom::Pt hung{edge_moved.x + drawn.c.x - edge->x, edge_moved.y + drawn.c.y - edge->y};
        if (keeps_web(hung)) return hung;
    }
    return std::nullopt;
}

}  // namespace

std::vector<geom::EntityPtr> design_copies(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> copies;
    copies.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) copies.push_back(carried(e->copy(), *e));
    return copies;
}

ResizedDesign resized_design(const std::vector<geom::EntityPtr>& ents, double s, geom::Pt about) {
    const geom::Affine M = geom::Affine::scale(s, s, about);
    std::vector<geom::EntityPtr> others;
    std::vector<Hole> drawn, moved;
    for (const geom::EntityPtr& e : ents) {
        if (!geom::is_sized_hole(*e)) {
            others.push_back(e);
            continue;
        }
        const auto* hole = e->as<geom::Circle>();
        drawn.push_back({hole->c, hole->r});
        moved.push_back({M.apply(hole->c), hole->r});
    }
    std::optional<HoleSeats> before, after;  // only for a design with holes cut to size
    if (!drawn.empty()) {
        geos::Geometry metal = geom::region_of(others).value_or(geos::empty_multipolygon());
        geos::Geometry metal_moved = geom::transformed_region(metal, M);
        before.emplace(std::move(metal), drawn);
        after.emplace(std::move(metal_moved), std::move(moved));
    }

    ResizedDesign out;
    out.ents.reserve(ents.size());

    std::size_t k = 0;
    for (const geom::EntityPtr& e : ents) {
        if (!geom::is_sized_hole(*e)) {
            out.ents.push_back(carried(e->transformed(M), *e));
            continue;
        }
        const std::optional<geom::Pt> seat = seat_at_size(k, drawn[k], M, *before, *after);
        if (seat) {
            out.ents.push_back(carried(std::make_shared<geom::Circle>(*seat, drawn[k].r, e->layer), *e));
        } else {
            out.ents.push_back(carried(e->transformed(M), *e));
            out.scaled_holes.push_back({M.apply(drawn[k].c), 2 * drawn[k].r, 2 * drawn[k].r * s});
        }
        ++k;
    }
    return out;
}

std::size_t sized_hole_count(const std::vector<geom::EntityPtr>& ents) {
    return static_cast<std::size_t>(
        std::count_if(ents.begin(), ents.end(), [](const geom::EntityPtr& e) { return geom::is_sized_hole(*e); }));
}

}  // namespace zorncad::catalog
