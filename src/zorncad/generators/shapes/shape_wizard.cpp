/*
 * Builds stock shapes as new closed entities whose box starts at the origin. make_shape()
 * normalises the optional values, reads the radius, and picks a builder by exact name. The
 * builders fetch their own values through param_float() and param_count(), which supply defaults
 * and throw on bad input. Shapes with simple corners are written out directly, while the polygon,
 * star and heart are sampled around a centre and stretched into the box by detail::fit(). Nothing
 * is shared between calls.
 */
#include "zorncad/generators/shapes/shape_wizard.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "zorncad/generators/common/shapes.h"
#include "geom/core/arc_fit.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/tolerances.h"

namespace zorncad::generators::shapes {

using geom::EntityPtr;
using geom::Poly;
using geom::Record;

namespace {

constexpr int HEART_SAMPLES = 400;
// The heart's arcs may stray this fraction of the box's larger side from its samples.
constexpr double HEART_FIT_REL_TOL = 0.0004;

// The pointer leads into `p` and is valid only as long as that record is. A key holding null
// counts as present, so the readers refuse it and do not use the fallback.
const Record* value_of(const Record& p, const char* key) {
    const auto it = p.find(key);
    return it == p.end() ? nullptr : &*it;
}

std::string shown(const Record& v) { return v.is_string() ? "'" + v.get<std::string>() + "'" : v.dump(); }

// A value as a real number: a number, a flag (1 or 0) or numeric text.
double param_float(const Record& p, const char* key, double fallback) {
    const Record* v = value_of(p, key);
    if (v == nullptr) return fallback;
    std::optional<double> x;
    if (v->is_boolean()) x = v->get<bool>() ? 1.0 : 0.0;
    else if (v->is_number()) x = v->get<double>();
    else if (v->is_string()) x = base::try_parse_float(v->get<std::string>());
    if (!x) throw base::ValueError("Shape value \"" + std::string(key) + "\" is not a number: " + shown(*v) + ".");
    // Tested apart from the conversion, because a single NaN or infinity would spread into the
    // computed vertices.
    if (!std::isfinite(*x)) {
        throw base::ValueError("Shape value \"" + std::string(key) + "\" must be a finite number: " + shown(*v) + ".");
    }
    return *x;
}

// A count: the whole part of a number, a flag (1 or 0) or whole-number text.
int param_count(const Record& p, const char* key, int fallback) {
    const Record* v = value_of(p, key);
    if (v == nullptr) return fallback;
    // Held as a double until the range checks are done, since converting an out-of-range double to
    // int is undefined. Fractions are cut off first: 6.9 counts as 6, while 0.5 becomes 0 and is
    // refused as below 1.
    std::optional<double> x;
    if (v->is_boolean()) x = v->get<bool>() ? 1.0 : 0.0;
    else if (v->is_number()) x = std::trunc(v->get<double>());
    else if (v->is_string()) {
        if (auto n = base::try_parse_int(v->get<std::string>())) x = static_cast<double>(*n);
    }
    if (!x || !std::isfinite(*x)) {
        throw base::ValueError("Shape value \"" + std::string(key) + "\" is not a whole number: " + shown(*v) + ".");
    }
    if (*x < 1)
        throw base::ValueError("Shape value \"" + std::string(key) + "\" must be at least 1: " + shown(*v) + ".");
    if (*x > common::MAX_SHAPE_CORNERS) {
        throw base::ValueError("Shape value \"" + std::string(key) + "\" must be at most " +
                               std::to_string(common::MAX_SHAPE_CORNERS) + ": " + shown(*v) + ".");
    }
    return static_cast<int>(*x);
}

// Without bulges, the edges between the points are straight.
EntityPtr closed_poly(std::vector<geom::Pt> pts, const std::string& layer) {
    return std::make_shared<Poly>(std::move(pts), std::nullopt, true, layer);
}

std::vector<EntityPtr> circle_or_ellipse(double W, double H, const std::string& layer) {
    // Sides that agree within ZERO_LENGTH give a real circle entity; otherwise the outline is a
    // polyline.
    if (std::abs(W - H) < ZERO_LENGTH) return {std::make_shared<geom::Circle>(geom::Pt{W / 2, H / 2}, W / 2, layer)};
    return {common::ellipse_poly({W / 2, H / 2}, W / 2, H / 2, 0.0, layer)};
}

std::vector<EntityPtr> ring(double W, double H, const Record& p, const std::string& layer) {
    const double idia = param_float(p, "inner", W / 2);
    std::vector<EntityPtr> result = circle_or_ellipse(W, H, layer);
    // The inner diameter is turned into a scale for both axes, so an elliptical ring keeps its
    // proportions. For W = 4, H = 2 and an inner diameter of 1, k is 0.25 and the opening measures
    // 1 by 0.5. The test on W avoids a division by zero.
    const double k = W != 0 ? idia / W : 0.5;
    // An opening of zero or negative size, or one as large as the outline, is left out, and the
    // plain outer shape is returned.
    if (0 < k && k < 1) {
        const double iw = W * k;
        const double ih = H * k;
        const EntityPtr inner = circle_or_ellipse(iw, ih, layer).front();
        // The inner outline is built in its own box at the origin and then centred; in the example
        // above it moves by (1.5, 0.75).
        result.push_back(inner->transformed(geom::Affine::translate((W - iw) / 2, (H - ih) / 2)));
    }
    return result;
}

std::vector<EntityPtr> polygon(double W, double H, const Record& p, const std::string& layer) {
    const int n = param_count(p, "sides", 6);
    std::vector<geom::Pt> pts;
    for (int i = 0; i < n; ++i) {
        // Starts at the top and goes counter-clockwise. The corners are regular only until fit()
        // stretches them: a hexagon spans about 1.732 by 2 here, so a square box widens it
        // slightly.
        const double a = std::numbers::pi / 2 + geom::TAU * i / n;
        pts.push_back({std::cos(a), std::sin(a)});
    }
    return {detail::fit(pts, W, H, layer)};
}

std::vector<EntityPtr> star(double W, double H, const Record& p, const std::string& layer) {
    const int n = param_count(p, "sides", 5);
    const double ratio = param_float(p, "ratio", 0.45);
    std::vector<geom::Pt> pts;
    // Outer and inner corners alternate, so n points need 2n vertices half a point apart: five
    // points give ten vertices at 36 degree steps. The ratio holds before fit() scales the two
    // axes separately.
    for (int i = 0; i < 2 * n; ++i) {
        const double rr = i % 2 == 0 ? 1.0 : ratio;
        const double a = std::numbers::pi / 2 + std::numbers::pi * i / n;
        pts.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return {detail::fit(pts, W, H, layer)};
}

std::vector<EntityPtr> slot(double W, double H, const std::string& layer) {
    // The end centres sit half the short side in from each end, so the round ends touch the box. W
    // = 3 and H = 1 give centres at (0.5, 0.5) and (2.5, 0.5) with a width of 1.
    if (W >= H) return {common::slot_poly({H / 2, H / 2}, {W - H / 2, H / 2}, H, layer)};
    return {common::slot_poly({W / 2, W / 2}, {W / 2, H - W / 2}, W, layer)};
}

std::vector<EntityPtr> heart(double W, double H, const std::string& layer) {
    std::vector<geom::Pt> samples;
    samples.reserve(HEART_SAMPLES);
    for (int i = 0; i < HEART_SAMPLES; ++i) {
        // Stops one step short of a full turn; the closed polyline joins the last sample to the
        // first, so the starting point is not repeated.
        const double t = geom::TAU * i / HEART_SAMPLES;
        const double x = 16 * std::pow(std::sin(t), 3.0);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        samples.push_back({x, y});
    }
    // The stretch has to come before the arc fit, because scaling X and Y differently would turn
    // circular arcs into elliptical ones that bulges cannot describe. It also puts the tolerance
    // in final units: a 2 by 3 box allows 0.0012.
    const auto fitted_box = detail::fit(samples, W, H, layer);
    geom::ArcFit fitted = geom::arc_fit(fitted_box->pts, true, HEART_FIT_REL_TOL * std::max(W, H));
    return {std::make_shared<Poly>(std::move(fitted.pts), std::move(fitted.bulges), true, layer)};
}

std::vector<EntityPtr> arrow(double W, double H, const Record& p, const std::string& layer) {
    const double sh = param_float(p, "shaft", 0.4);
    // Limited to the full width, at which point the shaft has no length left. For W = 4 and H = 2
    // the defaults give a head 1.4 long starting at x = 2.6, and a shaft from y = 0.6 to y = 1.4.
    const double hl = std::min(W * param_float(p, "head", 0.35), W);
    const double y0 = H * (1 - sh) / 2;
    const double y1 = H * (1 + sh) / 2;
    return {closed_poly({{0, y0}, {W - hl, y0}, {W - hl, 0}, {W, H / 2}, {W - hl, H}, {W - hl, y1}, {0, y1}}, layer)};
}

std::vector<EntityPtr> plate(double W, double H, double r, const Record& p, const std::string& layer) {
    const double hd = param_float(p, "hole", 0.375);
    const double ins = param_float(p, "inset", 0.75);
    std::vector<EntityPtr> result{common::rect_poly({0, 0}, {W, H}, r, layer)};
    // The outline comes first in the list, followed by the four holes. A 6 by 4 plate with the
    // default inset has them at x = 0.75 and 5.25 and y = 0.75 and 3.25.
    for (double x : {ins, W - ins}) {
        for (double y : {ins, H - ins}) result.push_back(std::make_shared<geom::Circle>(geom::Pt{x, y}, hd / 2, layer));
    }
    return result;
}

}  // namespace

std::shared_ptr<Poly> detail::fit(const std::vector<geom::Pt>& pts, double W, double H, const std::string& layer) {
    if (pts.empty()) throw base::ValueError("No points to fit into the shape's box.");
    double x0 = pts.front().x, x1 = x0, y0 = pts.front().y, y1 = y0;
    for (const geom::Pt& q : pts) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Each axis is scaled by its own extent: x values from -1 to 1 with W = 4 give a factor of 2
    // and land on 0 to 4. An axis without extent uses 1 to avoid dividing by zero.
    const double sx = x1 > x0 ? W / (x1 - x0) : 1;
    const double sy = y1 > y0 ? H / (y1 - y0) : 1;
    std::vector<geom::Pt> fitted;
    fitted.reserve(pts.size());
    for (const geom::Pt& q : pts) fitted.push_back({(q.x - x0) * sx, (q.y - y0) * sy});
    return std::make_shared<Poly>(std::move(fitted), std::nullopt, true, layer);
}

std::vector<EntityPtr> make_shape(std::string_view kind, double W, double H, const Record& p_in,
                                  const std::string& layer) {
    if (!p_in.is_null() && !p_in.is_object())
        throw base::ValueError("Shape values must be a mapping of names to numbers.");
    // A null record becomes an empty mapping, so lookups find nothing and the defaults apply.
    const Record p = p_in.is_null() ? Record::object() : p_in;
    const double r = param_float(p, "radius", 0.25);

    if (kind == "Rectangle") return {common::rect_poly({0, 0}, {W, H}, 0.0, layer)};
    if (kind == "Rounded rectangle") return {common::rect_poly({0, 0}, {W, H}, r, layer)};
    if (kind == "Chamfered rectangle") {
        // Capped at half of each side so that the chamfers cannot cross. With W = 1, H = 0.3 and a
        // radius of 0.25 the leg is 0.15, and the two corners on each short side meet in one
        // point.
        const double c = std::min({r, W / 2, H / 2});
        return {closed_poly({{c, 0}, {W - c, 0}, {W, c}, {W, H - c}, {W - c, H}, {c, H}, {0, H - c}, {0, c}}, layer)};
    }
    if (kind == "Circle / Ellipse") return circle_or_ellipse(W, H, layer);
    if (kind == "Ring / Washer") return ring(W, H, p, layer);
    if (kind == "Triangle") return {closed_poly({{0, 0}, {W, 0}, {W / 2, H}}, layer)};
    if (kind == "Right triangle") return {closed_poly({{0, 0}, {W, 0}, {0, H}}, layer)};
    if (kind == "Diamond") return {closed_poly({{W / 2, 0}, {W, H / 2}, {W / 2, H}, {0, H / 2}}, layer)};
    if (kind == "Polygon") return polygon(W, H, p, layer);
    if (kind == "Star") return star(W, H, p, layer);
    if (kind == "Slot / Obround") return slot(W, H, layer);
    if (kind == "Heart") return heart(W, H, layer);
    if (kind == "Arrow") return arrow(W, H, p, layer);
    if (kind == "Plate with corner holes") return plate(W, H, r, p, layer);
    if (kind == "Gusset") {
        // The cap of 0.45 keeps both end flats shorter than half their side, so a sloping edge
        // remains between (W, c) and (c, H). A 1 by 0.4 gusset with the default radius gets c =
        // 0.18.
        const double c = std::min({r, 0.45 * W, 0.45 * H});
        return {closed_poly({{0, 0}, {W, 0}, {W, c}, {c, H}, {0, H}}, layer)};
    }
    return {};
}

}  // namespace zorncad::generators::shapes
