/*
 * Owns a geometry together with the GEOS prepared form built from it, and answers predicates,
 * distances and nearest points through that form. The prepared form points into the geometry, so
 * the two move together and the form is destroyed first. A moved-from object holds a null form,
 * which the queries refuse by throwing before GEOS sees it. GEOS's return codes go through the
 * shared checks, which turn a failure into a GeosError.
 */
#include "geos/prepared.h"

#include <cmath>
#include <limits>
#include <utility>

#include "geos/build.h"
#include "geos/context.h"

namespace geos {

using detail::check;
using detail::check_predicate;
using detail::ctx;

PreparedGeometry::PreparedGeometry(Geometry g)
    : geometry_(std::move(g)), prepared_(check(GEOSPrepare_r(ctx(), geometry_.handle()), "prepare")) {}

PreparedGeometry::~PreparedGeometry() { reset(); }

// Taking the pointer out of `other` leaves null there, so its destructor frees nothing and the
// form has one owner.
PreparedGeometry::PreparedGeometry(PreparedGeometry&& other) noexcept
    : geometry_(std::move(other.geometry_)), prepared_(std::exchange(other.prepared_, nullptr)) {}

PreparedGeometry& PreparedGeometry::operator=(PreparedGeometry&& other) noexcept {
    if (this != &other) {
        // Must come before the geometry is replaced, since the old form still points into the old
        // one. The self-move test keeps this from destroying the form about to be kept.
        reset();
        geometry_ = std::move(other.geometry_);
        prepared_ = std::exchange(other.prepared_, nullptr);
    }
    return *this;
}

void PreparedGeometry::reset() {
    // The prepared form points into the geometry, so it goes first.
    if (prepared_ != nullptr) GEOSPreparedGeom_destroy_r(ctx(), std::exchange(prepared_, nullptr));
}

namespace {

const GEOSPreparedGeometry* live(const GEOSPrepGeom_t* prepared) {
    if (prepared == nullptr) throw GeosError("GEOS predicate on a moved-from prepared geometry");
    return prepared;
}

}  // namespace

bool PreparedGeometry::contains(const GeomRef& other) const {
    return check_predicate(GEOSPreparedContains_r(ctx(), live(prepared_), other.handle()), "prepared contains");
}

bool PreparedGeometry::contains_properly(const GeomRef& other) const {
    // Stricter than contains: no point of `other` may lie on this geometry's boundary, so a
    // polygon touching the edge from inside fails.
    return check_predicate(GEOSPreparedContainsProperly_r(ctx(), live(prepared_), other.handle()),
                           "prepared containsProperly");
}

bool PreparedGeometry::covers(const GeomRef& other) const {
    return check_predicate(GEOSPreparedCovers_r(ctx(), live(prepared_), other.handle()), "prepared covers");
}

bool PreparedGeometry::intersects(const GeomRef& other) const {
    return check_predicate(GEOSPreparedIntersects_r(ctx(), live(prepared_), other.handle()), "prepared intersects");
}

bool PreparedGeometry::touches(const GeomRef& other) const {
    return check_predicate(GEOSPreparedTouches_r(ctx(), live(prepared_), other.handle()), "prepared touches");
}

// Builds a GEOS point for the call. A point on a polygon's boundary is not contained, though it is
// covered.
bool PreparedGeometry::contains(base::Pt p) const { return contains(point(p)); }

bool PreparedGeometry::covers(base::Pt p) const { return covers(point(p)); }

double PreparedGeometry::distance(const GeomRef& other) const {
    double value = 0.0;
    detail::check_status(GEOSPreparedDistance_r(ctx(), live(prepared_), other.handle(), &value), "prepared distance");
    return value;
}

// With limit 1.0, a geometry at exactly 1.0 is refused, as the bound passed is the double just
// below 1.0.
bool PreparedGeometry::closer_than(const GeomRef& other, double limit) const {
    // GEOS tells distance <= its bound: the largest double below the limit makes it strict.
    const double bound = std::nextafter(limit, -std::numeric_limits<double>::infinity());
    return check_predicate(GEOSPreparedDistanceWithin_r(ctx(), live(prepared_), other.handle(), bound),
                           "prepared distance within");
}

std::optional<std::pair<base::Pt, base::Pt>> PreparedGeometry::nearest_points(const GeomRef& other) const {
    if (geometry_.is_empty() || other.is_empty()) return std::nullopt;
    GEOSCoordSequence* seq = check(GEOSPreparedNearestPoints_r(ctx(), live(prepared_), other.handle()), "nearest points");
    double ax = 0, ay = 0, bx = 0, by = 0;
    // Entry 0 of the sequence is the point on this geometry, entry 1 the one on `other`.
    const bool ok =
        GEOSCoordSeq_getXY_r(ctx(), seq, 0, &ax, &ay) != 0 && GEOSCoordSeq_getXY_r(ctx(), seq, 1, &bx, &by) != 0;
    // The sequence belongs to the caller, so it is freed before a failed read throws.
    GEOSCoordSeq_destroy_r(ctx(), seq);
    if (!ok) detail::fail("nearest points");
    return std::pair{base::Pt{ax, ay}, base::Pt{bx, by}};
}

}  // namespace geos
