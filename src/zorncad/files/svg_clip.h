#pragma once
// The clip paths of an SVG import: the area an element's clips leave visible, in
// drawing inches as the import's contours are (Y up, before the lift), and the
// contours cut to it.
#include <cstdint>
#include <map>
#include <vector>

#include "geos/geometry.h"
#include "svg/clip.h"
#include "zorncad/files/svg_sampling.h"

namespace zorncad::files {

class SvgClipper {
public:
    explicit SvgClipper(double ppi) : ppi_(ppi) {}

    // What all of `clips` together leave visible (a multipolygon, empty when nothing
    // is); made once for each list of clips, however many elements share it.
    const geos::Geometry& visible(const std::vector<svg::ClipPtr>& clips);

private:
    geos::Geometry region(const svg::Clip& clip);
    geos::Geometry shape_region(const svg::ClipShape& shape);
    geos::Geometry within(geos::Geometry area, const std::vector<svg::ClipPtr>& clips);

    double ppi_;
    std::map<std::vector<const svg::Clip*>, geos::Geometry> made_;
};

// The parts of a sampled contour inside `region`: a closed contour gives the
// outlines of its area there (closed), an open one the runs of its line there
// (open). A contour wholly inside comes back as it was.
std::vector<SampledContour> clip_contour(SampledContour contour, const geos::GeomRef& region);

// The most sample points making the regions of `clip` can take, for the import's
// bound on its work.
std::uint64_t clip_sample_bound(const svg::Clip& clip, double ppi);

}  // namespace zorncad::files
