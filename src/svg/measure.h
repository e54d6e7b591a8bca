#pragma once
// Length of a subpath and points at positions spread along it by length.
#include <vector>

#include "svg/geometry.h"

namespace svg {

// A subpath flattened finely enough for its length to be within `precision` user
// pixels; positions t in [0, 1] map to points at t times the length along it.
// It refers to the subpath, which must outlive it.
class SubpathMeasure {
public:
    SubpathMeasure(const Subpath& subpath, double precision);

    double length() const { return total_; }
    // The point at position t (clamped to 0..1): t = 0 the start, t = 1 the end, exactly.
    Pt point_at(double t) const;
    // The position t of each segment's end, in segment order (the last is 1 when the
    // subpath has length).
    std::vector<double> segment_end_positions() const;

private:
    struct Sample {
        double param;   // curve parameter within the segment
        double length;  // length from the subpath's start
    };
    const Subpath* subpath_;
    std::vector<std::vector<Sample>> tables_;  // one per segment, starting at the segment's start
    std::vector<double> segment_end_length_;
    double total_ = 0.0;
};

// A quick upper bound on the subpath's length, from its control polygons and arc
// spans, with nothing flattened; infinite or NaN when coordinates overflow.
double length_bound(const Subpath& subpath);

// Convenience forms of the queries for a single use.
double length(const Subpath& subpath, double precision);
Pt point_at(const Subpath& subpath, double t);

}  // namespace svg
