/*
 * Breaks a torch line where bridges cross it, weeds out the pieces too short to cut and words a
 * warning about them. line_off_bridges needs both the footprint and the core that footprint_core
 * makes from it. The midpoints drop_short_pieces collects are what short_pieces_warning later
 * turns into text.
 */
#include "torvex/toolpaths/bridge_gaps.h"

#include <vector>

#include "base/numbers.h"
#include "geos/ops.h"
#include "torvex/tolerances.h"
#include "torvex/toolpaths/place_list.h"

namespace torvex::toolpaths {

geos::Geometry footprint_core(const geos::GeomRef& footprint) { return geos::buffer(footprint, -KERF_CHORD_SLACK); }

std::optional<geos::Geometry> line_off_bridges(const geos::GeomRef& line, const geos::GeomRef& footprint,
                                               const geos::GeomRef& core) {
    const geos::Geometry under = geos::intersection(line, footprint);
    std::vector<geos::Geometry> along_edge;
    bool crosses = false;
    for (int i = 0; i < under.num_parts(); ++i) {
        const geos::GeomRef stretch = under.part(i);
        if (stretch.is_empty()) continue;
        // An empty core, left by a footprint too narrow for the inward buffer, lets no stretch
        // count as crossing, so the line stays whole.
        if (!core.is_empty() && geos::intersects(core, stretch)) crosses = true;
        else along_edge.push_back(stretch.clone());
    }
    if (!crosses) return std::nullopt;
    if (along_edge.empty()) return geos::difference(line, footprint);
    // The footprint is notched where the line only runs along its edge, so
    // that those stretches stay with the pieces they join.
    const geos::Geometry notches = geos::buffer(geos::unary_union(std::move(along_edge)), 2 * KERF_CHORD_SLACK);
    // The notches reach 0.0002 around each stretch, twice the 0.0001 the core is set in, so they
    // span the band such a stretch can lie in.
    return geos::difference(line, geos::difference(footprint, notches));
}

void drop_short_pieces(std::vector<Points>& pieces, double kerf, std::vector<Pt>& left) {
    std::erase_if(pieces, [&](const Points& piece) {
        // A piece of exactly one kerf stays, while one with fewer than two points goes whatever
        // the kerf.
        if (piece.size() >= 2 && polyline_length(piece) >= kerf) return false;
        // An empty piece has no ends to take a middle from, so it is dropped without a place in
        // the warning.
        if (!piece.empty())
            left.push_back({(piece.front().x + piece.back().x) / 2, (piece.front().y + piece.back().y) / 2});
        return true;
    });
}

std::optional<std::string> short_pieces_warning(const std::vector<Pt>& left) {
    if (left.empty()) return std::nullopt;
    std::vector<std::string> places;
    for (const Pt& p : left) places.push_back("(" + base::format_fixed(p.x, 2) + ", " + base::format_fixed(p.y, 2) + ")");
    return std::to_string(left.size()) +
           " stretch(es) of cuts between bridges shorter than the kerf are not cut, joining the bridges either side, at " +
           place_list(places) + ".";
}

}  // namespace torvex::toolpaths
