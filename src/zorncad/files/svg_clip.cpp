/*
 * Works out the area that SVG clips leave visible and cuts sampled contours to it. The shapes of
 * one clip are united, while clips that apply together are intersected, nested ones included.
 * SvgClipper recurses between visible, region, shape_region and within, and keeps each finished
 * area under its list of clips. clip_contour then tries the cheap prepared tests before it pays
 * for an overlay.
 */
#include "zorncad/files/svg_clip.h"

#include <optional>
#include <utility>

#include "geom/core/simplify.h"
#include "geom/regions/fill_rules.h"
#include "geom/regions/regions.h"
#include "geos/build.h"
#include "geos/ops.h"

namespace zorncad::files {

namespace {

// A ring of GEOS's, without the point that repeats its first.
std::vector<geom::Pt> open_ring(const geos::GeomRef& ring) {
    std::vector<geom::Pt> pts = ring.coords();
    if (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
    return pts;
}

// Collects the line pieces of an overlay result. A line that only touches the area leaves a point
// there, which adds no contour.
void add_lines(const geos::GeomRef& g, std::vector<SampledContour>& out) {
    if (g.type() == geos::GeomType::LineString) {
        std::vector<geom::Pt> pts = g.coords();
        if (pts.size() >= 2) out.push_back({std::move(pts), false});
        return;
    }
    if (g.is_multi())
        for (int i = 0; i < g.num_parts(); ++i) add_lines(g.part(i), out);
}

std::vector<geos::Geometry> polygons_of(const geos::GeomRef& area) {
    std::vector<geos::Geometry> out;
    for (int i = 0; i < area.num_parts(); ++i) out.push_back(area.part(i).clone());
    return out;
}

}  // namespace

// The order of the members matters: the polygons are cloned and indexed before `area` is moved
// away, and the index's hits are positions in `polygons`.
ClipRegion::ClipRegion(geos::Geometry area)
    : polygons(polygons_of(area)), index(std::span<const geos::Geometry>(polygons)), prepared(std::move(area)) {}

// `clips` must not be empty. The key holds the clips' addresses in order, so the clips have to
// stay alive as long as this object. For {A, B}, region(A) is intersected with visible({B}), which
// stores B under its own key as well. The recursion may add entries while references are in use,
// since a std::map does not move its elements.
const ClipRegion& SvgClipper::visible(const std::vector<svg::ClipPtr>& clips) {
    std::vector<const svg::Clip*> key;
    for (const svg::ClipPtr& clip : clips) key.push_back(clip.get());
    if (const auto found = made_.find(key); found != made_.end()) return found->second;
    geos::Geometry area = region(*clips.front());
    area = within(std::move(area), std::vector<svg::ClipPtr>(clips.begin() + 1, clips.end()));
    return made_.try_emplace(std::move(key), std::move(area)).first->second;
}

geos::Geometry SvgClipper::region(const svg::Clip& clip) {
    std::vector<geos::Geometry> shapes;
    for (const svg::ClipShape& shape : clip.shapes) {
        geos::Geometry area = shape_region(shape);
        if (!area.is_empty()) shapes.push_back(std::move(area));
    }
    // A clip whose shapes cover nothing hides everything, so the result is an empty area and not
    // an absent clip.
    if (shapes.empty()) return geos::empty_multipolygon();
    return within(geom::polys_only(geos::unary_union(std::move(shapes))), clip.within);
}

geos::Geometry SvgClipper::shape_region(const svg::ClipShape& shape) {
    // A shape fills its subpaths as if each were closed.
    std::vector<std::vector<geom::Pt>> rings;
    for (const svg::Subpath& subpath : shape.path.subpaths)
        if (auto sampled = sample_subpath(subpath, ppi_))
            rings.push_back(geom::simplify_poly_pts(sampled->pts, true, THIN_TOLERANCE_IN));
    // The rule decides about nested rings: two drawn in the same direction leave a hole under
    // even-odd but fill solid under nonzero.
    return within(shape.even_odd ? geom::even_odd_region(rings) : geom::nonzero_region(rings), shape.within);
}

geos::Geometry SvgClipper::within(geos::Geometry area, const std::vector<svg::ClipPtr>& clips) {
    for (const svg::ClipPtr& clip : clips) {
        // Nothing can come back into an empty area, so the remaining clips need not be made.
        if (area.is_empty()) break;
        area = geom::polys_only(geos::intersection(area, visible({clip}).prepared.geometry()));
    }
    return area;
}

std::vector<SampledContour> clip_contour(SampledContour contour, const ClipRegion& region) {
    std::vector<SampledContour> out;
    if (region.polygons.empty() || contour.pts.empty()) return out;
    std::optional<geos::Geometry> shape;
    if (contour.closed) shape = geom::ring_polygon(contour.pts);
    else if (contour.pts.size() >= 2) shape = geos::line_string(contour.pts);
    // No shape arises from an open contour of a single point, which is dropped like one outside
    // the region.
    if (!shape || !region.prepared.intersects(*shape)) return out;
    // The quick test of the prepared clip; a contour on its edge takes the overlay.
    if (region.prepared.contains_properly(*shape)) {
        out.push_back(std::move(contour));
        return out;
    }
    // Only polygons the index finds near the contour enter the overlay; the others could not add
    // to the result.
    std::vector<geos::Geometry> near;
    for (std::size_t hit : region.index.query(*shape)) near.push_back(region.polygons[hit].clone());
    const geos::Geometry kept = geos::intersection(*shape, geos::multipolygon(std::move(near)));
    if (!contour.closed) {
        add_lines(kept, out);
        return out;
    }
    // Closed contours keep areas only, dropping points and lines where edges merely touch. A
    // square around a ring-shaped region gives two closed contours, the ring's outer edge and its
    // hole.
    const geos::Geometry areas = geom::polys_only(kept);
    for (int i = 0; i < areas.num_parts(); ++i) {
        const geos::GeomRef polygon = areas.part(i);
        out.push_back({open_ring(polygon.exterior()), true});
        for (int h = 0; h < polygon.num_holes(); ++h) out.push_back({open_ring(polygon.hole(h)), true});
    }
    return out;
}

// A clip reached by several routes is counted each time, which keeps this an upper bound: an inner
// clip of 40 points used by two shapes adds 80, though visible() samples it once.
std::uint64_t clip_sample_bound(const svg::Clip& clip, double ppi) {
    std::uint64_t points = 0;
    for (const svg::ClipShape& shape : clip.shapes) {
        for (const svg::Subpath& subpath : shape.path.subpaths) points += sample_count_bound(subpath, ppi);
        for (const svg::ClipPtr& inner : shape.within) points += clip_sample_bound(*inner, ppi);
    }
    for (const svg::ClipPtr& inner : clip.within) points += clip_sample_bound(*inner, ppi);
    return points;
}

}  // namespace zorncad::files
