#include "torvex/toolpaths/kerf_sides.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "geom/regions/kerf_inset.h"
#include "geos/build.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "torvex/leads/value_text.h"

namespace torvex::toolpaths {

namespace {

// Trimmed and lower-cased, as a given side is compared.
std::string side_word(const std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return leads::ascii_lower(text.substr(b, e - b));
}

const char* role_of_side(const std::string& side) {
    if (side == "outside") return "OUTSIDE";
    if (side == "inside") return "INSIDE";
    if (side == "on-line") return "ON_LINE";
    return nullptr;
}

}  // namespace

std::pair<std::string, std::string> detail::_role_for(const intake::Contour& contour) {
    if (contour.depth == 0) return {"OUTSIDE", "outside"};
    if (contour.depth == 1) return {"INSIDE", "inside"};
    if (contour.depth % 2 == 0) return {"ISLAND", "outside"};
    return {"HOLE_IN_ISLAND", "inside"};
}

std::pair<std::string, std::string> detail::_resolve_side(const intake::Contour& contour) {
    std::pair<std::string, std::string> by_depth = detail::_role_for(contour);
    const std::string side = side_word(contour.kerf_override);
    // A manual side the depth agrees with keeps the depth's role: an island
    // stays an island, cut and bridged as one.
    if (side == by_depth.second) return by_depth;
    if (const char* role = role_of_side(side)) return {role, side};
    return by_depth;
}

namespace {

// How far the torch centre runs off the contour's line: outward (positive)
// for "outside", inward for "inside", none for "on-line"; by depth for any
// other word.
double signed_offset(const intake::Contour& contour, double half, const std::string& side) {
    if (side == "outside") return half;
    if (side == "inside") return -half;
    if (side == "on-line") return 0.0;
    return (contour.depth % 2 == 0) ? half : -half;
}

bool has_holes(const geos::GeomRef& region) {
    const std::vector<geos::GeomRef> polys = check::detail::_polys(region);
    return std::any_of(polys.begin(), polys.end(), [](const geos::GeomRef& p) { return p.num_holes() > 0; });
}

// The hole of the region holding p, counted through the region's polygons
// in order; nothing when p lies in none.
std::optional<std::size_t> hole_holding(const geos::GeomRef& region, base::Pt p) {
    const geos::Geometry at = geos::point(p);
    std::size_t k = 0;
    for (const geos::GeomRef& poly : check::detail::_polys(region))
        for (int i = 0; i < poly.num_holes(); ++i, ++k)
            if (geos::intersects(geos::polygon(poly.hole(i).clone(), {}), at)) return k;
    return std::nullopt;
}

// The pieces of a grown region that hold some of the rounded offset. A mitred
// corner stands on the rounded offset along its round join, so a piece of
// their union holding none of it is a sliver the overlay's rounding parted
// from it at a corner that barely turns: it bounds no scrap, and a ring of
// its own would pierce in the steel beside it.
geos::Geometry holding_rounded(geos::Geometry region, const geos::GeomRef& rounded) {
    std::vector<geos::Geometry> inner_points;
    for (const geos::GeomRef& poly : check::detail::_polys(rounded))
        if (const std::optional<base::Pt> inside = geos::point_on_surface(poly))
            inner_points.push_back(geos::point(*inside));
    const std::vector<geos::GeomRef> pieces = check::detail::_polys(region);
    std::vector<geos::Geometry> kept;
    for (const geos::GeomRef& piece : pieces)
        if (std::any_of(inner_points.begin(), inner_points.end(),
                        [&](const geos::Geometry& at) { return geos::intersects(piece, at); }))
            kept.push_back(piece.clone());
    if (kept.size() == pieces.size()) return region;
    return kept.size() == 1 ? std::move(kept.front()) : geos::multipolygon(std::move(kept));
}

// The grown region with every pocket that only its mitred corners shut (a
// tip standing across the mouth of a bay the rounded offset leaves open)
// opened again, and the pockets its mitred corners part where the rounded
// offset holds one pocket (a tip standing across a neck of a bay it shuts)
// joined again: the corners that bound such pockets are rounded, and the
// torch runs into the bay and out again, or round the bay in one ring,
// instead of piercing a sliver of scrap beside the steel.
geos::Geometry open_mitre_pockets(geos::Geometry region, const geos::GeomRef& rounded) {
    std::vector<geos::Geometry> shut_by_mitres;
    std::vector<std::pair<std::size_t, geos::Geometry>> in_rounded;  // by the rounded pocket holding them
    for (const geos::GeomRef& poly : check::detail::_polys(region)) {
        for (int i = 0; i < poly.num_holes(); ++i) {
            geos::Geometry pocket = geos::polygon(poly.hole(i).clone(), {});
            const std::optional<base::Pt> inside = geos::point_on_surface(pocket);
            if (!inside) continue;
            if (const std::optional<std::size_t> held = hole_holding(rounded, *inside))
                in_rounded.emplace_back(*held, std::move(pocket));
            else
                shut_by_mitres.push_back(std::move(pocket));
        }
    }
    for (auto& pocket : in_rounded) {
        const std::size_t held = pocket.first;
        const auto shares = [held](const auto& other) { return other.first == held; };
        if (std::count_if(in_rounded.begin(), in_rounded.end(), shares) > 1)
            shut_by_mitres.push_back(std::move(pocket.second));
    }
    if (shut_by_mitres.empty()) return region;
    const geos::Geometry pockets = geos::unary_union(std::move(shut_by_mitres));
    std::vector<geos::Geometry> kept;
    kept.push_back(rounded.clone());
    const geos::Geometry corners = geos::difference(region, rounded);
    for (const geos::GeomRef& corner : check::detail::_polys(corners))
        if (!geos::intersects(corner, pockets)) kept.push_back(corner.clone());
    return holding_rounded(geos::unary_union(std::move(kept)), rounded);
}

// Whether the pocket is a spike the buffer left off another pocket's tip or
// off the region's own edge: a hole collapsed onto a line (traced out and
// back, or a point where the offset pinches itself) that touches the other
// ring. It bounds no scrap that the other ring does not cut, and a ring of
// its own would only pierce beside the steel. A collapsed pocket standing
// apart is a bay the kerf just fits, and keeps its pierce.
bool spike_of_another(const std::vector<geos::Geometry>& pockets, std::size_t k,
                      const std::vector<geos::GeomRef>& polys) {
    constexpr double NO_AREA = 1e-12;  // square inches: what rounding leaves of a line
    constexpr double TOUCHING = 1e-9;
    if (pockets[k].area() > NO_AREA) return false;
    for (std::size_t other = 0; other < pockets.size(); ++other)
        if (other != k && pockets[other].area() > NO_AREA && geos::distance(pockets[k], pockets[other]) < TOUCHING)
            return true;
    for (const geos::GeomRef& poly : polys)
        if (geos::distance(pockets[k], poly.exterior()) < TOUCHING) return true;
    return false;
}

// The ring of `region` without its spurs into the scrap: stretches it runs
// out along and straight back, a step of a rounding error at the tip or none,
// with scrap on both sides. Trimming a mitred corner off steel whose grown
// edge lies a rounding error off the corner's own edge leaves such a spur,
// out to the corner and back: it parts no scrap from steel, and the scrap
// side the cut's way gives at its tip is the steel's. A spur into the region
// (a slot between steel exactly a kerf wide) is cut, and kept.
geos::Geometry without_spurs(const geos::GeomRef& ring, const geos::GeomRef& region) {
    constexpr double STEP = 1e-9;      // inches: points this close are one tip
    constexpr double PARALLEL = 1e-9;  // the sine of the angle between stretches read as one line
    constexpr double BESIDE = 1e-7;    // inches off a spur to tell which side of the ring it stands on
    std::vector<base::Pt> pts = ring.coords();
    if (pts.size() < 4) return ring.clone();
    pts.pop_back();  // the closing point; the walk below goes round
    const auto apart = [](const base::Pt& a, const base::Pt& b) { return std::hypot(b.x - a.x, b.y - a.y) > STEP; };
    // How many points from i on make the tip of a spur into the scrap; 0 for none.
    const auto tip_at = [&](std::size_t i) -> std::size_t {
        const std::size_t n = pts.size();
        const base::Pt& prev = pts[(i + n - 1) % n];
        const base::Pt& cur = pts[i];
        if (!apart(prev, cur)) return 0;
        std::size_t k = 1;
        while (k + 2 < n && !apart(cur, pts[(i + k) % n])) ++k;
        const base::Pt& next = pts[(i + k) % n];
        const double ax = cur.x - prev.x, ay = cur.y - prev.y, bx = next.x - cur.x, by = next.y - cur.y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (i + k > n || !(ax * bx + ay * by < 0.0) || std::abs(ax * by - ay * bx) > PARALLEL * la * lb) return 0;
        // Beside the stretch the ring runs both ways along.
        const double back = std::min(la, lb) / 2.0;
        const base::Pt beside{cur.x - ax / la * back - ay / la * BESIDE, cur.y - ay / la * back + ax / la * BESIDE};
        try {
            return geos::intersects(region, geos::point(beside)) ? 0 : k;
        } catch (const geos::GeosError&) {
            return 0;
        }
    };
    const std::size_t drawn = pts.size();
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < pts.size() && pts.size() > 3; ++i) {
            const std::size_t tip = tip_at(i);
            if (tip == 0 || pts.size() - tip < 3) continue;
            const auto from = pts.begin() + static_cast<std::ptrdiff_t>(i);
            pts.erase(from, from + static_cast<std::ptrdiff_t>(tip));
            changed = true;
        }
    }
    if (pts.size() == drawn) return ring.clone();
    pts.push_back(pts.front());
    return geos::linear_ring(pts);
}

}  // namespace

geos::Geometry detail::_kerf_region(const intake::Contour& contour, double half, const std::string& side,
                                    const geos::GeomRef& others, double held_apart) {
    const double offset = signed_offset(contour, half, side);
    if (offset == 0.0) return contour.polygon();
    if (offset < 0.0) return zorncad::geom::kerf_inset(contour.polygon(), half);
    geos::Geometry mitred = geos::buffer(contour.polygon(), offset, check::KERF_OFFSET_STYLE);
    try {
        const double held = half + held_apart;
        const bool reaches = !others.is_null() && !others.is_empty() && geos::distance(mitred, others) < held;
        if (!reaches && !has_holes(mitred)) return mitred;
        const geos::Geometry rounded = geos::buffer(contour.polygon(), offset);
        if (!reaches) return open_mitre_pockets(mitred.clone(), rounded);
        geos::Geometry trimmed =
            geos::union_of(rounded, geos::difference(mitred, geos::buffer(others, held)));
        // The end of a tip that runs on past the steel it passes is no torch line.
        return open_mitre_pockets(holding_rounded(std::move(trimmed), rounded), rounded);
    } catch (const geos::GeosError&) {
        return mitred;  // steel GEOS cannot overlay (crossed hairlines) leaves the corners mitred
    }
}

geos::Geometry detail::_rounded_region(const intake::Contour& contour, double half, const std::string& side,
                                       double grown) {
    return geos::buffer(contour.polygon(), signed_offset(contour, half, side) + grown);
}

std::vector<detail::Centerline> detail::_offset_centerline(const intake::Contour& contour, double half,
                                                           const std::string& side, const geos::GeomRef& others) {
    std::vector<Centerline> lines;
    if (signed_offset(contour, half, side) == 0.0) {
        lines.push_back({geos::linear_ring(contour.ring())});
        return lines;
    }
    return _region_centerlines(_kerf_region(contour, half, side, others));
}

std::vector<detail::Centerline> detail::_region_centerlines(const geos::GeomRef& region) {
    std::vector<Centerline> lines;
    const std::vector<geos::GeomRef> polys = check::detail::_polys(region);
    std::vector<geos::Geometry> pockets;
    for (const geos::GeomRef& poly : polys)
        for (int i = 0; i < poly.num_holes(); ++i) pockets.push_back(geos::polygon(poly.hole(i).clone(), {}));
    for (std::size_t k = 0; k < pockets.size(); ++k)
        if (!spike_of_another(pockets, k, polys)) lines.push_back({without_spurs(pockets[k].exterior(), region), true});
    for (const geos::GeomRef& poly : polys) lines.push_back({without_spurs(poly.exterior(), region)});
    return lines;
}

std::vector<Points> detail::_coords(const geos::GeomRef& g) {
    std::vector<Points> out;
    if (g.is_null() || g.is_empty()) return out;
    const auto is_line = [](const geos::GeomRef& m) {
        return m.type() == geos::GeomType::LineString || m.type() == geos::GeomType::LinearRing;
    };
    if (is_line(g)) {
        out.push_back(g.coords());
        return out;
    }
    if (!g.is_multi()) return out;
    for (int i = 0; i < g.num_parts(); ++i)
        if (is_line(g.part(i)) && !g.part(i).is_empty()) out.push_back(g.part(i).coords());
    return out;
}

}  // namespace torvex::toolpaths
