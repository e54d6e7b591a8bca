/*
 * Represents a circle by centre and radius, with seg() as the single arc behind both the drawn
 * path and the polygon that replaces the circle when a map would distort it.
 */
#include "geom/entities/entity_circle.h"

#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::geom {

Circle::Circle(Pt centre, double radius, std::string layer) : Entity(std::move(layer)), c(centre), r(radius) {}

std::vector<Path> Circle::paths() const { return {Path{{seg()}, true}}; }

MutableEntityPtr Circle::transformed(const Affine& M) const {
    if (M.is_similarity()) {
        auto image = copy_of(*this);
        image->c = M.apply(c);
        image->r = r * M.scale_factor();
        return image;
    }
    // An uneven map makes an ellipse, which Circle cannot hold. Points are taken before mapping,
    // so the 0.0005 tolerance is stretched too: a scale of 4 along one axis can make it 0.002.
    std::vector<Pt> pts = seg().flatten(0.0005);
    for (Pt& p : pts) p = M.apply(p);
    pts.pop_back();  // the flattened full turn repeats its first point
    return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
}

std::vector<SnapPoint> Circle::snap_points() const {
    return {{c, "center"},
            {{c.x + r, c.y}, "quad"},
            {{c.x - r, c.y}, "quad"},
            {{c.x, c.y + r}, "quad"},
            {{c.x, c.y - r}, "quad"}};
}

Record Circle::to_dict() const {
    Record d = record_head("circle");
    d["c"] = point_record(c);
    d["r"] = r;
    return d;
}

std::string Circle::describe() const {
    const char* label = is_drill_layer(layer) ? "Drill mark  \u00d8" : "Circle  \u00d8";
    return label + base::format_fixed(2 * r, 4);
}

}  // namespace zorncad::geom
