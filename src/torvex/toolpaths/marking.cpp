#include "torvex/toolpaths/marking.h"

#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/check/steel.h"
#include "torvex/rules/tables.h"
#include "torvex/toolpaths/kerf_sides.h"
#include "torvex/toolpaths/place_list.h"

namespace torvex::toolpaths {

namespace {

CutPath unoffset_path(std::vector<Points> pieces, bool closed, bool mark, const std::string& layer) {
    double length = 0.0;
    for (const Points& piece : pieces) length += polyline_length(piece);
    CutPath p{0, -1, mark ? "MARK" : "ON_LINE", -1, "on-line", std::move(pieces), closed, length};
    p.mark = mark;
    if (mark) p.mark_layer = layer;
    return p;
}

}  // namespace

std::optional<CutPath> marking_path(const intake::Contour& c) {
    Points piece = c.pts();
    if (!piece.empty() && !(piece.front() == piece.back())) piece.push_back(piece.front());
    if (piece.size() < 2) return std::nullopt;
    CutPath p = unoffset_path({std::move(piece)}, true, true, c.layer);
    p.contour_id = static_cast<int>(c.id);
    p.depth = c.depth;
    return p;
}

OpenPathCuts open_path_cuts(const std::vector<intake::OpenPath>& open_paths, const geos::GeomRef& bridge_union) {
    OpenPathCuts out;
    for (const intake::OpenPath& path : open_paths) {
        // An open path on any other layer is cut on its line as well: an open
        // shape cannot be cut on a side, and dropping it would lose a cut the
        // drawing shows (the check tells of it).
        const bool mark = rules::layer_in_class(path.layer, rules::MARKING_LAYERS);
        if (path.pts.size() < 2) continue;  // no line to follow
        geos::Geometry line = geos::line_string(path.pts);
        if (!mark && !bridge_union.is_null() && geos::intersects(bridge_union, line)) {
            if (geos::Geometry kept = geos::intersection(line, bridge_union); kept.length() > 0.0)
                out.under_bridges.push_back(std::move(kept));
            line = geos::difference(line, bridge_union);
        }
        std::vector<Points> pieces = detail::_coords(line);
        if (pieces.empty()) continue;
        (mark ? out.marks : out.on_line).push_back(unoffset_path(std::move(pieces), false, mark, path.layer));
    }
    return out;
}

std::optional<std::string> under_bridges_warning(const std::vector<geos::Geometry>& stretches) {
    if (stretches.empty()) return std::nullopt;
    std::vector<std::string> places;
    for (const geos::Geometry& stretch : stretches) places.push_back(check::detail::_describe(stretch));
    return std::to_string(stretches.size()) +
           " stretch(es) of open lines under bridges are not cut, so that the bridges hold (lost) at " +
           place_list(places) + ".";
}

std::vector<CutPath> drill_spots(const std::vector<intake::DrillMark>& marks) {
    std::vector<intake::DrillMark> remaining = marks;
    std::vector<CutPath> out;
    Pt cur{0.0, 0.0};
    while (!remaining.empty()) {
        std::size_t best = 0;
        double best_d = 0.0;
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            const double d = (remaining[i].x - cur.x) * (remaining[i].x - cur.x) +
                             (remaining[i].y - cur.y) * (remaining[i].y - cur.y);
            if (i == 0 || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        const intake::DrillMark m = remaining[best];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
        cur = {m.x, m.y};
        CutPath spot{0, -1, "DRILL", -1, "on-line", {{cur, cur}}, false, 0.0};
        spot.spot = true;
        spot.drill_dia = m.dia;
        out.push_back(std::move(spot));
    }
    return out;
}

}  // namespace torvex::toolpaths
