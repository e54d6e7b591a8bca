#include "zorncad/generators/signs/trophy.h"

#include <algorithm>
#include <optional>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/affine.h"
#include "geom/regions/cuttable.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/clipart/clipart_table.h"
#include "zorncad/generators/common/customer_art.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/signs/plate_limits.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/common/text_fit.h"
#include "zorncad/generators/common/white_space.h"

namespace zorncad::generators::signs {

namespace {

using geom::Affine;
using Polys = std::vector<std::shared_ptr<geom::Poly>>;

// Levels tried, bottom up, for the first slice of the blank wide enough for the tab.
constexpr int FOOT_LEVELS = 200;
constexpr double FOOT_SLICE = 0.001;
// The base's corner radius, the distance of its mounting holes from its
// edges, their radius, and the gap between the tab's end and the base.
constexpr double BASE_CORNER = 0.35;
constexpr double BASE_HOLE_INSET = 0.6;
constexpr double BASE_HOLE_R = 0.1;
constexpr double BASE_GAP = 1.0;

// The weights of the event and year lines: any lighter, their letters are
// too small to survive being cleaned to the plate's limits.
constexpr double EVENT_WEIGHT = 0.9;
constexpr double YEAR_WEIGHT = 1.0;

struct Widths {
    double margin;
    double groove;  // border groove width, 0 without border
    double binset;  // groove's distance from the outline
    double keep;    // outline to inner area
};

Widths widths_of(const TrophySpec& t) {
    const double m = std::min(t.W, t.H);
    Widths w{std::max(0.35, 0.06 * m), 0.0, 0.0, 0.0};
    if (t.border) {
        w.groove = std::max(0.12, 0.02 * m);
        w.binset = std::max(0.25, 0.04 * m);
    }
    w.keep = w.margin + w.groove + w.binset;
    return w;
}

bool wants_icon(const std::string& icon) {
    return !icon.empty() && (common::clipart::find_motif(icon) || common::is_file_art(icon));
}

struct Icon {
    geos::Geometry region;  // clipped to the inner area
    double height;          // before the clipping
};

// The art, at most 90 % of the inner width, centred across the inner box
// with its top on the box's top.
Icon place_icon(const TrophySpec& t, const geos::GeomRef& inner) {
    const geom::Box ib = inner.bounds();
    geos::Geometry art = common::clipart::clipart_region(t.icon, (ib.y1 - ib.y0) * t.icon_frac);
    geom::Box ab = art.bounds();
    if (ab.x1 - ab.x0 > 0.9 * (ib.x1 - ib.x0)) {
        art = geom::transformed_region(art, Affine::scale(0.9 * (ib.x1 - ib.x0) / (ab.x1 - ab.x0)));
        ab = art.bounds();
    }
    art = geom::transformed_region(
        art, Affine::translate((ib.x0 + ib.x1) / 2 - (ab.x1 - ab.x0) / 2 - ab.x0, ib.y1 - (ab.y1 - ab.y0) - ab.y0));
    return {geos::intersection(art, inner), ab.y1 - ab.y0};
}

double covered_area(const common::Lettering& lettering) { return lettering.outline ? lettering.outline->area() : 0.0; }

// The place text on one line, and, when it has several words, one word a line;
// the second layout wins only when its letters cover strictly more area.
common::Lettering fitted_lines(const TrophySpec& t, const geos::GeomRef& text_box) {
    common::Lettering best = common::detail::_fit_in(
        {{t.event, EVENT_WEIGHT}, {t.place_text, 1.5}, {t.category, 1.25}, {t.year, YEAR_WEIGHT}}, text_box, t.family,
        t.style);
    const std::vector<std::string> words = common::split_words(t.place_text);
    if (words.size() < 2) return best;
    common::TextLines stacked{{t.event, EVENT_WEIGHT}};
    for (const std::string& w : words) stacked.push_back({w, 1.4});
    stacked.push_back({t.category, 1.2});
    stacked.push_back({t.year, YEAR_WEIGHT});
    common::Lettering other = common::detail::_fit_in(stacked, text_box, t.family, t.style);
    return covered_area(other) > covered_area(best) ? std::move(other) : std::move(best);
}

// Everything cut through the plate: the letters, the icon and the border
// groove. The art and the letters are cut at award size: details too fine
// for the torch (a smoke puff, a counter, a notch) are made cuttable.
std::vector<geos::Geometry> cut_outs(const TrophySpec& t, const Widths& w, const geos::GeomRef& blank,
                                     common::Lettering& lettering, std::optional<Icon>& icon) {
    std::vector<geos::Geometry> art;
    if (lettering.outline) art.push_back(std::move(*lettering.outline));
    if (icon) art.push_back(std::move(icon->region));
    std::vector<geos::Geometry> cut;
    if (!art.empty()) cut.push_back(geom::cuttable_cutout(geos::unary_union(std::move(art)), PLATE_LIMITS));
    if (t.border && w.groove > 0) {
        geos::Geometry outer = geos::buffer(blank, -w.binset);
        const geos::Geometry inner = geos::buffer(blank, -(w.binset + w.groove));
        if (!outer.is_empty() && !inner.is_empty()) cut.push_back(geos::difference(outer, inner));
    }
    return cut;
}

// The lowest level at which the blank is wide enough to carry the tab; the
// blank's foot when none is.
double tab_foot(const TrophySpec& t, const geos::GeomRef& blank) {
    const geom::Box b = blank.bounds();
    for (int k = 0; k < FOOT_LEVELS; ++k) {
        const double yy = b.y0 + (b.y1 - b.y0) * k / FOOT_LEVELS;
        const geos::Geometry slice = geos::intersection(blank, geos::box(b.x0 - 1, yy, b.x1 + 1, yy + FOOT_SLICE));
        if (slice.is_empty()) continue;
        const geom::Box sb = slice.bounds();
        if (sb.x1 - sb.x0 >= t.tab_w + 0.5) return yy;
    }
    return b.y0;
}

Polys with_tab(const TrophySpec& t, const geos::GeomRef& blank, const Polys& plate) {
    const geom::Box b = blank.bounds();
    const double cx = (b.x0 + b.x1) / 2;
    const geos::Geometry tab = geos::box(cx - t.tab_w / 2, b.y0 - t.tab_h, cx + t.tab_w / 2, tab_foot(t, blank) + 0.3);
    const std::optional<geom::Region> metal = geom::region_of({plate.begin(), plate.end()});
    return geom::region_to_entities(metal ? geos::union_of(*metal, tab) : tab.clone(), t.layer);
}

// The slotted base, centred under the plate, its top BASE_GAP below the tab.
Polys base_plate(const TrophySpec& t, const geos::GeomRef& blank) {
    const double bw2 = std::max(0.9 * t.W, t.tab_w + 2.0);
    const double half_slot_w = t.tab_w / 2 + t.clearance, half_slot_h = t.thickness / 2 + t.clearance;
    const geos::Geometry rounded = geos::buffer(
        geos::buffer(geos::box(-bw2 / 2, -t.base_d / 2, bw2 / 2, t.base_d / 2), -BASE_CORNER), BASE_CORNER);
    geos::Geometry plate = geos::difference(rounded, geos::box(-half_slot_w, -half_slot_h, half_slot_w, half_slot_h));
    std::vector<geos::Geometry> holes;
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            holes.push_back(
                geos::buffer(geos::point({sx * (bw2 / 2 - BASE_HOLE_INSET), sy * (t.base_d / 2 - BASE_HOLE_INSET)}),
                             BASE_HOLE_R, {.quad_segs = 24}));
        }
    }
    plate = geos::difference(plate, geos::unary_union(std::move(holes)));
    const geom::Box b = blank.bounds();
    const Affine place = Affine::translate((b.x0 + b.x1) / 2, b.y0 - t.tab_h - t.base_d / 2 - BASE_GAP);
    return geom::region_to_entities(geom::transformed_region(plate, place), t.layer);
}

}  // namespace

Trophy make_trophy(const TrophySpec& t) {
    const geos::Geometry blank = common::sign_outline(t.shape, t.W, t.H, t.radius);
    const Widths w = widths_of(t);
    const geos::Geometry inner = geos::buffer(blank, -w.keep);
    const bool any_text = !common::is_blank(t.event) || !common::is_blank(t.place_text) ||
                          !common::is_blank(t.category) || !common::is_blank(t.year);
    const bool any_icon = wants_icon(t.icon);
    if (inner.is_empty() && (any_text || any_icon)) {
        throw base::ValueError("The plate is too small for its margin and border: nothing fits inside.");
    }

    std::optional<Icon> icon;
    geos::Geometry text_box = inner.clone();
    if (any_icon) {
        icon = place_icon(t, inner);
        if (icon->height != 0) {
            const geom::Box ib = inner.bounds();
            text_box = geos::difference(
                inner, geos::box(ib.x0 - 1, ib.y1 - icon->height - 0.04 * (ib.y1 - ib.y0), ib.x1 + 1, ib.y1 + 1));
        }
    }
    common::Lettering lettering = any_text ? fitted_lines(t, text_box) : common::Lettering{};

    std::vector<geos::Geometry> cut = cut_outs(t, w, blank, lettering, icon);
    const geos::Geometry metal =
        cut.empty() ? blank.clone() : geos::difference(blank, geos::unary_union(std::move(cut)));
    Polys plate = geom::region_to_entities(metal, t.layer);
    if (auto bridged = bridge_islands(metal, t.bridge_w, t.layer)) plate = std::move(*bridged);

    if (!(t.tab_w > 0) || !(t.tab_h > 0)) return {plate, {}};
    plate = with_tab(t, blank, plate);
    return {plate, t.base ? base_plate(t, blank) : Polys{}};
}

}  // namespace zorncad::generators::signs
