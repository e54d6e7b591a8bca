#include "zorncad/generators/fabrication/fire_ring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/fabrication/working_diameter.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::fabrication {

namespace {

using geom::Affine;
using geom::Pt;

// A length that is an exact multiple of the longest piece gets no extra section.
constexpr double SECTION_SLACK = 1e-9;
// A picture takes at most this much of its slot's width.
constexpr double SLOT_FILL = 0.85;
// Air holes need this much more band than their diameter (a quarter above and below).
constexpr double AIR_HOLE_BAND = 0.5;
constexpr int AIR_HOLE_QUAD_SEGS = 48;
// Bolt rows sit mid-band when the band is this many bolts high, else this far up the ring.
constexpr double BAND_BOLTS = 2.5;
constexpr double LOW_BOLT_ROW = 0.15;
// Solid metal kept round each bolt hole, beyond its edge.
constexpr double BOLT_RING = 0.12;
constexpr int BOLT_RING_QUAD_SEGS = 24;
constexpr double BRIDGE_W = 0.2;
constexpr double SPLICE_CORNER = 0.1;

std::string shown(double v) { return base::format_g(v); }

// The whole part of v, which must lie from 1 to `most`.
int count_of(double v, long long most, std::string_view what) {
    return static_cast<int>(common::whole_part(v, 1, most, what));
}

void above_zero(double v, std::string_view what) {
    if (!(v > 0)) throw base::ValueError(std::string(what) + " must be above 0: " + shown(v) + ".");
}

// The usable picture names in their order; DEFAULT_RING_ART when none is.
std::vector<std::string> picture_names(const std::vector<std::string>& arts) {
    std::vector<std::string> names;
    for (const std::string& art : arts) {
        if (common::clipart::find_motif(art) || common::is_file_art(art)) names.push_back(art);
    }
    if (names.empty()) names.emplace_back(DEFAULT_RING_ART);
    return names;
}

// Every picture and air hole, in strip coordinates, as one region.
geos::Geometry cut_outs(const FireRingSpec& s, double length, int pictures) {
    std::vector<geos::Geometry> cuts;
    const double art_h = (s.H - 2 * s.band) * s.art_frac;
    const geos::Geometry zone = geos::box(0, s.band, length, s.H - s.band);
    const double sp = length / pictures;
    // Each name's art is drawn once and placed as often as it recurs.
    const std::vector<std::string> names = picture_names(s.arts);
    std::vector<geos::Geometry> art;
    for (std::size_t k = 0; k < std::min(names.size(), static_cast<std::size_t>(pictures)); ++k) {
        geos::Geometry picture = common::clipart::clipart_region(names[k], art_h);
        const double w = picture.bounds().x1 - picture.bounds().x0;
        if (w > SLOT_FILL * sp) picture = geom::transformed_region(picture, Affine::scale(SLOT_FILL * sp / w));
        art.push_back(std::move(picture));
    }
    for (int k = 0; k < pictures; ++k) {
        const geos::Geometry& picture = art[static_cast<std::size_t>(k) % art.size()];
        const base::Box b = picture.bounds();
        const Affine centred = Affine::translate(sp * (k + 0.5) - (b.x0 + b.x1) / 2, s.H / 2 - (b.y0 + b.y1) / 2);
        cuts.push_back(geos::intersection(geom::transformed_region(picture, centred), zone));
    }
    if (s.air_holes && s.hole_d > 0 && s.band >= s.hole_d + AIR_HOLE_BAND) {
        above_zero(s.hole_pitch, "The air hole spacing");
        const int m = count_of(std::max(length / s.hole_pitch, 1.0), MAX_AIR_HOLES, "Air holes");
        for (int i = 0; i < m; ++i) {
            cuts.push_back(common::disc({(i + 0.5) * length / m, s.band / 2}, s.hole_d / 2, AIR_HOLE_QUAD_SEGS));
        }
    }
    return geos::unary_union(std::move(cuts));
}

// The bolt centres at the ends of a piece from x0 to x1: two at each end,
// a quarter of the splice plate's width in, on the two bolt rows.
std::array<Pt, 4> bolt_centres(double x0, double x1, double inset, double y0, double H) {
    return {{{x0 + inset, y0}, {x0 + inset, H - y0}, {x1 - inset, y0}, {x1 - inset, H - y0}}};
}

void add_holes(std::vector<geom::EntityPtr>& out, const std::array<Pt, 4>& centres, double d,
               const std::string& layer) {
    for (const Pt c : centres) out.push_back(common::hole(c, d, layer));
}

void add_moved(std::vector<geom::EntityPtr>& out, const std::vector<geom::EntityPtr>& ents, double dx, double dy) {
    for (const auto& e : ents) out.push_back(e->transformed(Affine::translate(dx, dy)));
}

}  // namespace

Generated<FireRingInfo> make_fire_ring(const FireRingSpec& s) {
    for (const double v : {s.H, s.band, s.art_frac, s.hole_d, s.hole_pitch, s.max_len, s.splice_w, s.bolt_d, s.gap}) {
        common::finite(v, "A fire ring size");
    }
    const double mean_d = working_dia(s.D, s.t, s.mode);
    if (!(2 * s.band < s.H)) {
        throw base::ValueError("Bands of " + shown(s.band) + " top and bottom leave no height for pictures in a ring " +
                               shown(s.H) + " high.");
    }
    above_zero(s.art_frac, "The picture size");
    above_zero(s.max_len, "The longest piece");
    const double length = std::numbers::pi * mean_d;
    const int sections =
        count_of(std::max(std::ceil(length / s.max_len - SECTION_SLACK), 1.0), MAX_RING_SECTIONS, "Sections");
    const double section_len = length / sections;
    const double per_section = base::py_round(static_cast<double>(s.repeats) / sections);
    const int pictures =
        count_of(std::max(per_section * sections, static_cast<double>(sections)), MAX_RING_PICTURES, "Pictures");
    const geos::Geometry cuts = cut_outs(s, length, pictures);

    const double y0 = s.band > BAND_BOLTS * s.bolt_d ? s.band * 0.5 : s.H * LOW_BOLT_ROW;
    const double inset = s.splice_w / 4;
    Generated<FireRingInfo> out{{}, {mean_d, length, sections, section_len, pictures}};
    double y = 0;
    for (int k = 0; k < sections; ++k) {
        const double xs = k * section_len;
        const double xe = (k + 1) * section_len;
        const geos::Geometry rect = geos::box(xs, 0, xe, s.H);
        const std::array<Pt, 4> centres = bolt_centres(xs, xe, inset, y0, s.H);
        std::vector<geos::Geometry> rings;
        for (const Pt c : centres) rings.push_back(common::disc(c, s.bolt_d / 2 + BOLT_RING, BOLT_RING_QUAD_SEGS));
        const geos::Geometry keep = geos::unary_union(std::move(rings));
        const geos::Geometry piece =
            geos::union_of(geos::difference(geos::difference(rect, cuts), keep), geos::intersection(keep, rect));
        std::vector<geom::EntityPtr> section;
        for (auto& poly : common::finish_metal(piece, BRIDGE_W, s.layer)) section.push_back(std::move(poly));
        add_holes(section, centres, s.bolt_d, s.layer);
        add_moved(out.entities, section, -xs, y);
        y -= s.H + s.gap;
    }

    std::vector<geom::EntityPtr> plate;
    for (auto& poly : geom::region_to_entities(common::rounded_box(0, 0, s.splice_w, s.H, SPLICE_CORNER), s.layer)) {
        plate.push_back(std::move(poly));
    }
    add_holes(plate, bolt_centres(0, s.splice_w, inset, y0, s.H), s.bolt_d, s.layer);
    for (int k = 0; k < sections; ++k) {
        add_moved(out.entities, plate, section_len + s.gap + k * (s.splice_w + s.gap), 0);
    }
    return out;
}

}  // namespace zorncad::generators::fabrication
