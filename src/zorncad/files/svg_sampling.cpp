#include "zorncad/files/svg_sampling.h"

#include <algorithm>
#include <cmath>

#include "svg/measure.h"

namespace zorncad::files {

namespace {

constexpr double LENGTH_PRECISION = 0.001;  // user pixels
constexpr double SAMPLE_STEP_IN = 0.01;
constexpr int MIN_STEPS = 8;
constexpr int MAX_STEPS = 4000;
constexpr double CLOSE_GAP_IN = 1e-5;
// Two positions this close count as the same place on the subpath.
constexpr double SAME_POSITION = 1e-12;

}  // namespace

std::optional<SampledContour> sample_subpath(const svg::Subpath& subpath, double ppi)
{
    const svg::SubpathMeasure measure(subpath, LENGTH_PRECISION);
    const double length = measure.length();
    if (!(length > 0.0)) return std::nullopt;
    const double steps = std::trunc(length / (SAMPLE_STEP_IN * ppi)) + MIN_STEPS;
    const int n = steps > MAX_STEPS ? MAX_STEPS : static_cast<int>(steps);

    const double s = 1.0 / ppi;
    const auto to_inches = [s](svg::Pt p) { return geom::Pt{p.x * s, -p.y * s}; };
    const std::vector<double> ends = measure.segment_end_positions();
    SampledContour out;
    out.pts.reserve(static_cast<std::size_t>(n) + 1 + ends.size());
    std::size_t next_end = 0;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // Segment ends passed since the last even step go in at their exact place.
        while (next_end < ends.size() && ends[next_end] < t - SAME_POSITION)
            out.pts.push_back(to_inches(subpath.segments[next_end++].p1));
        if (next_end < ends.size() && ends[next_end] <= t + SAME_POSITION) {
            out.pts.push_back(to_inches(subpath.segments[next_end++].p1));
            while (next_end < ends.size() && ends[next_end] <= t + SAME_POSITION) ++next_end;
        } else {
            out.pts.push_back(to_inches(measure.point_at(t)));
        }
    }
    // Coordinates that overflowed (huge numbers, extreme transforms) give no contour.
    for (const geom::Pt& p : out.pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    out.closed = subpath.closed() || geom::dist(out.pts.front(), out.pts.back()) < CLOSE_GAP_IN;
    if (out.closed) out.pts.pop_back();
    return out;
}

}  // namespace zorncad::files
