#include "zorncad/generators/decorative/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "geom/regions/thin_areas.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/decorative/art_regions.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/common/part_geometry.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::decorative {

using geom::Pt;

namespace {

using geom::Affine;

// Widest numeral taken into account, as width over height.
constexpr double MAX_NUMERAL_RATIO = 1.6;
constexpr int SIZING_PASSES = 3;
// How much of the chord between hour positions a numeral may take.
constexpr double OPEN_CHORD_SHARE = 0.58;
constexpr double SOLID_CHORD_SHARE = 0.72;
// Numerals in metal are grown by this much so their stems and strokes hold.
constexpr double NUMERAL_GROWTH = 0.04;
// Letter spacing of the numerals, a share of their height: the steel between
// the figures of 10, 11 and 12 cut out of a solid face stays wider than the
// thinnest web a 10 gauge plate keeps (0.168).
constexpr double NUMERAL_SPACING = 0.03;
// Solid metal around the shaft hole, beyond its radius.
constexpr double SHAFT_COLLAR = 0.25;
// Metal a tick keeps from a numeral and from the hanging hole: above the
// thinnest web that survives the cut.
constexpr double TICK_CLEARANCE = 1.5 * geom::THIN_WEB_MIN;
// The narrowest tick: a slot much under the narrowest hole that cuts clean
// comes out ragged or not at all.
constexpr double MIN_TICK_W = 0.14;
// A tick shortened below this share of its length is left out.
constexpr double MIN_TICK_SHARE = 0.4;
// The hanging hole: at most this across, and at most this share of the rim.
constexpr double HANG_HOLE_MAX = 0.25;
constexpr double HANG_HOLE_RIM_SHARE = 0.5;

Pt polar(double r, double deg) {
    const double a = deg * std::numbers::pi / 180.0;
    return {r * std::cos(a), r * std::sin(a)};
}

// The text at each hour position, 12 o'clock first; empty where there is none.
std::array<std::string, 12> hour_labels(const std::string& numerals) {
    std::array<std::string, 12> labels;
    for (int i = 0; i < 12; ++i) {
        if (numerals.starts_with("1 - 12")) labels[i] = std::to_string(i == 0 ? 12 : i);
        else if (numerals.starts_with("Roman")) labels[i] = std::string(ROMAN[i]);
        else if (numerals.starts_with("12 /") && i % 3 == 0) labels[i] = std::to_string(i == 0 ? 12 : i);
    }
    return labels;
}

struct Numerals {
    std::vector<geos::Geometry> regions;  // placed, in hour order
    double nh = 0;                        // numeral height
    double r_num = 0;                     // radius of the numeral centres
};

Numerals place_numerals(const std::array<std::string, 12>& labels, const ClockSpec& spec, bool open) {
    std::array<std::optional<geos::Geometry>, 12> shapes;
    double widest = 0.0;
    for (int i = 0; i < 12; ++i) {
        if (labels[i].empty()) continue;
        shapes[i] = detail::_text_reg(labels[i], spec.family, spec.fstyle, 1.0, NUMERAL_SPACING);
        if (!shapes[i]) continue;
        const base::Box b = shapes[i]->bounds();
        widest = std::max(widest, std::min((b.x1 - b.x0) / std::max(b.y1 - b.y0, MIN_EXTENT), MAX_NUMERAL_RATIO));
    }
    const double R = spec.D / 2;
    Numerals out;
    out.nh = spec.D * spec.num_frac;
    const double share = open ? OPEN_CHORD_SHARE : SOLID_CHORD_SHARE;
    for (int pass = 0; pass < SIZING_PASSES; ++pass) {
        out.r_num = open ? R - spec.rim_w - 0.6 * out.nh : R - spec.rim_w - 0.85 * out.nh - (spec.ticks ? 0.35 : 0.15);
        if (widest > 0) out.nh = std::min(out.nh, 2 * out.r_num * std::sin(std::numbers::pi / 12) * share / widest);
    }
    if (widest > 0 && !(out.r_num > 0 && out.nh > 0))
        throw base::ValueError("The numbers find no room inside the rim.");
    for (int i = 0; i < 12; ++i) {
        if (!shapes[i]) continue;
        const base::Box b = shapes[i]->bounds();
        double s = out.nh / std::max(b.y1 - b.y0, MIN_EXTENT);
        if ((b.x1 - b.x0) * s > MAX_NUMERAL_RATIO * out.nh) s = MAX_NUMERAL_RATIO * out.nh / (b.x1 - b.x0);
        const geos::Geometry scaled = geom::transformed_region(*shapes[i], Affine::scale(s));
        const base::Box sb = scaled.bounds();
        const Pt at = polar(out.r_num, 90.0 - 30.0 * i);
        out.regions.push_back(geom::transformed_region(
            scaled, Affine::translate(at.x - (sb.x0 + sb.x1) / 2, at.y - (sb.y0 + sb.y1) / 2)));
    }
    return out;
}

// The art, D * art_frac tall, its box centred on (0, y); nothing without art.
std::optional<geos::Geometry> centre_art(const ClockSpec& spec, double y) {
    if (spec.art.empty()) return std::nullopt;
    const geos::Geometry art = common::clipart::clipart_region(spec.art, spec.D * spec.art_frac);
    const base::Box b = art.bounds();
    return geom::transformed_region(art, Affine::translate(-(b.x0 + b.x1) / 2, y - (b.y0 + b.y1) / 2));
}

geos::Geometry open_ring(const geos::GeomRef& face, const Numerals& nums, const ClockSpec& spec) {
    const double R = spec.D / 2;
    const double rim_mid = R - spec.rim_w / 2;
    const double sw = std::max(0.6 * spec.rim_w, 0.3);
    std::vector<geos::Geometry> parts;
    parts.push_back(geos::difference(face, common::disc({0, 0}, R - spec.rim_w, 256)));
    parts.push_back(common::disc({0, 0}, std::max(0.75, 0.07 * spec.D), 96));
    for (const double deg : {45.0, 135.0, 225.0, 315.0})
        parts.push_back(common::strip({0, 0}, polar(rim_mid, deg), sw));
    for (const geos::Geometry& n : nums.regions) {
        const Pt c = *geos::centroid(n);
        parts.push_back(common::strip(c, polar(rim_mid, std::atan2(c.y, c.x) * 180.0 / std::numbers::pi), 0.9 * sw));
    }
    for (const geos::Geometry& n : nums.regions) parts.push_back(common::grown(n, NUMERAL_GROWTH));
    if (std::optional<geos::Geometry> art = centre_art(spec, -0.42 * R)) parts.push_back(std::move(*art));
    return geom::polys_only(geos::intersection(geos::unary_union(std::move(parts)), face));
}

struct HangHole {
    Pt c;
    double d;
};

// The hanging hole at 12 o'clock, in the middle of the rim; nothing unasked.
std::optional<HangHole> hang_hole(const ClockSpec& spec) {
    if (!spec.hang) return std::nullopt;
    return HangHole{{0, spec.D / 2 - spec.rim_w / 2}, std::min(HANG_HOLE_MAX, HANG_HOLE_RIM_SHARE * spec.rim_w)};
}

// A radial tick: a strip `width` wide on angle `deg` from radius r1 out to r0.
struct Tick {
    double deg, r1, r0, width;
    geos::Geometry shape() const { return common::strip(polar(r1, deg), polar(r0, deg), width); }
};

// Minute tick k (0 to 59, 12 o'clock first) at its full length.
Tick tick(int k, bool numbered, double nh, const ClockSpec& spec) {
    double length = 0.18 * nh;
    double width = std::max(MIN_TICK_W, 0.0055 * spec.D);
    if (k % 5 == 0 && !numbered) {
        length = 0.55 * nh;
        width = std::max(0.12, 0.012 * spec.D);
    } else if (k % 5 == 0) {
        length = 0.35 * nh;
        width = std::max(0.1, 0.009 * spec.D);
    }
    const double r0 = spec.D / 2 - spec.rim_w;
    return {90.0 - 6.0 * k, r0 - length, r0, width};
}

// The tick shortened to the longest stretch of its line that stays clear of
// `keep`; nothing when that is under MIN_TICK_SHARE of its length. A tick
// that ran into a wide numeral, or into the hanging hole, would leave a web
// too thin to survive the cut.
std::optional<geos::Geometry> clear_tick(const Tick& t, const geos::GeomRef& keep) {
    geos::Geometry full = t.shape();
    if (keep.is_empty() || !geos::intersects(full, keep)) return full;
    const Pt along = polar(1.0, t.deg);
    std::vector<std::pair<double, double>> blocked;
    geos::Geometry owned;
    const geos::GeomRef hit = geom::polygons_of(geos::intersection(full, keep), owned);
    for (int i = 0; i < hit.num_parts(); ++i) {
        double lo = t.r0, hi = t.r1;
        for (const Pt& p : hit.part(i).exterior().coords()) {
            lo = std::min(lo, p.x * along.x + p.y * along.y);
            hi = std::max(hi, p.x * along.x + p.y * along.y);
        }
        blocked.emplace_back(lo, hi);
    }
    std::sort(blocked.begin(), blocked.end());
    double best_from = t.r1, best_to = t.r1, from = t.r1;
    for (const auto& [lo, hi] : blocked) {
        if (lo - from > best_to - best_from) best_from = from, best_to = lo;
        from = std::max(from, hi);
    }
    if (t.r0 - from > best_to - best_from) best_from = from, best_to = t.r0;
    if (best_to - best_from < MIN_TICK_SHARE * (t.r0 - t.r1)) return std::nullopt;
    return Tick{t.deg, best_from, best_to, t.width}.shape();
}

// What the ticks keep clear of: every numeral and the hanging hole, grown by
// TICK_CLEARANCE.
geos::Geometry tick_keep_out(const Numerals& nums, const ClockSpec& spec) {
    std::vector<geos::Geometry> keep;
    for (const geos::Geometry& n : nums.regions) keep.push_back(common::grown(n, TICK_CLEARANCE));
    if (const std::optional<HangHole> h = hang_hole(spec))
        keep.push_back(common::disc(h->c, h->d / 2 + TICK_CLEARANCE));
    return geos::unary_union(std::move(keep));
}

geos::Geometry solid_face(const geos::GeomRef& face, const Numerals& nums, bool numbered, const ClockSpec& spec) {
    std::vector<geos::Geometry> cuts;
    for (const geos::Geometry& n : nums.regions) cuts.push_back(n.clone());
    if (spec.ticks) {
        const geos::Geometry keep = tick_keep_out(nums, spec);
        for (int k = 0; k < 60; ++k) {
            if (std::optional<geos::Geometry> t = clear_tick(tick(k, numbered, nums.nh, spec), keep))
                cuts.push_back(std::move(*t));
        }
    }
    if (std::optional<geos::Geometry> art = centre_art(spec, -0.4 * spec.D / 2)) {
        const geos::Geometry zone =
            geos::difference(common::disc({0, 0}, nums.r_num - 0.9 * nums.nh), common::disc({0, 0}, 3 * spec.center_d));
        cuts.push_back(geom::polys_only(geos::intersection(*art, zone)));
    }
    return geos::difference(face, geos::unary_union(std::move(cuts)));
}

}  // namespace

std::vector<geom::EntityPtr> make_clock(const ClockSpec& spec) {
    if (!(spec.D > 0)) throw base::ValueError("The clock diameter must be above 0.");
    const double R = spec.D / 2;
    if (!(spec.rim_w < R)) throw base::ValueError("The rim must be narrower than the radius of the clock.");
    const bool open = spec.style.starts_with("Open");
    const std::array<std::string, 12> labels = hour_labels(spec.numerals);
    const bool numbered = !labels[0].empty();
    const Numerals nums = place_numerals(labels, spec, open);

    const geos::Geometry face = common::disc({0, 0}, R, 256);
    geos::Geometry metal = open ? open_ring(face, nums, spec) : solid_face(face, nums, numbered, spec);
    if (spec.center_d > 0) {
        const geos::Geometry collar = common::disc({0, 0}, spec.center_d / 2 + SHAFT_COLLAR, 64);
        metal = geos::union_of(geos::difference(metal, collar), collar);
    }
    const double bridge_w = open ? std::max(spec.bridge_w, 0.4 * spec.rim_w) : spec.bridge_w;
    std::vector<geom::EntityPtr> out;
    for (auto& ring : common::finish_metal(metal, bridge_w, spec.layer, !open)) out.push_back(std::move(ring));
    if (spec.center_d > 0) out.push_back(common::hole({0, 0}, spec.center_d, spec.layer));
    if (const std::optional<HangHole> h = hang_hole(spec)) out.push_back(common::hole(h->c, h->d, spec.layer));
    return out;
}

}  // namespace zorncad::generators::decorative
