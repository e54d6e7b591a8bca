#include "torvex/intake/contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/numbers.h"
#include "dxf/document.h"
#include "geom/regions/contour_copies.h"
#include "geom/regions/loose_loops.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "torvex/intake/chaining.h"
#include "torvex/rules/tables.h"

namespace torvex::intake {
namespace {

struct Counts {
    std::size_t tiny_segments = 0, degenerate_removed = 0, duplicates_removed = 0, self_intersections_repaired = 0,
                joined_segments = 0;
};

struct Loop {
    Points pts;
    std::string layer;
    std::optional<std::string> note;  // how it came to close, when it did not by itself
};

// Open pieces chain across layers: an outline drawn as loose lines, one of
// them on another layer, is still one outline. Only a marking line chains
// with marking lines of its own layer alone (DXF layer names ignore letter
// case), so a chain never mixes a cut with a mark. Every loop and every open
// chain keeps the layer of the piece that started it.
void chain_pieces(const std::vector<Loop>& open, double tol, std::vector<Loop>& loops,
                  std::vector<OpenPath>& open_paths, Counts& counts) {
    if (open.empty()) return;
    std::vector<Points> paths;
    std::vector<std::uint32_t> groups;
    std::unordered_map<std::string, std::uint32_t> group_of_layer;
    paths.reserve(open.size());
    groups.reserve(open.size());
    for (const Loop& piece : open) {
        paths.push_back(piece.pts);
        const std::string key =
            rules::layer_in_class(piece.layer, rules::MARKING_LAYERS) ? dxf::ascii_upper(piece.layer) : "";
        const auto [it, added] = group_of_layer.try_emplace(key, static_cast<std::uint32_t>(group_of_layer.size()));
        groups.push_back(it->second);
    }
    ChainResult chains = chain_open_paths(paths, tol, groups);
    counts.joined_segments = open.size() - chains.still_open.size();
    for (Chain& loop : chains.closed) loops.push_back({std::move(loop.pts), open[loop.start].layer, std::nullopt});
    for (Chain& chain : chains.still_open) open_paths.push_back({std::move(chain.pts), open[chain.start].layer});
}

// The open chains on cutting layers that nearly close (ends up to
// LOOSE_GAP_FACTOR x tol apart and LOOSE_GAP_SHARE of their length, three
// points or more) become loops, each with a note naming the gap; the rest
// stay open. The drawing closes the same chains when it decides cut sides.
void close_small_gaps(double tol, std::vector<Loop>& loops, std::vector<OpenPath>& open_paths) {
    std::vector<OpenPath> still_open;
    for (OpenPath& path : open_paths) {
        const Pt a = path.pts.front(), b = path.pts.back();
        const double gap = std::hypot(b.x - a.x, b.y - a.y);
        double length = 0.0;
        for (std::size_t i = 1; i < path.pts.size(); ++i)
            length += std::hypot(path.pts[i].x - path.pts[i - 1].x, path.pts[i].y - path.pts[i - 1].y);
        if (path.pts.size() < 3 || gap > zorncad::geom::LOOSE_GAP_FACTOR * tol ||
            gap > zorncad::geom::LOOSE_GAP_SHARE * length || rules::layer_in_class(path.layer, rules::MARKING_LAYERS)) {
            still_open.push_back(std::move(path));
            continue;
        }
        const auto f = [](double v, int decimals) { return base::format_fixed(v, decimals); };
        loops.push_back({std::move(path.pts), path.layer,
                         "Open outline on layer " + path.layer + " closed across a gap of " + f(gap, 3) + "\" at (" +
                             f((a.x + b.x) / 2, 2) + ", " + f((a.y + b.y) / 2, 2) + ")."});
    }
    open_paths = std::move(still_open);
}

// Closed lines on marking layers are marked on their line, never cut: they
// bound no steel, so they join the open paths, closed back on themselves,
// and take no part in the nesting of the contours that are cut.
void mark_closed_lines(std::vector<Loop>& loops, std::vector<OpenPath>& open_paths) {
    std::vector<Loop> cut;
    for (Loop& loop : loops) {
        if (!rules::layer_in_class(loop.layer, rules::MARKING_LAYERS)) {
            cut.push_back(std::move(loop));
            continue;
        }
        if (loop.pts.size() < 2) continue;
        if (!(loop.pts.front() == loop.pts.back())) loop.pts.push_back(loop.pts.front());
        open_paths.push_back({std::move(loop.pts), loop.layer});
    }
    loops = std::move(cut);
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

// The contours less the copies of an earlier one (within the join tolerance
// of it all round): the drawing leaves out the same copies.
std::vector<Contour> without_duplicates(std::vector<Contour> contours, double tol, Counts& counts) {
    std::vector<std::span<const Pt>> rings;
    rings.reserve(contours.size());
    for (const Contour& c : contours) rings.emplace_back(c.pts);
    const std::vector<std::optional<std::size_t>> copy_of = zorncad::geom::contour_copies(rings, tol);
    std::vector<Contour> kept;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (copy_of[i]) {
            ++counts.duplicates_removed;
            continue;
        }
        kept.push_back(std::move(contours[i]));
        kept.back().id = kept.size() - 1;
    }
    return kept;
}

}  // namespace

BuiltContours build_contours(const LoadResult& load, const rules::CutRules& rules, base::Progress* progress) {
    const double tol = rules.join_tol;
    const double min_area = (2.0 * tol) * (2.0 * tol);
    Counts counts;
    BuiltContours out;

    std::vector<Loop> loops, open;
    for (std::size_t k = 0; k < load.polylines.size(); ++k) {
        base::step(progress, k, load.polylines.size());
        const Polyline& line = load.polylines[k];
        Points pts = detail::_dedupe_points(line.pts, tol / 5.0);
        counts.tiny_segments += line.pts.size() - pts.size();
        (line.closed ? loops : open).push_back({std::move(pts), line.layer, std::nullopt});
    }
    chain_pieces(open, tol, loops, out.open_paths, counts);
    close_small_gaps(tol, loops, out.open_paths);
    mark_closed_lines(loops, out.open_paths);

    std::vector<Contour> contours;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        base::step(progress, k, loops.size());
        const Loop& loop = loops[k];
        std::optional<geos::Geometry> polygon = make_polygon(loop.pts);
        const bool valid = polygon && polygon->is_valid();
        if (!polygon || (valid && polygon->area() < min_area)) {
            ++counts.degenerate_removed;
            if (!loop.pts.empty()) out.too_small.push_back({loop.pts, loop.layer});
            continue;
        }
        std::vector<std::string> notes;
        if (loop.note) notes.push_back(*loop.note);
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
    out.contours = without_duplicates(std::move(contours), tol, counts);

    out.stats = nlohmann::ordered_json::object();
    out.stats["tiny_segments"] = counts.tiny_segments;
    out.stats["degenerate_removed"] = counts.degenerate_removed;
    out.stats["duplicates_removed"] = counts.duplicates_removed;
    out.stats["self_intersections_repaired"] = counts.self_intersections_repaired;
    out.stats["joined_segments"] = counts.joined_segments;
    return out;
}

}  // namespace torvex::intake
