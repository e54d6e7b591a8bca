#include "zorncad/generators/fabrication/bracket.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/regions/region_entities.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/fabrication/bolt_holes.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"
#include "zorncad/generators/common/shapes.h"

namespace zorncad::generators::fabrication {

namespace {

using geom::Pt;

// Metal kept between any hole and the plate edge, whatever edge is asked for.
constexpr double MIN_METAL = 0.125;
// An asked edge distance this close under the minimum is not warned about.
constexpr double EDGE_SLACK = 1e-06;
// Plasma holes under this many plate thicknesses come out tapered.
constexpr double TAPER_RATIO = 0.95;
constexpr int PLATE_QUAD_SEGS = 16;
constexpr int STRAP_QUAD_SEGS = 24;
constexpr int TAB_QUAD_SEGS = 64;
// Gusset toe relief: its length as a fraction of the shorter leg, and its rise
// as a fraction of that length.
constexpr double TOE_TIP = 0.06;
constexpr double TOE_RISE = 0.6;
// A gusset gets a lightening hole only when its inscribed circle is bigger.
constexpr double MIN_LIGHTENING_RADIUS = 0.5;
// A weld tab warns when less than this many bolt minimums of metal ring the hole.
constexpr double TAB_METAL_RATIO = 0.75;
// A slotted strap keeps this many bolt minimums of metal past its end slots.
constexpr double SLOT_END_RATIO = 0.6;

std::string f3(double v) { return base::format_fixed(v, 3); }

// count itself; ValueError past MAX_BRACKET_HOLES.
int hole_count(long long count) {
    if (count > MAX_BRACKET_HOLES) {
        throw base::ValueError("A part may have at most " + std::to_string(MAX_BRACKET_HOLES) + " holes, not " +
                               std::to_string(count) + ".");
    }
    return static_cast<int>(count);
}

// What a kind builds before the holes: its outlines (and marks), and the
// centres of its holes and slots.
struct Layout {
    std::vector<geom::EntityPtr> entities;
    std::vector<Pt> spots;
    std::vector<Pt> slots;
};

void add_region(Layout& out, const geos::GeomRef& region, const std::string& layer) {
    for (auto& poly : geom::region_to_entities(region, layer)) out.entities.push_back(std::move(poly));
}

// The i-th of n places spread evenly from e to `length` - e; the middle when n is 1.
double spread(int i, int n, double e, double length) {
    return n == 1 ? length / 2 : e + (length - 2 * e) * i / (n - 1);
}

Layout base_plate(const BracketSpec& s, double e) {
    Layout out;
    add_region(out, common::rounded_box(0, 0, s.W, s.H, s.radius, PLATE_QUAD_SEGS), s.layer);
    const double W = s.W, H = s.H;
    switch (s.holes_n) {
    case 4: out.spots = {{e, e}, {W - e, e}, {e, H - e}, {W - e, H - e}}; break;
    case 6: out.spots = {{e, e}, {W / 2, e}, {W - e, e}, {e, H - e}, {W / 2, H - e}, {W - e, H - e}}; break;
    case 8:
        out.spots = {{e, e},         {W / 2, e}, {W - e, e},     {e, H / 2},
                     {W - e, H / 2}, {e, H - e}, {W / 2, H - e}, {W - e, H - e}};
        break;
    default: out.spots = {{e, H / 2}, {W - e, H / 2}};
    }
    if (s.column > 0) {
        const double c = s.column / 2;
        out.entities.push_back(common::rect_poly({W / 2 - c, H / 2 - c}, {W / 2 + c, H / 2 + c}, 0.0, "MARK"));
    }
    return out;
}

Layout gusset(const BracketSpec& s) {
    const double W = s.W, H = s.H;
    geos::Geometry region = geos::polygon(std::vector<Pt>{{0, 0}, {W, 0}, {0, H}});
    if (s.clip > 0) {
        const double tip = TOE_TIP * std::min(W, H);
        const std::vector<Pt> cuts[] = {
            {{0, 0}, {s.clip, 0}, {0, s.clip}},
            {{W - tip, 0}, {W + 1, 0}, {W + 1, TOE_RISE * tip}},
            {{0, H - tip}, {0, H + 1}, {TOE_RISE * tip, H + 1}},
        };
        for (const auto& cut : cuts) region = geos::difference(region, geos::polygon(cut));
    }
    Layout out;
    add_region(out, region, s.layer);
    if (s.holes_n > 0) {
        const double r_in = W * H / (W + H + std::hypot(W, H));
        // The hole is as wide as the inscribed circle's radius, centred on it.
        if (r_in > MIN_LIGHTENING_RADIUS) out.entities.push_back(common::hole({r_in, r_in}, r_in, s.layer));
    }
    return out;
}

Layout flat_plate(const BracketSpec& s, double e) {
    Layout out;
    add_region(out, common::rounded_box(0, 0, s.W, s.H, s.radius, PLATE_QUAD_SEGS), s.layer);
    const int rows = std::max(s.rows, 1);
    const int cols = std::max(s.cols, 1);
    hole_count(static_cast<long long>(rows) * cols);
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) out.spots.push_back({spread(i, cols, e, s.W), spread(j, rows, e, s.H)});
    }
    return out;
}

Layout strap(const BracketSpec& s, double e, bool slotted) {
    const double L = s.W, w = s.H;
    Layout out;
    add_region(out, common::rounded_box(0, 0, L, w, std::min(s.radius, w / 2), STRAP_QUAD_SEGS), s.layer);
    const int n = hole_count(std::max(s.holes_n, 1));
    for (int i = 0; i < n; ++i) (slotted ? out.slots : out.spots).push_back({spread(i, n, e, L), w / 2});
    return out;
}

Layout weld_tab(const BracketSpec& s, double hd, double e_min, std::vector<std::string>& warn) {
    const double r = s.W / 2;
    const double y_c = std::max(s.H - r, 0.01);
    Layout out;
    add_region(out, geos::union_of(geos::box(0, 0, s.W, y_c), common::disc({r, y_c}, r, TAB_QUAD_SEGS)), s.layer);
    out.spots = {{r, y_c}};
    if (r - hd / 2 < TAB_METAL_RATIO * e_min) warn.push_back("not much metal around the hole - make the tab wider");
    return out;
}

}  // namespace

Generated<BracketInfo> make_bracket(const BracketSpec& s) {
    const double hd = hole_size(s.bolt, s.fit);
    const double e_min = bolt_size(s.bolt).min_edge;
    for (const double v : {s.W, s.H, s.radius, s.clip, s.column, s.thickness, s.slot_len, s.edge.value_or(0.0)}) {
        common::finite(v, "A bracket size");
    }
    const bool edge_given = s.edge && *s.edge != 0;
    double e = std::max(edge_given ? *s.edge : e_min, hd / 2 + MIN_METAL);
    std::vector<std::string> warn;
    if (edge_given && *s.edge < e_min - EDGE_SLACK) {
        warn.push_back("edge distance " + f3(*s.edge) + "\" is under the " + f3(e_min) + "\" minimum for a " + s.bolt +
                       " bolt");
    }
    if (hd < TAPER_RATIO * s.thickness) {
        warn.push_back("hole " + f3(hd) + "\" is smaller than the " + f3(s.thickness) +
                       "\" plate - plasma holes come out tapered; drill it or go bigger");
    }

    Layout part;
    if (s.kind == "Base plate") {
        part = base_plate(s, e);
    } else if (s.kind == "Gusset") {
        part = gusset(s);
    } else if (s.kind == "Flat plate - hole pattern") {
        part = flat_plate(s, e);
    } else if (s.kind == "Strap / flat bar" || s.kind == "Slotted strap (adjustable)") {
        const bool slotted = s.kind.starts_with("Slotted");
        if (slotted) e = std::max(e, s.slot_len / 2 + hd / 2 + SLOT_END_RATIO * e_min);
        part = strap(s, e, slotted);
    } else if (s.kind == "Weld tab (round end)") {
        part = weld_tab(s, hd, e_min, warn);
    }

    for (const Pt c : part.spots) part.entities.push_back(common::hole(c, hd, s.layer));
    for (const Pt c : part.slots) {
        geom::MutableEntityPtr slot =
            common::slot_poly({c.x - s.slot_len / 2, c.y}, {c.x + s.slot_len / 2, c.y}, hd, s.layer);
        slot->cut = "inside";
        part.entities.push_back(std::move(slot));
    }
    const int holes = static_cast<int>(part.spots.size() + part.slots.size());
    return {std::move(part.entities), {hd, e, e_min, holes, std::move(warn)}};
}

}  // namespace zorncad::generators::fabrication
