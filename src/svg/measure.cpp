/*
 * Flattens a subpath into chords and answers length queries from the result. The constructor does
 * all the cutting: it walks each segment in equal parameter steps and records the running length
 * after each step, and after each segment, in tables that later queries only search. A position t
 * is turned into a target length, located by one binary search over segment ends and a second over
 * that segment's steps, and the curve itself is then evaluated, so the point is not merely on a
 * chord. The quick length bound uses none of this and reads control points and arc spans directly.
 */
#include "svg/measure.h"

#include <algorithm>
#include <cmath>

#include "svg/tolerances.h"

namespace svg {

namespace {

// Bounds on the pieces one curve, and one whole subpath, are cut into, so hostile
// numbers or millions of curves cannot exhaust memory.
constexpr int MAX_PIECES_PER_SEGMENT = 20000;
constexpr std::size_t MAX_PIECES_PER_SUBPATH = 2'000'000;

double distance(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

double norm(Pt v) { return std::hypot(v.x, v.y); }

// The negated test also sends NaN to 1. The upper limit is tested before the cast because a huge
// or infinite double does not fit an int. 2.3 becomes 3.
int clamp_pieces(double n) {
    if (!(n >= 1.0)) return 1;
    return n > MAX_PIECES_PER_SEGMENT ? MAX_PIECES_PER_SEGMENT : static_cast<int>(std::ceil(n));
}

// A subpath of very many curves measures each with fewer pieces.
int piece_cap(std::size_t segments) {
    // The max keeps a subpath without segments from dividing by zero.
    const std::size_t share = MAX_PIECES_PER_SUBPATH / std::max<std::size_t>(segments, 1);
    // Up to 100 segments each may use the full 20000 pieces; 1000 segments get 2000 each. Past a
    // million segments the floor of 2 takes over, and the total then grows with their number.
    return static_cast<int>(std::clamp<std::size_t>(share, 2, MAX_PIECES_PER_SEGMENT));
}

// How many equal parameter steps keep the chords within `tol` of the curve.
int pieces_for(const Segment& seg, double tol) {
    switch (seg.kind) {
    case SegKind::Line: return 1;
    case SegKind::Quad: {
        const Pt dd{seg.p0.x - 2 * seg.c1.x + seg.p1.x, seg.p0.y - 2 * seg.c1.y + seg.p1.y};
        // A chord over 1/n of a quadratic strays at most |dd| / (4 n^2), solved here for n. With
        // |dd| = 16 and tol = 0.25 that is sqrt(16 / 1) = 4 pieces.
        return clamp_pieces(std::sqrt(norm(dd) / (4.0 * tol)));
    }
    case SegKind::Cubic: {
        const Pt d1{seg.p0.x - 2 * seg.c1.x + seg.c2.x, seg.p0.y - 2 * seg.c1.y + seg.c2.y};
        const Pt d2{seg.c1.x - 2 * seg.c2.x + seg.p1.x, seg.c1.y - 2 * seg.c2.y + seg.p1.y};
        // The same bound for a cubic, whose second derivative is at most 6 times the larger of the
        // two differences: 6 / 8 gives the 0.75.
        return clamp_pieces(std::sqrt(0.75 * std::max(norm(d1), norm(d2)) / tol));
    }
    case SegKind::Arc: {
        const double r = std::max(norm(seg.arc.u), norm(seg.arc.v));
        // An arc no larger than the tolerance, a zero radius included, skips the division by r
        // below and takes steps of half a radian.
        if (r <= tol) return clamp_pieces(std::fabs(seg.arc.dtheta) / 0.5);
        // A chord spanning the angle `step` on a circle of radius r lies at most r * (1 - cos(step
        // / 2)) away from it; this solves for the step at which that equals tol.
        const double step = 2.0 * std::acos(std::clamp(1.0 - tol / r, -1.0, 1.0));
        // Steps stay at or below 0.5 radian however coarse the tolerance, so a full turn asks for
        // at least 13 pieces.
        return clamp_pieces(std::fabs(seg.arc.dtheta) / std::min(step, 0.5));
    }
    }
    return 1;
}

}  // namespace

SubpathMeasure::SubpathMeasure(const Subpath& subpath, double precision) : subpath_(&subpath) {
    // Zero, negative and NaN precisions fall back to the default; the piece formulas divide by
    // tol.
    const double tol = precision > 0.0 ? precision : MEASURE_PRECISION;
    tables_.reserve(subpath.segments.size());
    segment_end_length_.reserve(subpath.segments.size());
    const int cap = piece_cap(subpath.segments.size());
    for (const Segment& seg : subpath.segments) {
        const int n = std::min(pieces_for(seg, tol), cap);
        std::vector<Sample> table;
        table.reserve(static_cast<std::size_t>(n) + 1);
        // total_ runs on across segments, so each table opens at the length where the one before
        // it ended. point_at relies on these lengths never decreasing.
        table.push_back({0.0, total_});
        Pt prev = seg.p0;
        for (int i = 1; i <= n; ++i) {
            const double s = static_cast<double>(i) / n;
            const Pt p = seg.point(s);
            total_ += distance(prev, p);
            table.push_back({s, total_});
            prev = p;
        }
        segment_end_length_.push_back(total_);
        tables_.push_back(std::move(table));
    }
}

Pt SubpathMeasure::point_at(double t) const {
    const auto& segs = subpath_->segments;
    if (segs.empty()) return subpath_->start;
    // NaN fails the comparison too and gives the start.
    if (!(t > 0.0)) return segs.front().p0;
    if (t >= 1.0) return segs.back().p1;
    const double target = t * total_;
    // Finds the first segment whose end reaches the target, so a target exactly on a joint belongs
    // to the earlier segment.
    auto seg_it = std::lower_bound(segment_end_length_.begin(), segment_end_length_.end(), target);
    if (seg_it == segment_end_length_.end()) return segs.back().p1;
    const std::size_t index = static_cast<std::size_t>(seg_it - segment_end_length_.begin());
    const auto& table = tables_[index];
    auto hi = std::lower_bound(table.begin(), table.end(), target,
                               [](const Sample& s, double len) { return s.length < len; });
    // Reached when the subpath has no length: the target is 0 and the first sample already meets
    // it.
    if (hi == table.begin()) return segs[index].point(0.0);
    if (hi == table.end()) return segs[index].p1;
    const auto lo = hi - 1;
    const double span = hi->length - lo->length;
    const double f = span > 0.0 ? (target - lo->length) / span : 0.0;
    // Interpolates the parameter, not the point: a target of 15 between lengths 10 and 20 at
    // parameters 0.2 and 0.3 evaluates the curve at 0.25.
    return segs[index].point(lo->param + (hi->param - lo->param) * f);
}

std::vector<double> SubpathMeasure::segment_end_positions() const {
    std::vector<double> out;
    out.reserve(segment_end_length_.size());
    // Segments of length 3 and 1 give 0.75 and 1. Without any length every position is 0, which
    // avoids dividing by zero.
    for (double len : segment_end_length_) out.push_back(total_ > 0.0 ? len / total_ : 0.0);
    if (!out.empty() && total_ > 0.0) out.back() = 1.0;
    return out;
}

double length_bound(const Subpath& subpath) {
    double total = 0.0;
    for (const Segment& seg : subpath.segments) {
        switch (seg.kind) {
        case SegKind::Line: total += distance(seg.p0, seg.p1); break;
        // A Bezier curve is never longer than its control polygon.
        case SegKind::Quad: total += distance(seg.p0, seg.c1) + distance(seg.c1, seg.p1); break;
        case SegKind::Cubic:
            total += distance(seg.p0, seg.c1) + distance(seg.c1, seg.c2) + distance(seg.c2, seg.p1);
            break;
        case SegKind::Arc:
            // The speed |v cos - u sin| of the arc never exceeds the hypotenuse of |u| and |v|.
            total += std::fabs(seg.arc.dtheta) * std::hypot(norm(seg.arc.u), norm(seg.arc.v));
            break;
        }
    }
    return total;
}

double length(const Subpath& subpath, double precision) { return SubpathMeasure(subpath, precision).length(); }

// Flattens the whole subpath on each call; for many positions, keep one SubpathMeasure and query
// that.
Pt point_at(const Subpath& subpath, double t) { return SubpathMeasure(subpath, MEASURE_PRECISION).point_at(t); }

}  // namespace svg
