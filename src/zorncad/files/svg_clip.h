#pragma once
// The clip paths of an SVG import: the area an element's clips leave visible, in
// drawing inches as the import's contours are (Y up, before the lift), and the
// contours cut to it.
#include <cstdint>
#include <map>
#include <vector>

#include "geos/geometry.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "svg/clip.h"
#include "zorncad/files/svg_sampling.h"

namespace zorncad::files {

// A visible area made for many contours: prepared for the quick tests, and its
// polygons indexed so a contour meets only those near it in the overlay.
struct ClipRegion {
    explicit ClipRegion(geos::Geometry area);

    std::vector<geos::Geometry> polygons;
    geos::StrTree index;
    geos::PreparedGeometry prepared;
};

class SvgClipper {
public:
    explicit SvgClipper(double ppi) : ppi_(ppi) {}

    // What all of `clips` together leave visible (a multipolygon, empty when nothing
    // is), prepared for many tests; made once for each list of clips, however many
    // elements share it.
    const ClipRegion& visible(const std::vector<svg::ClipPtr>& clips);

private:
    geos::Geometry region(const svg::Clip& clip);
    geos::Geometry shape_region(const svg::ClipShape& shape);
    geos::Geometry within(geos::Geometry area, const std::vector<svg::ClipPtr>& clips);

    double ppi_;
    std::map<std::vector<const svg::Clip*>, ClipRegion> made_;
};

// The parts of a sampled contour inside `region`: a closed contour gives the
// outlines of its area there (closed), an open one the runs of its line there
// (open). A contour wholly inside comes back as it was.
std::vector<SampledContour> clip_contour(SampledContour contour, const ClipRegion& region);

// The most sample points making the regions of `clip` can take, for the import's
// bound on its work.
std::uint64_t clip_sample_bound(const svg::Clip& clip, double ppi);

}  // namespace zorncad::files
