#pragma once
// The two path segment kinds and the protocol they share.
//
// A segment runs from its start to its end; every distance along a segment
// (point_at_len, sub, the second value of project) is an arc length in inches
// measured from its start, in the same measure as length(). Segments are small
// immutable values: every operation that yields geometry builds a new one.
// `Seg` holds either kind; the free functions below call the protocol on it.
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "geom/core/affine.h"
#include "geom/core/points.h"

namespace zorncad::geom {

// Result of project(p): how far p lies from the segment's nearest point,
// and the distance along the segment from its start to that point.
struct Projection {
    double distance = 0.0;
    double along = 0.0;
};

struct LineSeg {
    static constexpr std::string_view kind = "L";

    Pt p0;
    Pt p1;

    Pt start() const { return p0; }
    Pt end() const { return p1; }
    double length() const;
    // Point at distance d from p0, not clamped (extends the line); p0 when the
    // segment is not longer than EPS.
    Pt point_at_len(double d) const;
    Pt mid() const;
    // From point_at_len(d0) to point_at_len(d1); nothing is rejected.
    LineSeg sub(double d0, double d1) const;
    // [p0, p1]; tol is not used by a straight segment.
    std::vector<Pt> flatten(double tol = 0.001) const;
    LineSeg reversed() const;
    double bulge() const { return 0.0; }
    // Unit direction p0 -> p1; (0, 0) for a zero-length segment.
    Pt tangent_start() const;
    // The same as tangent_start(), always.
    Pt tangent_end() const { return tangent_start(); }
    // Nearest point clamped to the segment.
    Projection project(Pt p) const;
    Box bbox() const;
    // Any affine map: the images of p0 and p1, in order.
    LineSeg transformed(const Affine& M) const;
};

struct ArcSeg;
using Seg = std::variant<LineSeg, ArcSeg>;

// A polyline span draws an arc only when its bulge exceeds this in magnitude;
// one of this size or less is straight.
inline constexpr double ARC_BULGE_TOL = 1e-12;

inline bool is_arc_bulge(double bulge) { return bulge > ARC_BULGE_TOL || bulge < -ARC_BULGE_TOL; }

// Circular arc: centre c, radius r (>= 0), start angle a0 and signed sweep sw
// (positive counter-clockwise). Angles are stored as given, never normalised.
struct ArcSeg {
    static constexpr std::string_view kind = "A";

    Pt c;
    double r = 0.0;
    double a0 = 0.0;
    double sw = 0.0;

    // Span from p0 to p1 with bulge b (tan of a quarter of the signed sweep):
    // a LineSeg when the chord is shorter than EPS or the bulge is straight
    // (!is_arc_bulge(b)).
    static Seg from_bulge(Pt p0, Pt p1, double b);
    // Arc from p1 through p2 to p3; nothing when no circle passes through them.
    static std::optional<ArcSeg> from_3pt(Pt p1, Pt p2, Pt p3);

    // Point of the arc's circle at angle a (a need not lie on the sweep).
    Pt pt(double a) const;
    Pt start() const;
    Pt end() const;
    double length() const;
    // Point at distance d along the arc, not clamped (continues round the
    // circle); the start point when the arc is shorter than EPS.
    Pt point_at_len(double d) const;
    Pt mid() const;
    // Piece from distance d0 to d1 (d1 < d0 runs against the arc).
    ArcSeg sub(double d0, double d1) const;
    // Chords needed to stay within tol of the arc: 1 for r < EPS, else 2 to 4000,
    // no chord spanning more than pi/8.
    int nsegs(double tol) const;
    // nsegs(tol) + 1 points at equal angle steps, both ends included.
    std::vector<Pt> flatten(double tol = 0.001) const;
    ArcSeg reversed() const;
    double bulge() const;
    Pt tangent_start() const;
    Pt tangent_end() const;
    // Radians along the sweep from the start to the ray at angle a, in
    // [0, |sw|], with 1e-9 rad of slack at both ends; nothing when the ray misses.
    std::optional<double> contains_angle(double a) const;
    // Nearest point on the arc: the circle point on p's ray when that ray
    // meets the arc, else the nearer end (a tie goes to the start).
    Projection project(Pt p) const;
    Box bbox() const;
    // For similarities only (Affine::is_similarity); a mirror turns the sweep.
    ArcSeg transformed(const Affine& M) const;
};

// A chain of segments in travel order and whether it closes on itself.
struct Path {
    std::vector<Seg> segs;
    bool closed = false;
};

// The segment protocol on either kind.
std::string_view kind(const Seg& s);
Pt start(const Seg& s);
Pt end(const Seg& s);
double length(const Seg& s);
Pt point_at_len(const Seg& s, double d);
Pt mid(const Seg& s);
Seg sub(const Seg& s, double d0, double d1);
std::vector<Pt> flatten(const Seg& s, double tol = 0.001);
Seg reversed(const Seg& s);
double bulge(const Seg& s);
Pt tangent_start(const Seg& s);
Pt tangent_end(const Seg& s);
Projection project(const Seg& s, Pt p);
Box bbox(const Seg& s);
Seg transformed(const Seg& s, const Affine& M);

}  // namespace zorncad::geom
