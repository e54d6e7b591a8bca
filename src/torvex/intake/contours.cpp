#include "torvex/intake/contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "base/numbers.h"
#include "dxf/document.h"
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

using Signature = std::array<double, 5>;

// Area to 3 decimals and bounds to 2: outlines that may be one stacked on
// the other share it.
Signature signature_of(const Contour& c) {
    const base::Box b = c.poly.bounds();
    return {base::py_round(c.area, 3), base::py_round(b.x0, 2), base::py_round(b.y0, 2), base::py_round(b.x1, 2),
            base::py_round(b.y1, 2)};
}

// The least area the symmetric difference of two outlines can have, from their
// areas and centroids alone: over both differences x - p stays within the reach
// r of p, the centre of their joint box, so that
// |area(a) (centroid(a) - p) - area(b) (centroid(b) - p)| <= r * area(difference).
double least_sym_difference(const Contour& a, Pt centroid_a, const Contour& b, Pt centroid_b) {
    const base::Box ba = a.poly.bounds(), bb = b.poly.bounds();
    const double x0 = std::min(ba.x0, bb.x0), y0 = std::min(ba.y0, bb.y0);
    const double x1 = std::max(ba.x1, bb.x1), y1 = std::max(ba.y1, bb.y1);
    const Pt p{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
    const double reach = std::hypot(x1 - x0, y1 - y0) / 2.0;
    const double mx = a.area * (centroid_a.x - p.x) - b.area * (centroid_b.x - p.x);
    const double my = a.area * (centroid_a.y - p.y) - b.area * (centroid_b.y - p.y);
    return reach > 0.0 ? std::hypot(mx, my) / reach : 0.0;
}

// The contours less those that repeat an earlier one (symmetric difference
// below 1e-4 of their area, and at least below 1e-5 square inches). Outlines
// that the bound above already tells apart are not overlaid: copies shifted a
// little share a signature by the hundred.
std::vector<Contour> without_duplicates(std::vector<Contour> contours, Counts& counts) {
    std::map<Signature, std::vector<std::size_t>> kept_by_signature;
    std::vector<Contour> kept;
    // Centroids are taken only for outlines that share a signature with another.
    struct Centroid {
        bool taken = false;
        std::optional<Pt> at;
    };
    std::vector<Centroid> kept_centroids;
    const auto centroid_of = [](const Contour& c, Centroid& slot) -> const std::optional<Pt>& {
        if (!slot.taken) slot = {true, geos::centroid(c.poly)};
        return slot.at;
    };
    for (Contour& c : contours) {
        std::vector<std::size_t>& same = kept_by_signature[signature_of(c)];
        const double limit = std::max(1e-5, 1e-4 * c.area);
        Centroid own;
        const bool duplicate = std::any_of(same.begin(), same.end(), [&](std::size_t k) {
            if (c.pts == kept[k].pts) return true;  // stacked exactly, as block copies are
            // Twice the limit leaves room for rounding in the centroids.
            const std::optional<Pt>& at = centroid_of(c, own);
            const std::optional<Pt>& other = centroid_of(kept[k], kept_centroids[k]);
            if (at && other && least_sym_difference(c, *at, kept[k], *other) > 2.0 * limit) return false;
            return geos::sym_difference(c.poly, kept[k].poly).area() < limit;
        });
        if (duplicate) {
            ++counts.duplicates_removed;
            continue;
        }
        same.push_back(kept.size());
        kept_centroids.push_back(own);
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
        (line.closed ? loops : open).push_back({std::move(pts), line.layer, std::nullopt});
    }
    chain_pieces(open, tol, loops, out.open_paths, counts);
    close_small_gaps(tol, loops, out.open_paths);
    mark_closed_lines(loops, out.open_paths);

    std::vector<Contour> contours;
    for (const Loop& loop : loops) {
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
