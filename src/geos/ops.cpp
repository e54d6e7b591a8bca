/*
 * Runs overlays, buffers, measurements and predicates through the GEOS C API. Arguments are
 * borrowed through handle(), which throws on a null one; a new geometry is checked and wrapped at
 * once in an owning Geometry, and a predicate's answer goes through check_predicate, since GEOS
 * has a third value for failure. Results that may not exist, such as the centroid of an empty
 * geometry, come back as an optional. polygons_in flattens mixed results into views of their
 * polygons, which pole_of_inaccessibility relies on to leave lines and points aside.
 */
#include "geos/ops.h"

#include <vector>

#include "geos/build.h"
#include "geos/context.h"

namespace geos {

using detail::check;
using detail::check_predicate;
using detail::ctx;

Geometry intersection(const GeomRef& a, const GeomRef& b) {
    return Geometry(check(GEOSIntersection_r(ctx(), a.handle(), b.handle()), "intersection"));
}

Geometry clip_by_box(const GeomRef& g, const base::Box& box) {
    // A null g ends up in the handler too, where intersection asks for the handle again and throws
    // the same error.
    try {
        return Geometry(check(GEOSClipByRect_r(ctx(), g.handle(), box.x0, box.y0, box.x1, box.y1), "clip by box"));
    } catch (const GeosError&) {
        // The fast clip fails on some valid shapes (it builds a ring of three
        // points); the overlay gives the same part of g.
        return intersection(g, geos::box(box.x0, box.y0, box.x1, box.y1));
    }
}

Geometry difference(const GeomRef& a, const GeomRef& b) {
    return Geometry(check(GEOSDifference_r(ctx(), a.handle(), b.handle()), "difference"));
}

Geometry sym_difference(const GeomRef& a, const GeomRef& b) {
    return Geometry(check(GEOSSymDifference_r(ctx(), a.handle(), b.handle()), "symmetric difference"));
}

Geometry union_of(const GeomRef& a, const GeomRef& b) {
    return Geometry(check(GEOSUnion_r(ctx(), a.handle(), b.handle()), "union"));
}

Geometry unary_union(const GeomRef& g) { return Geometry(check(GEOSUnaryUnion_r(ctx(), g.handle()), "unary union")); }

Geometry unary_union(std::vector<Geometry> parts) {
    // One collection lets GEOS union all the parts in a single call; it owns them and frees them
    // on return.
    Geometry all = collection(std::move(parts));
    return unary_union(all);
}

Geometry polygonize(const GeomRef& lines) {
    // GEOS takes an array of inputs, here of one, and only borrows them. The result is a
    // collection of the polygons that the lines enclose.
    const GEOSGeometry* const all[] = {lines.handle()};
    return Geometry(check(GEOSPolygonize_r(ctx(), all, 1), "polygonize"));
}

// A negative distance shrinks a polygon, possibly to nothing. quad_segs counts the segments of a
// quarter circle: with 8, a point with a round cap becomes a ring of 32 edges.
Geometry buffer(const GeomRef& g, double distance, const BufferStyle& style) {
    return Geometry(
        check(GEOSBufferWithStyle_r(ctx(), g.handle(), distance, style.quad_segs, static_cast<int>(style.cap),
                                    static_cast<int>(style.join), style.mitre_limit),
              "buffer"));
}

// The sign of the distance picks the side: positive is left of the line's direction, negative
// right. The cap style is not passed on, as a curve along one side has no ends to close.
Geometry offset_curve(const GeomRef& line, double distance, const BufferStyle& style) {
    return Geometry(check(GEOSOffsetCurve_r(ctx(), line.handle(), distance, style.quad_segs,
                                            static_cast<int>(style.join), style.mitre_limit),
                          "offset curve"));
}

Geometry make_valid(const GeomRef& g) { return Geometry(check(GEOSMakeValid_r(ctx(), g.handle()), "make valid")); }

// Does not preserve topology: a valid polygon may come out invalid or collapse, so a caller that
// needs a valid one must check the result.
Geometry simplify(const GeomRef& g, double tolerance) {
    return Geometry(check(GEOSSimplify_r(ctx(), g.handle(), tolerance), "simplify"));
}

Geometry normalized(const GeomRef& g) {
    Geometry copy = g.clone();
    // GEOS normalizes in place, hence the copy, which is owned here and may be changed despite the
    // const handle. Success is 0 for this call, unlike those where 0 means failure.
    if (GEOSNormalize_r(ctx(), const_cast<GEOSGeometry*>(copy.handle())) != 0) detail::fail("normalize");
    return copy;
}

namespace {

// The single point a GEOS call returned, or nothing when it is empty.
std::optional<base::Pt> first_point(const Geometry& g) {
    // An empty geometry has no coordinates, and front() on an empty vector is undefined.
    if (g.is_empty()) return std::nullopt;
    return g.coords().front();
}

}  // namespace

std::optional<base::Pt> point_on_surface(const GeomRef& g) {
    return first_point(Geometry(check(GEOSPointOnSurface_r(ctx(), g.handle()), "point on surface")));
}

std::optional<base::Pt> centroid(const GeomRef& g) {
    return first_point(Geometry(check(GEOSGetCentroid_r(ctx(), g.handle()), "centroid")));
}

namespace {

void append_polygons(const GeomRef& g, std::vector<GeomRef>& out) {
    // Null is tested first because is_empty() would throw on it.
    if (g.is_null() || g.is_empty()) return;
    if (g.type() == GeomType::Polygon) {
        out.push_back(g);
    } else if (g.type() == GeomType::MultiPolygon || g.type() == GeomType::Collection) {
        // Collections may nest, so each member is walked in turn, in order: a collection of a
        // polygon, a line and a multipolygon of two yields three views.
        for (int i = 0; i < g.num_parts(); ++i) append_polygons(g.part(i), out);
    }
}

}  // namespace

// The views borrow from g and must not outlive it; a caller that keeps them clones them.
std::vector<GeomRef> polygons_in(const GeomRef& g) {
    std::vector<GeomRef> out;
    append_polygons(g, out);
    return out;
}

std::optional<base::Pt> pole_of_inaccessibility(const GeomRef& g, double tolerance) {
    if (g.is_empty()) return std::nullopt;
    if (!g.is_polygonal()) {
        // An overlay's result may hold lines or points beside its polygons:
        // the circle lies in the polygons alone, and there is none without them.
        std::vector<Geometry> polygons;
        // Cloned because multipolygon takes ownership of its parts. The result is polygonal, so
        // the call below goes straight to the circle.
        for (const GeomRef& p : polygons_in(g)) polygons.push_back(p.clone());
        if (polygons.empty()) return std::nullopt;
        return pole_of_inaccessibility(multipolygon(std::move(polygons)), tolerance);
    }
    // The result is a line from the circle's centre to the nearest boundary point.
    Geometry radius_line(check(GEOSMaximumInscribedCircle_r(ctx(), g.handle(), tolerance), "maximum inscribed circle"));
    return first_point(radius_line);
}

Geometry minimum_rotated_rectangle(const GeomRef& g) {
    return Geometry(check(GEOSMinimumRotatedRectangle_r(ctx(), g.handle()), "minimum rotated rectangle"));
}

double distance(const GeomRef& a, const GeomRef& b) {
    double value = 0.0;
    detail::check_status(GEOSDistance_r(ctx(), a.handle(), b.handle(), &value), "distance");
    return value;
}

std::optional<std::pair<base::Pt, base::Pt>> nearest_points(const GeomRef& a, const GeomRef& b) {
    // An empty side has no nearest point; this is an answer, not an error, so it is settled before
    // the call.
    if (a.is_empty() || b.is_empty()) return std::nullopt;
    GEOSCoordSequence* seq = check(GEOSNearestPoints_r(ctx(), a.handle(), b.handle()), "nearest points");
    double ax = 0, ay = 0, bx = 0, by = 0;
    bool ok = GEOSCoordSeq_getXY_r(ctx(), seq, 0, &ax, &ay) != 0 && GEOSCoordSeq_getXY_r(ctx(), seq, 1, &bx, &by) != 0;
    // This sequence belongs to the caller, unlike the one is_ccw borrows from its ring, and is
    // destroyed before a failed read can throw. Its first point lies on a, its second on b.
    GEOSCoordSeq_destroy_r(ctx(), seq);
    if (!ok) detail::fail("nearest points");
    return std::pair{base::Pt{ax, ay}, base::Pt{bx, by}};
}

// A point on the boundary alone is not contained: the corner of a square is covered by it but not
// contained in it.
bool contains(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSContains_r(ctx(), a.handle(), b.handle()), "contains");
}

bool covers(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSCovers_r(ctx(), a.handle(), b.handle()), "covers");
}

bool within(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSWithin_r(ctx(), a.handle(), b.handle()), "within");
}

bool intersects(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSIntersects_r(ctx(), a.handle(), b.handle()), "intersects");
}

bool disjoint(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSDisjoint_r(ctx(), a.handle(), b.handle()), "disjoint");
}

bool is_simple(const GeomRef& g) { return check_predicate(GEOSisSimple_r(ctx(), g.handle()), "is_simple"); }

bool touches(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSTouches_r(ctx(), a.handle(), b.handle()), "touches");
}

// True only for shapes of the same dimension that share part of their interiors while each also
// reaches outside the other: two identical squares do not overlap.
bool overlaps(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSOverlaps_r(ctx(), a.handle(), b.handle()), "overlaps");
}

// Compares point sets, so a ring started at another vertex or run the other way is still equal.
bool equals(const GeomRef& a, const GeomRef& b) {
    return check_predicate(GEOSEquals_r(ctx(), a.handle(), b.handle()), "equals");
}

// Compares vertex by vertex in stored order, so two equal squares with different starting corners
// differ here unless both are normalized first.
bool equals_exact(const GeomRef& a, const GeomRef& b, double tolerance) {
    return check_predicate(GEOSEqualsExact_r(ctx(), a.handle(), b.handle(), tolerance), "equalsExact");
}

int orientation_index(base::Pt a, base::Pt b, base::Pt p) {
    const int side = GEOSOrientationIndex_r(ctx(), a.x, a.y, b.x, b.y, p.x, p.y);
    // The answers are 1 for p left of the line from a to b, -1 for right and 0 for on it, with 2
    // kept for failure: a = (0, 0), b = (1, 0), p = (0, 1) gives 1.
    if (side == 2) detail::fail("orientation");
    return side;
}

bool is_ccw(const GeomRef& ring) {
    // Only points, lines and rings have a coordinate sequence, so a polygon must be passed as its
    // exterior() or hole(). The sequence stays the ring's and is not destroyed.
    const GEOSCoordSequence* seq = check(GEOSGeom_getCoordSeq_r(ctx(), ring.handle()), "ring orientation");
    char ccw = 0;
    detail::check_status(GEOSCoordSeq_isCCW_r(ctx(), seq, &ccw), "ring orientation");
    return ccw != 0;
}

}  // namespace geos
