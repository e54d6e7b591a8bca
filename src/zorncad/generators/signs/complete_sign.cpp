#include "zorncad/generators/signs/complete_sign.h"

#include <algorithm>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/entities/entity_circle.h"
#include "geom/regions/auto_bridge.h"
#include "geom/regions/cuttable.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/common/white_space.h"
#include "zorncad/generators/signs/plate_limits.h"

namespace zorncad::generators::signs {

namespace {

using geom::Affine;
using geom::Pt;

// Smallest side of the box the lines are first fitted into.
constexpr double MIN_TEXT_BOX = 0.1;
// Share of the border groove's width below which a piece of groove left
// beside a hole is dropped.
constexpr double GROOVE_KEPT = 0.9;

// Metal kept between a mounting hole and the blank's edge.
constexpr double HOLE_RIM = 0.05;

// What the outer rings of a region enclose, its holes filled.
geos::Geometry outer_area(const geos::GeomRef& region) {
    geos::Geometry owned;
    const geos::GeomRef polys = geom::polygons_of(region, owned);
    std::vector<geos::Geometry> shells;
    for (int i = 0; i < polys.num_parts(); ++i) {
        if (!polys.part(i).is_empty()) shells.push_back(geos::polygon(polys.part(i).exterior().coords()));
    }
    return geos::unary_union(std::move(shells));
}

// The plate region with its cut-outs made cuttable; its outer edge stays.
geos::Geometry cuttable_plate(const geos::GeomRef& plate) {
    const geos::Geometry whole = outer_area(plate);
    return geos::difference(whole, geom::cuttable_cutout(geos::difference(whole, plate), PLATE_LIMITS));
}

bool has_text(const common::TextLines& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const common::TextLine& l) { return !common::is_blank(l.text); });
}

// The text area: the blank inset by the margin and border (the whole blank
// when that leaves nothing), less a disc around every hole spot.
geos::Geometry text_area(const SignSpec& s, const geos::GeomRef& blank, const std::vector<Pt>& spots) {
    const double d = s.margin + (s.border_w > 0 ? s.border_w + s.border_inset : 0.0);
    geos::Geometry inner = geos::buffer(blank, -d);
    if (inner.is_empty()) inner = blank.clone();
    if (spots.empty()) return inner;
    std::vector<geos::Geometry> discs;
    for (const Pt& p : spots) discs.push_back(geos::buffer(geos::point(p), s.hole_d / 2 + s.margin));
    return geos::difference(inner, geos::unary_union(std::move(discs)));
}

// The lines fitted into the box of the text area, then shrunk onto the
// area's middle until the letters lie inside it.
common::Lettering fitted_text(const SignSpec& s, const geos::GeomRef& inner) {
    if (!has_text(s.lines)) return {};
    if (inner.is_empty()) {
        throw base::ValueError("The mounting holes leave no room for the text; use smaller holes or margins.");
    }
    const geom::Box b = inner.bounds();
    const common::Texts boxed = common::transformed_texts(
        common::fit_text_lines(s.lines, s.family, s.style, std::max(b.x1 - b.x0, MIN_TEXT_BOX),
                               std::max(b.y1 - b.y0, MIN_TEXT_BOX), common::DEFAULT_LINE_GAP, std::nullopt, s.spacing),
        Affine::translate(b.x0, b.y0));
    const double cx = (b.x0 + b.x1) / 2;
    const std::optional<Pt> middle = common::inside_point(inner);
    return common::shrink_into(boxed, inner, {cx, middle ? middle->y : (b.y0 + b.y1) / 2});
}

// The band with a ring of metal left around every hole it would meet, so a
// mounting hole stays a round hole instead of a bump on the groove. The
// groove ends are rounded off, and what the rings leave of it narrower than
// most of its width goes too: no sliver of groove beside a hole.
geos::Geometry kept_clear_of(geos::Geometry band, const SignSpec& s, const std::vector<Pt>& holes) {
    std::vector<geos::Geometry> rings;
    for (const Pt& p : holes) rings.push_back(geos::buffer(geos::point(p), s.hole_d / 2 + hole_collar(s.hole_d)));
    const geos::Geometry keep = geos::unary_union(std::move(rings));
    if (keep.is_empty() || !geos::intersects(band, keep)) return band;
    const double round_off = GROOVE_KEPT * s.border_w / 2;
    return geos::buffer(geos::buffer(geos::difference(band, keep), -round_off), round_off);
}

std::vector<geom::EntityPtr> border_band(const SignSpec& s, const geos::GeomRef& blank, const std::vector<Pt>& holes) {
    if (!(s.border_w > 0)) return {};
    const geos::Geometry outer = geos::buffer(blank, -s.border_inset);
    const geos::Geometry inner = geos::buffer(blank, -(s.border_inset + s.border_w));
    if (outer.is_empty() || inner.is_empty()) return {};
    const auto band = geom::region_to_entities(kept_clear_of(geos::difference(outer, inner), s, holes), s.layer);
    return {band.begin(), band.end()};
}

// The blank with every cut-out taken away. The cut-outs are united, not
// combined even-odd: a mounting hole that reaches into the border band stays
// open where the two overlap instead of turning back into metal. A slit or
// a counter of the letters too small to cut goes before islands are looked
// for; the rest is made cuttable once the islands are bridged.
geos::Geometry cut_plate(const geos::GeomRef& blank, const std::vector<geom::EntityPtr>& holes,
                         const std::vector<geom::EntityPtr>& band, const std::optional<geom::Region>& letters) {
    std::vector<geos::Geometry> voids;
    for (const auto& hole : holes) {
        if (auto disc = geom::region_of({hole})) voids.push_back(std::move(*disc));
    }
    if (auto groove = geom::region_of(band)) voids.push_back(std::move(*groove));
    if (letters) {
        voids.push_back(
            geom::without_small(geom::without_slivers(*letters, PLATE_LIMITS.slot), PLATE_LIMITS.hole));
    }
    return geos::difference(blank, geos::unary_union(std::move(voids)));
}

bool hole_fits(const geos::GeomRef& blank, Pt p, double d) {
    return geos::contains(blank, geos::buffer(geos::point(p), d / 2 + HOLE_RIM));
}

std::vector<Pt> hole_spots(const SignSpec& s) {
    if (s.hole_mode == "None" || !(s.hole_d > 0)) return {};
    return detail::_hole_spots(s.hole_mode, s.W, s.H, s.hole_inset);
}

}  // namespace

double hole_collar(double hole_d) { return std::max(MIN_HOLE_COLLAR, hole_d / 2); }

std::vector<Pt> unplaced_holes(const SignSpec& s) {
    const geos::Geometry blank = common::sign_outline(s.kind, s.W, s.H, s.radius);
    std::vector<Pt> left_out;
    for (const Pt& p : hole_spots(s)) {
        if (!hole_fits(blank, p, s.hole_d)) left_out.push_back(p);
    }
    return left_out;
}

std::vector<Pt> detail::_hole_spots(std::string_view mode, double W, double H, double ins) {
    if (mode == "4 corners") return {{ins, ins}, {W - ins, ins}, {ins, H - ins}, {W - ins, H - ins}};
    if (mode == "2 top corners") return {{ins, H - ins}, {W - ins, H - ins}};
    if (mode == "Top center (hang)") return {{W / 2, H - ins}};
    if (mode == "2 sides middle") return {{ins, H / 2}, {W - ins, H / 2}};
    return {};
}

std::optional<std::vector<std::shared_ptr<geom::Poly>>> bridge_islands(const geos::GeomRef& plate, double bridge_w,
                                                                       const std::string& layer) {
    geom::BridgeStrips found = geom::auto_bridge_region(plate, bridge_w, "vertical", true);
    // Without an island the bridge search reads the region as stencil letters
    // and would cut strips through the plate across its cut-outs.
    if (found.strips.empty() || found.op != "union") return std::nullopt;
    // A bridge across a narrow cut-out can leave a scrap of it too fine to cut
    // clean beside the strip, or meet an island where it is thin: the
    // cut-outs of the bridged plate are made cuttable once more.
    const geos::Geometry bridged = geos::union_of(plate, geos::unary_union(std::move(found.strips)));
    return geom::region_to_entities(cuttable_plate(bridged), layer);
}

std::vector<geom::EntityPtr> make_sign(const SignSpec& s) {
    const geos::Geometry blank = common::sign_outline(s.kind, s.W, s.H, s.radius);
    const std::vector<Pt> spots = hole_spots(s);
    const common::Lettering lettering = fitted_text(s, text_area(s, blank, spots));

    const auto plate = geom::region_to_entities(blank, s.layer);
    std::vector<geom::EntityPtr> all(plate.begin(), plate.end());
    std::vector<geom::EntityPtr> holes;
    std::vector<Pt> placed;
    for (const Pt& p : spots) {
        if (!hole_fits(blank, p, s.hole_d)) continue;
        holes.push_back(std::make_shared<geom::Circle>(p, s.hole_d / 2, s.layer));
        placed.push_back(p);
    }
    all.insert(all.end(), holes.begin(), holes.end());
    const std::vector<geom::EntityPtr> band = border_band(s, blank, placed);
    all.insert(all.end(), band.begin(), band.end());
    for (const auto& t : lettering.texts) {
        t->layer = s.layer;
        all.push_back(t);
    }
    if (!s.text_cut) return all;

    const auto bridged = bridge_islands(cut_plate(blank, holes, band, lettering.outline), s.bridge_w, s.layer);
    if (bridged && !bridged->empty()) return {bridged->begin(), bridged->end()};
    return all;
}

}  // namespace zorncad::generators::signs
