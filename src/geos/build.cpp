/*
 * Builds GEOS geometries from points or from geometries already owned, and turns a null result
 * into a GeosError. Ownership sets the order of steps: members are tested while their Geometry
 * objects still own them, and only then released to the GEOS constructor that takes them over.
 */
#include "geos/build.h"

#include <string>

#include "geos/context.h"

namespace geos {

using detail::check;
using detail::ctx;

namespace {

// Lays the points out as x, y, x, y, the order GEOS reads from a flat buffer. The closing test is
// exact: a last point that differs from the first at all gets the first repeated after it. The
// caller owns the sequence returned.
GEOSCoordSequence* make_seq(std::span<const base::Pt> pts, bool close) {
    bool add_closing = close && !pts.empty() && !(pts.front() == pts.back());
    std::vector<double> flat;
    flat.reserve(2 * (pts.size() + 1));
    for (const base::Pt& p : pts) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    if (add_closing) {
        flat.push_back(pts.front().x);
        flat.push_back(pts.front().y);
    }
    // The size is given in coordinates, not doubles: an open triangle that is closed here has 8
    // doubles and 4 coordinates. The two zeros say that there is no z and no m.
    return check(GEOSCoordSeq_copyFromBuffer_r(ctx(), flat.data(), flat.size() / 2, 0, 0), "coordinate sequence");
}

// Hands a list of owned geometries to a GEOS collection constructor.
Geometry make_collection(int type, std::vector<Geometry> members, const char* operation) {
    std::vector<GEOSGeometry*> raw;
    // Room is made first, so that no push_back can throw between releases and lose a member.
    raw.reserve(members.size());
    for (Geometry& g : members) {
        g.handle();  // rejects null members before anything is released
    }
    // A separate loop, because releasing while still testing would leak the earlier members when a
    // later one is null.
    for (Geometry& g : members) raw.push_back(g.release());
    GEOSGeometry* result = GEOSGeom_createCollection_r(ctx(), type, raw.data(), static_cast<unsigned>(raw.size()));
    if (result == nullptr) {
        for (GEOSGeometry* g : raw) GEOSGeom_destroy_r(ctx(), g);
        detail::fail(operation);
    }
    return Geometry(result);
}

}  // namespace

Geometry point(base::Pt p) { return Geometry(check(GEOSGeom_createPointFromXY_r(ctx(), p.x, p.y), "point")); }

Geometry line_string(std::span<const base::Pt> pts) {
    // The line string takes over seq, so it is not destroyed here.
    GEOSCoordSequence* seq = make_seq(pts, false);
    return Geometry(check(GEOSGeom_createLineString_r(ctx(), seq), "line string"));
}

Geometry linear_ring(std::span<const base::Pt> pts) {
    // GEOS 3.11 builds rings of 3 coordinates that no later test accepts;
    // refuse them here, where the cause is clear.
    std::size_t coordinates = pts.size() + (!pts.empty() && !(pts.front() == pts.back()) ? 1 : 0);
    // Two distinct points close to 3 coordinates and throw; three distinct ones close to 4 and
    // pass. An empty list is let through.
    if (!pts.empty() && coordinates < 4)
        throw GeosError("GEOS linear ring failed: a ring needs at least 4 coordinates, got " +
                        std::to_string(coordinates));
    GEOSCoordSequence* seq = make_seq(pts, true);
    return Geometry(check(GEOSGeom_createLinearRing_r(ctx(), seq), "linear ring"));
}

Geometry polygon(std::span<const base::Pt> shell, std::span<const std::vector<base::Pt>> holes) {
    // The rings are held as Geometry objects until all are built, so when a hole is refused, the
    // shell and the earlier holes free themselves.
    Geometry shell_ring = linear_ring(shell);
    std::vector<Geometry> hole_rings;
    hole_rings.reserve(holes.size());
    for (const std::vector<base::Pt>& hole : holes) hole_rings.push_back(linear_ring(hole));
    return polygon(std::move(shell_ring), std::move(hole_rings));
}

Geometry polygon(Geometry shell, std::vector<Geometry> holes) {
    // Both type tests come before any release, while a throw still leaves every ring with an
    // owner.
    if (shell.type() != GeomType::LinearRing) throw GeosError("GEOS polygon shell is not a ring");
    for (const Geometry& h : holes)
        if (h.type() != GeomType::LinearRing) throw GeosError("GEOS polygon hole is not a ring");
    std::vector<GEOSGeometry*> raw;
    raw.reserve(holes.size());
    for (Geometry& h : holes) raw.push_back(h.release());
    // GEOS takes over shell and holes (on failure too, by its contract).
    GEOSGeometry* result =
        GEOSGeom_createPolygon_r(ctx(), shell.release(), raw.data(), static_cast<unsigned>(raw.size()));
    return Geometry(check(result, "polygon"));
}

Geometry multipolygon(std::vector<Geometry> polygons) {
    // A multipolygon is refused as a member too, which is why polys_only takes such members apart
    // before it calls this.
    for (const Geometry& g : polygons)
        if (g.type() != GeomType::Polygon) throw GeosError("GEOS multipolygon member is not a polygon");
    return make_collection(GEOS_MULTIPOLYGON, std::move(polygons), "multipolygon");
}

Geometry multi_point(std::span<const base::Pt> pts) {
    std::vector<Geometry> points;
    points.reserve(pts.size());
    for (const base::Pt& p : pts) points.push_back(point(p));
    return make_collection(GEOS_MULTIPOINT, std::move(points), "multi_point");
}

Geometry collection(std::vector<Geometry> members) {
    return make_collection(GEOS_GEOMETRYCOLLECTION, std::move(members), "collection");
}

Geometry empty_polygon() { return Geometry(check(GEOSGeom_createEmptyPolygon_r(ctx()), "empty polygon")); }

Geometry empty_multipolygon() {
    return Geometry(check(GEOSGeom_createEmptyCollection_r(ctx(), GEOS_MULTIPOLYGON), "empty multipolygon"));
}

Geometry box(double x0, double y0, double x1, double y1) {
    // Four corners are enough: linear_ring repeats (x1, y0) at the end, which makes 5 coordinates.
    const base::Pt ring[] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    return polygon(ring);
}

}  // namespace geos
