/*
 * Derives a dimension's measurement, drawing and label from its kind and three points. orient()
 * settles the effective kind first, and value(), layout() and text() all branch on its answer, so
 * figure and drawing agree. layout() hands over to a straight or a radial helper, and paths()
 * turns the resulting lines into geometry. Nothing derived is stored, so editing a point needs no
 * refresh.
 */
#include "zorncad/annotate/dim.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/angles.h"
#include "geom/entities/entity_record_fields.h"
#include "zorncad/tolerances.h"

namespace zorncad::annotate {

using geom::dist;
using geom::lerp;

Dim::Dim(std::string kind_name, Pt first, Pt second, Pt place, std::string layer)
    : Entity(std::move(layer)), dkind(std::move(kind_name)), p0(first), p1(second), pos(place) {
    cut = "online";
}

// With p0 (0,0) and p1 (4,2) the midpoint is (2,1): pos (2,5) gives offsets 0 and 4, so
// "horizontal"; pos (6,1) gives 4 and 0, so "vertical". A tie is horizontal.
std::string Dim::orient() const {
    if (dkind != "linear") return dkind;
    Pt m = lerp(p0, p1, 0.5);
    double dx = std::abs(pos.x - m.x);
    double dy = std::abs(pos.y - m.y);
    return dx > dy ? "vertical" : "horizontal";
}

double Dim::value() const {
    std::string k = orient();
    if (k == "horizontal") return std::abs(p1.x - p0.x);
    if (k == "vertical") return std::abs(p1.y - p0.y);
    if (k == "diameter") return 2 * dist(p0, p1);
    return dist(p0, p1);
}

namespace {

DimLayout straight_layout(const std::string& k, Pt p0, Pt p1, Pt pos) {
    Pt d1;
    Pt d2;
    if (k == "horizontal") {
        d1 = {p0.x, pos.y};
        d2 = {p1.x, pos.y};
    } else if (k == "vertical") {
        d1 = {pos.x, p0.y};
        d2 = {pos.x, p1.y};
    } else {
        double L = dist(p0, p1);
        // Coincident points would divide by zero; with 1.0 the normal becomes (0,0) and d1 and d2
        // stay on the points.
        if (L == 0) L = 1.0;
        double nx = -(p1.y - p0.y) / L;
        double ny = (p1.x - p0.x) / L;
        // Signed distance of pos from the measured line along its left normal. For p0 (0,0), p1
        // (4,0), pos (1,2) the normal is (0,1) and off is 2, so the dimension line runs from (0,2)
        // to (4,2).
        double off = (pos.x - p0.x) * nx + (pos.y - p0.y) * ny;
        d1 = {p0.x + off * nx, p0.y + off * ny};
        d2 = {p1.x + off * nx, p1.y + off * ny};
    }
    DimLayout out;
    out.lines = {{p0, d1}, {p1, d2}, {d1, d2}};
    double L = dist(d1, d2);
    if (L == 0) L = 1.0;
    Pt u{(d2.x - d1.x) / L, (d2.y - d1.y) / L};
    out.arrows = {{d1, u}, {d2, {-u.x, -u.y}}};
    out.text_pos = lerp(d1, d2, 0.5);
    double ang = base::degrees(std::atan2(u.y, u.x));
    // Turns labels that would read upside down: 135 becomes 315 and -90 becomes 90, while 90
    // stays. The bounds sit slightly off 90 so that rounding does not flip vertical labels. The
    // result can exceed 180.
    if (ang > 90.01 || ang < -89.99) ang += 180;
    out.text_angle_deg = ang;
    return out;
}

// The line follows the direction from the centre to pos, not to p1, which supplies only the
// radius. Centre (0,0), p1 (2,0) and pos (0,5) give the rim point (0,2) and a leader from there to
// (0,5).
DimLayout radial_layout(const std::string& k, Pt c, Pt p1, Pt pos) {
    double r = dist(c, p1);
    double L = std::hypot(pos.x - c.x, pos.y - c.y);
    if (L == 0) L = 1.0;
    Pt u{(pos.x - c.x) / L, (pos.y - c.y) / L};
    Pt rim{c.x + r * u.x, c.y + r * u.y};
    DimLayout out;
    if (k == "diameter") {
        Pt other{c.x - r * u.x, c.y - r * u.y};
        out.lines.push_back({other, rim});
        out.arrows.push_back({other, u});
    } else {
        out.lines.push_back({c, rim});
    }
    // A label inside the circle needs no leader, as the radius line already passes it.
    if (L > r) out.lines.push_back({rim, pos});
    out.arrows.push_back({rim, {-u.x, -u.y}});
    out.text_pos = pos;
    out.text_angle_deg = 0.0;
    return out;
}

}  // namespace

DimLayout Dim::layout() const {
    std::string k = orient();
    if (k == "horizontal" || k == "vertical" || k == "aligned") return straight_layout(k, p0, p1, pos);
    return radial_layout(k, p0, p1, pos);
}

std::string Dim::text(const std::function<std::string(double)>& fmt) const {
    std::string v = fmt(value());
    std::string k = orient();
    if (k == "radius") return "R" + v;
    if (k == "diameter") return "\u00d8" + v;
    return v;
}

std::vector<geom::Path> Dim::paths() const {
    std::vector<geom::Path> out;
    for (const auto& [a, b] : layout().lines) {
        // Extension lines shrink to nothing when pos lies on the measured line; such segments are
        // dropped here.
        if (dist(a, b) > ZERO_LENGTH) out.push_back(geom::Path{{geom::LineSeg{a, b}}, false});
    }
    return out;
}

// Passes on dkind, not orient(), so a "linear" dimension is resolved afresh from the mapped
// points. After a quarter turn a horizontal one becomes vertical and still measures the same
// length.
geom::MutableEntityPtr Dim::transformed(const geom::Affine& M) const {
    auto image = std::make_shared<Dim>(dkind, M.apply(p0), M.apply(p1), M.apply(pos), layer);
    image->cut = cut;
    return image;
}

std::vector<Grip> Dim::grips() const { return {{p0, "d0"}, {p1, "d1"}, {pos, "dpos"}}; }

// The dragged point lands exactly on p, so the drag's start is not needed. Moving any point of a
// "linear" dimension can switch its orientation.
std::shared_ptr<Dim> Dim::with_grip(std::string_view key, Pt p, Pt /*base*/) const {
    auto moved = std::make_shared<Dim>(dkind, p0, p1, pos, layer);
    moved->id = id;
    if (key == "d0") {
        moved->p0 = p;
    } else if (key == "d1") {
        moved->p1 = p;
    } else {
        moved->pos = p;
    }
    return moved;
}

geom::Record Dim::to_dict() const {
    geom::Record d = record_head("dim", false);
    d["k"] = dkind;
    d["p0"] = geom::point_record(p0);
    d["p1"] = geom::point_record(p1);
    d["pos"] = geom::point_record(pos);
    return d;
}

}  // namespace zorncad::annotate
