#include "torvex/bridges/auto_bridge.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/numbers.h"
#include "geos/ops.h"
#include "torvex/bridges/span_bridge.h"
#include "torvex/check/entry_points.h"
#include "torvex/check/steel.h"

namespace torvex::bridges {
namespace {

std::vector<std::string_view> orientations_to_try(const std::string& orientation) {
    if (orientation == "vertical") return {"vertical"};
    if (orientation == "horizontal") return {"horizontal"};
    if (orientation == "auto") return {"vertical", "horizontal"};
    throw base::KeyError("Unknown bridge orientation: '" + orientation + "'. Choose vertical, horizontal or auto.");
}

// Lower is better: more anchors, then less added steel to the thousandth of
// a square inch, then vertical.
using RankKey = std::tuple<int, double, int>;

// The outlines of steel whose side is set inside: the torch runs inside them
// as round a hole, and all they hold drops out as scrap.
std::vector<const intake::Contour*> cut_as_holes(const std::vector<intake::Contour>& contours) {
    std::vector<const intake::Contour*> out;
    for (const intake::Contour& c : contours)
        if (c.cut_as_hole() && c.has_polygon())
            out.push_back(&c);
    return out;
}

// Whether the island stands in (or is) an outline cut as a hole: a tie
// there would keep the scrap, and a strip across the hole leave it uncut.
bool in_hole_cut(const geos::GeomRef& island, const std::vector<const intake::Contour*>& holes) {
    const base::Box b = island.bounds();
    return std::any_of(holes.begin(), holes.end(), [&](const intake::Contour* c) {
        const base::Box h = c->bounds();
        return h.x0 <= b.x0 && h.y0 <= b.y0 && b.x1 <= h.x1 && b.y1 <= h.y1 && geos::covers(c->polygon(), island);
    });
}

}  // namespace

nlohmann::ordered_json Bridge::to_dict() const {
    const auto r3 = [](double v) { return base::py_round(v, 3); };
    const base::Pt centre = geos::point_on_surface(poly).value_or(base::Pt{});
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    d["at"] = {r3(island_at.x), r3(island_at.y)};
    d["orientation"] = orientation;
    d["anchors"] = anchors;
    d["width"] = base::py_round(width, 4);
    d["center"] = {r3(centre.x), r3(centre.y)};
    d["area_sq_in"] = base::py_round(poly.area(), 4);
    return d;
}

std::vector<Bridge> suggest_bridges(const check::Analysis& analysis, const std::optional<rules::CutRules>& rules,
                                    const std::string& orientation) {
    orientations_to_try(orientation);  // a wrong word throws before the steel is joined
    return suggest_bridges(analysis, rules ? *rules : analysis.rules, orientation,
                           check::parts_union(analysis.parts), check::outer_outline(*analysis.contours));
}

std::vector<Bridge> suggest_bridges(const check::Analysis& analysis, const rules::CutRules& r,
                                    const std::string& orientation, const geos::PolygonIndex& parts,
                                    const geos::PolygonIndex& outline) {
    const double w = r.bridge_width;
    const double overlap = std::max(w, 2 * r.kerf);
    const std::vector<std::string_view> tries = orientations_to_try(orientation);

    std::vector<Bridge> bridges;
    TieSpare spare{analysis.contours.get(), r.kerf};
    const std::vector<const intake::Contour*> holes = cut_as_holes(*analysis.contours);
    for (std::size_t k = 0; k < analysis.islands.size(); ++k) {
        const check::Island& island = analysis.islands[k];
        if (in_hole_cut(island.poly, holes)) continue;
        std::optional<RankKey> best_key;
        std::optional<Bridge> best;
        for (std::string_view o : tries) {
            std::optional<SpanBridge> span;
            try {
                span = detail::_span_bridge(island.poly, parts, outline, w, overlap, o, std::nullopt, &spare);
            } catch (const geos::GeosError&) {
                // The steel cut down to the strip's column can come out invalid
                // where outlines touch: no bridge this way; an island left
                // without one is named as falling out.
                continue;
            }
            if (!span) continue;
            const RankKey key{-span->anchors, base::py_round(span->added_area, 3), o == "vertical" ? 0 : 1};
            if (best_key && !(key < *best_key)) continue;
            best_key = key;
            best = Bridge{std::move(span->poly),
                          geos::centroid(island.poly).value_or(base::Pt{}),
                          std::string(o),
                          span->anchors,
                          w,
                          k};
        }
        if (!best) continue;
        spare.place(best->poly, w / 4);
        bridges.push_back(std::move(*best));
    }
    return bridges;
}

std::pair<check::Analysis, std::shared_ptr<const std::vector<Bridge>>> auto_bridge(
    const check::Analysis& analysis, const std::optional<rules::CutRules>& rules, const std::string& orientation) {
    const rules::CutRules& r = rules ? *rules : analysis.rules;
    auto bridges = std::make_shared<const std::vector<Bridge>>(suggest_bridges(analysis, r, orientation));
    std::vector<geos::Geometry> geoms;
    for (const Bridge& b : *bridges) geoms.push_back(b.poly.clone());
    check::Analysis result = check::reanalyze(analysis, r, geoms);
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    for (const Bridge& b : *bridges) listed.push_back(b.to_dict());
    (*result.stats)["auto_bridges"] = std::move(listed);
    result.auto_bridges = bridges;
    return {std::move(result), std::move(bridges)};
}

}  // namespace torvex::bridges
