#include "torvex/intake/contours.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "base/numbers.h"
#include "dxf/document.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/intake/chaining.h"

namespace torvex::intake {
namespace {

struct Counts {
    std::size_t tiny_segments = 0, degenerate_removed = 0, duplicates_removed = 0, self_intersections_repaired = 0,
                joined_segments = 0;
};

struct Loop {
    Points pts;
    std::string layer;
};

// Open pieces chain only with pieces of their own layer (DXF layer names
// ignore letter case): a chain never mixes a cut with a marking line. Every
// loop and every open chain keeps the layer of the piece that started it.
void chain_by_layer(const std::vector<Loop>& open, double tol, std::vector<Loop>& loops,
                    std::vector<OpenPath>& open_paths, Counts& counts) {
    if (open.empty()) return;
    std::vector<Points> paths;
    std::vector<std::uint32_t> groups;
    std::unordered_map<std::string, std::uint32_t> group_of_layer;
    paths.reserve(open.size());
    groups.reserve(open.size());
    for (const Loop& piece : open) {
        paths.push_back(piece.pts);
        const auto [it, added] = group_of_layer.try_emplace(dxf::ascii_upper(piece.layer),
                                                            static_cast<std::uint32_t>(group_of_layer.size()));
        groups.push_back(it->second);
    }
    ChainResult chains = chain_open_paths(paths, tol, groups);
    counts.joined_segments = open.size() - chains.still_open.size();
    for (Chain& loop : chains.closed) loops.push_back({std::move(loop.pts), open[loop.start].layer});
    for (Chain& chain : chains.still_open) open_paths.push_back({std::move(chain.pts), open[chain.start].layer});
}

// The polygon of a piece's exterior ring alone, running counter-clockwise.
geos::Geometry counter_clockwise_outline(const geos::GeomRef& piece) {
    std::vector<Pt> ring = piece.exterior().coords();
    if (!geos::is_ccw(piece.exterior())) std::reverse(ring.begin(), ring.end());
    return geos::polygon(ring);
}

// The pieces a loop's polygon stands for: itself when valid, else every
// polygon of its repair of at least min_area (a repair may come back as a
// collection of polygons and lines: no polygon of it is lost).
std::vector<geos::Geometry> pieces_of(geos::Geometry polygon, double min_area) {
    std::vector<geos::Geometry> pieces;
    if (polygon.is_valid()) {
        pieces.push_back(std::move(polygon));
        return pieces;
    }
    const geos::Geometry polygons = zorncad::geom::polys_only(geos::make_valid(polygon));
    for (int i = 0; i < polygons.num_parts(); ++i)
        if (polygons.part(i).area() >= min_area) pieces.push_back(polygons.part(i).clone());
    return pieces;
}

using Signature = std::array<double, 5>;

// Area to 3 decimals and bounds to 2: outlines that may be one stacked on
// the other share it.
Signature signature_of(const Contour& c) {
    const base::Box b = c.poly.bounds();
    return {base::py_round(c.area, 3), base::py_round(b.x0, 2), base::py_round(b.y0, 2), base::py_round(b.x1, 2),
            base::py_round(b.y1, 2)};
}

// The contours less those that repeat an earlier one (symmetric difference
// below 1e-4 of their area, and at least below 1e-5 square inches).
std::vector<Contour> without_duplicates(std::vector<Contour> contours, Counts& counts) {
    std::map<Signature, std::vector<std::size_t>> kept_by_signature;
    std::vector<Contour> kept;
    for (Contour& c : contours) {
        std::vector<std::size_t>& same = kept_by_signature[signature_of(c)];
        const double limit = std::max(1e-5, 1e-4 * c.area);
        const bool duplicate = std::any_of(same.begin(), same.end(), [&](std::size_t k) {
            return geos::sym_difference(c.poly, kept[k].poly).area() < limit;
        });
        if (duplicate) {
            ++counts.duplicates_removed;
            continue;
        }
        same.push_back(kept.size());
        kept.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i].id = i;
    return kept;
}

}  // namespace

BuiltContours build_contours(const LoadResult& load, const rules::CutRules& rules) {
    const double tol = rules.join_tol;
    const double min_area = (2.0 * tol) * (2.0 * tol);
    Counts counts;
    BuiltContours out;

    std::vector<Loop> loops, open;
    for (const Polyline& line : load.polylines) {
        Points pts = detail::_dedupe_points(line.pts, tol / 5.0);
        counts.tiny_segments += line.pts.size() - pts.size();
        (line.closed ? loops : open).push_back({std::move(pts), line.layer});
    }
    chain_by_layer(open, tol, loops, out.open_paths, counts);

    std::vector<Contour> contours;
    for (const Loop& loop : loops) {
        std::optional<geos::Geometry> polygon = make_polygon(loop.pts);
        const bool valid = polygon && polygon->is_valid();
        if (!polygon || (valid && polygon->area() < min_area)) {
            ++counts.degenerate_removed;
            continue;
        }
        std::vector<std::string> notes;
        if (!valid) {
            ++counts.self_intersections_repaired;
            notes.push_back(REPAIRED_NOTE);
        }
        for (const geos::Geometry& piece : pieces_of(std::move(*polygon), min_area)) {
            Contour c;
            c.poly = counter_clockwise_outline(piece);
            c.pts = c.poly.exterior().coords();
            c.pts.pop_back();
            c.layer = loop.layer;
            c.area = c.poly.area();
            c.notes = notes;
            contours.push_back(std::move(c));
        }
    }
    out.contours = without_duplicates(std::move(contours), counts);

    out.stats = nlohmann::ordered_json::object();
    out.stats["tiny_segments"] = counts.tiny_segments;
    out.stats["degenerate_removed"] = counts.degenerate_removed;
    out.stats["duplicates_removed"] = counts.duplicates_removed;
    out.stats["self_intersections_repaired"] = counts.self_intersections_repaired;
    out.stats["joined_segments"] = counts.joined_segments;
    return out;
}

}  // namespace torvex::intake
