#include "zorncad/generators/signs/address_signs.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "geom/core/paths.h"
#include "geom/regions/region_entities.h"
#include "zorncad/generators/signs/complete_sign.h"
#include "zorncad/generators/signs/numbers_on_bar.h"
#include "zorncad/generators/common/white_space.h"
#include "zorncad/generators/common/closed_only.h"

namespace zorncad::generators::signs {

namespace {

using geom::Pt;

// How far a tab or a stake reaches up into the plate, so the union welds them.
constexpr double WELD_OVERLAP = 0.05;
constexpr int HOLE_QUAD_SEGS = 48;
// Letter spacing on every plate, a share of the capital height: the metal
// between two letters that nearly touch in the font stays a web wide
// without the letters being pulled back.
constexpr double LETTER_SPACING = 0.03;
// The street line's weight on every plate: lighter, its lowercase letters
// come out too fine to cut clean once the counters are bridged.
constexpr double STREET_WEIGHT = 1.2;

// The blank shape of the style's plate: a topper is never a plain rectangle.
std::string plate_shape(const AddressSpec& a) {
    return a.kind == "Mailbox topper" && a.shape == "Rectangle" ? "Arch top" : a.shape;
}

// The mounting holes of the style's plate: the topper hangs on its tab, the
// yard sign on its stakes.
std::string plate_holes(const AddressSpec& a) {
    return a.kind == "Mailbox topper" || a.kind == "Yard stake sign" ? "None" : a.holes;
}

// The plate of a style: make_sign with the shop's margins, border band and
// hole inset derived from the plate size, letters always cut out.
SignSpec plate_spec(const AddressSpec& a, common::TextLines lines) {
    const double m = std::min(a.W, a.H);
    return {.kind = plate_shape(a),
                      .W = a.W,
                      .H = a.H,
                      .radius = a.radius,
                      .lines = std::move(lines),
                      .family = a.family,
                      .style = a.style,
                      .spacing = LETTER_SPACING,
                      .margin = std::max(0.4, 0.08 * m),
                      .hole_mode = plate_holes(a),
                      .hole_d = a.hole_d,
                      .hole_inset = std::max(0.5, 2.4 * a.hole_d),
                      .border_w = a.border ? std::max(0.15, 0.025 * m) : 0.0,
                      .border_inset = a.border ? std::max(0.3, 0.05 * m) : 0.0,
                      .bridge_w = a.bridge_w,
                      .text_cut = true,
                      .layer = a.layer};
}

std::vector<geom::EntityPtr> plate(const AddressSpec& a, common::TextLines lines) {
    return make_sign(plate_spec(a, std::move(lines)));
}

// Name above and street below the number, each only when it is not empty.
common::TextLines name_number_street(const AddressSpec& a, double name_w, double number_w, double street_w) {
    common::TextLines lines;
    if (!a.name.empty()) lines.push_back({a.name, name_w});
    lines.push_back({a.number, number_w});
    if (!a.street.empty()) lines.push_back({a.street, street_w});
    return lines;
}

void check_positive(const char* what, double w, double h) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        throw base::ValueError(std::string(what) + " needs a width and length above 0, not " + base::py_repr(w) +
                               " x " + base::py_repr(h) + ".");
    }
}

std::vector<geom::EntityPtr> entities_of(const geos::GeomRef& metal, const std::string& layer) {
    const auto polys = geom::region_to_entities(metal, layer);
    return {polys.begin(), polys.end()};
}

}  // namespace

std::vector<geom::EntityPtr> make_address_sign(const AddressSpec& spec) {
    AddressSpec a = spec;
    a.number = common::strip(spec.number);
    a.street = common::strip(spec.street);
    a.name = common::strip(spec.name);
    if (a.number.empty()) return {};

    if (a.kind == "Numbers on a bar") {
        return numbers_on_bar(a.number, a.family, a.style, a.W, a.H, 0.16, a.hole_d, a.layer);
    }
    if (a.kind == "Vertical address plaque") {
        common::TextLines lines;
        for (std::string& c : common::visible_characters(a.number)) lines.push_back({std::move(c), 1.0});
        return plate(a, std::move(lines));
    }
    if (a.kind == "Mailbox topper") {
        return detail::_with_tab(plate(a, name_number_street(a, 0.8, 1.6, STREET_WEIGHT)), a.W,
                                 std::min(a.tab_w, 0.8 * a.W), a.tab_h, a.hole_d, a.layer);
    }
    if (a.kind == "Mailbox side plates (pair)") {
        common::TextLines lines{{a.number, 2.0}};
        if (!a.street.empty()) lines.push_back({a.street, STREET_WEIGHT});
        std::vector<geom::EntityPtr> pair = plate(a, std::move(lines));
        const geom::Affine below = geom::Affine::translate(0, -(a.H + a.gap));
        const std::size_t first = pair.size();
        for (std::size_t i = 0; i < first; ++i) pair.push_back(pair[i]->transformed(below));
        return pair;
    }
    if (a.kind == "Yard stake sign") {
        return detail::_with_stakes(plate(a, name_number_street(a, 0.8, 1.8, STREET_WEIGHT)), a.W, a.stake_w,
                                    a.stake_len, a.layer);
    }
    return plate(a, name_number_street(a, 0.7, 2.2, STREET_WEIGHT));
}

std::optional<SignSpec> address_plate_spec(const AddressSpec& spec) {
    if (spec.kind == "Numbers on a bar") return std::nullopt;
    return plate_spec(spec, {});
}

std::vector<geom::EntityPtr> detail::_with_tab(const std::vector<geom::EntityPtr>& sign_ents, double W, double tab_w,
                                               double tab_h, double hole_d, const std::string& layer) {
    check_positive("A mailbox tab", tab_w, tab_h);
    std::optional<geom::Region> metal = detail::_metal(sign_ents);
    if (!metal) return sign_ents;
    const double r = std::min(0.25, tab_h / 4);
    // Only the lower corners are rounded: an upper corner's arc would meet the
    // plate's edge in a crevice narrower than any kerf. The tab is rounded
    // taller and cut square where it enters the plate.
    const double x0 = (W - tab_w) / 2, x1 = (W + tab_w) / 2;
    const geos::Geometry tab = geos::clip_by_box(
        geos::buffer(geos::buffer(geos::box(x0, -tab_h, x1, WELD_OVERLAP + r), -r), r), {x0, -tab_h, x1, WELD_OVERLAP});
    geos::Geometry joined = geos::union_of(*metal, tab);
    if (hole_d > 0) {
        const std::vector<Pt> spots{{x0 + 0.22 * tab_w, -tab_h / 2}, {x1 - 0.22 * tab_w, -tab_h / 2}};
        joined = geos::difference(joined, detail::_holes(spots, hole_d));
    }
    return entities_of(joined, layer);
}

std::vector<geom::EntityPtr> detail::_with_stakes(const std::vector<geom::EntityPtr>& sign_ents, double W,
                                                  double stake_w, double stake_len, const std::string& layer) {
    check_positive("A yard stake", stake_w, stake_len);
    std::optional<geom::Region> metal = detail::_metal(sign_ents);
    if (!metal) return sign_ents;
    // A point longer than the stake would put the shank's lower end above its
    // top and the outline would cross itself.
    const double tip = std::min(1.6 * stake_w, stake_len);
    geos::Geometry joined = std::move(*metal);
    for (double cx : {0.22 * W, 0.78 * W}) {
        const double x0 = cx - stake_w / 2, x1 = cx + stake_w / 2;
        const std::vector<Pt> stake{
            {x0, WELD_OVERLAP}, {x1, WELD_OVERLAP}, {x1, tip - stake_len}, {cx, -stake_len}, {x0, tip - stake_len}};
        joined = geos::union_of(joined, geos::polygon(stake));
    }
    return entities_of(joined, layer);
}

std::optional<geom::Region> detail::_metal(const std::vector<geom::EntityPtr>& ents) {
    return geom::region_of(common::closed_only(ents));
}

geos::Geometry detail::_holes(const std::vector<Pt>& spots, double d) {
    std::vector<geos::Geometry> discs;
    for (const Pt& p : spots) discs.push_back(geos::buffer(geos::point(p), d / 2, {.quad_segs = HOLE_QUAD_SEGS}));
    return geos::unary_union(std::move(discs));
}

std::pair<double, double> describe_size(const std::vector<geom::EntityPtr>& ents) {
    if (ents.empty()) return {0.0, 0.0};
    std::vector<geom::Seg> segs;
    for (const auto& e : ents) {
        const std::vector<geom::Seg> own = e->all_segs();
        segs.insert(segs.end(), own.begin(), own.end());
    }
    const geom::Box b = geom::segs_bbox(segs);
    if (b.empty()) return {0.0, 0.0};
    return {b.x1 - b.x0, b.y1 - b.y0};
}

}  // namespace zorncad::generators::signs
