#include "zorncad/files/svg_sampling.h"

#include <algorithm>
#include <cmath>

#include "svg/errors.h"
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

// Even steps along a subpath of `length` user pixels; the most for a length that is
// not a finite number.
int step_count(double length, double ppi) {
    const double steps = std::trunc(length / (SAMPLE_STEP_IN * ppi)) + MIN_STEPS;
    return steps <= MAX_STEPS ? static_cast<int>(steps) : MAX_STEPS;
}

[[noreturn]] void throw_overflow() { throw svg::SvgError("SVG shape has coordinates beyond the range of numbers."); }

}  // namespace

std::optional<SampledContour> sample_subpath(const svg::Subpath& subpath, double ppi) {
    const svg::SubpathMeasure measure(subpath, LENGTH_PRECISION);
    const double length = measure.length();
    if (!std::isfinite(length)) throw_overflow();
    if (!(length > 0.0)) return std::nullopt;
    const int n = step_count(length, ppi);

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
    // Coordinates that overflowed on the way to inches (extreme transforms) give no contour.
    for (const geom::Pt& p : out.pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw_overflow();
    out.closed = subpath.closed() || geom::dist(out.pts.front(), out.pts.back()) < CLOSE_GAP_IN;
    if (out.closed) out.pts.pop_back();
    return out;
}

std::uint64_t sample_count_bound(const svg::Subpath& subpath, double ppi) {
    if (subpath.segments.empty()) return 0;
    const double bound = svg::length_bound(subpath);
    const int n = std::isfinite(bound) ? step_count(bound, ppi) : MAX_STEPS;
    return static_cast<std::uint64_t>(n) + 1 + subpath.segments.size();
}

}  // namespace zorncad::files
