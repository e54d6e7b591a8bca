/*
 * Reads GEOS geometries through the C API, turning its return codes into GeosError and its buffers
 * into C++ values. Queries fetch their pointer through handle(), which throws on null. part(),
 * exterior() and hole() give views into storage the parent still owns, while clone() and
 * from_wkt() give a Geometry that owns its handle. Ownership moves through release(), which nulls
 * the source, so that a handle has one owner to destroy it.
 */
#include "geos/geometry.h"

#include <utility>

#include "geos/context.h"
#include "geos/dropped.h"

namespace geos {

using detail::check;
using detail::ctx;

const GEOSGeom_t* GeomRef::handle() const {
    if (handle_ == nullptr) throw GeosError("GEOS operation on a null geometry");
    return handle_;
}

GeomType GeomRef::type() const {
    int id = GEOSGeomTypeId_r(ctx(), handle());
    // A failed call gives a negative id, and an id above 7 names a type that GeomType lacks;
    // neither may reach the cast.
    if (id < 0 || id > static_cast<int>(GeomType::Collection)) detail::fail("type id");
    return static_cast<GeomType>(id);
}

bool GeomRef::is_empty() const { return detail::check_predicate(GEOSisEmpty_r(ctx(), handle()), "isEmpty"); }

bool GeomRef::is_valid() const { return detail::check_predicate(GEOSisValid_r(ctx(), handle()), "isValid"); }

std::string GeomRef::validity_reason() const {
    char* reason = check(GEOSisValidReason_r(ctx(), handle()), "isValidReason");
    std::string text(reason);
    // GEOS allocated the text, so it is given back through GEOSFree_r, once copied.
    GEOSFree_r(ctx(), reason);
    return text;
}

bool GeomRef::is_polygonal() const {
    GeomType t = type();
    return t == GeomType::Polygon || t == GeomType::MultiPolygon;
}

// Rests on the order of the enum: ids 4 to 7 have members, while Polygon, at 3, falls below.
bool GeomRef::is_multi() const { return type() >= GeomType::MultiPoint; }

double GeomRef::area() const {
    double value = 0.0;
    detail::check_status(GEOSArea_r(ctx(), handle(), &value), "area");
    return value;
}

double GeomRef::length() const {
    double value = 0.0;
    detail::check_status(GEOSLength_r(ctx(), handle(), &value), "length");
    return value;
}

base::Box GeomRef::bounds() const {
    if (is_empty()) return {};
    base::Box box;
    detail::check_status(GEOSGeom_getXMin_r(ctx(), handle(), &box.x0), "bounds");
    detail::check_status(GEOSGeom_getYMin_r(ctx(), handle(), &box.y0), "bounds");
    detail::check_status(GEOSGeom_getXMax_r(ctx(), handle(), &box.x1), "bounds");
    detail::check_status(GEOSGeom_getYMax_r(ctx(), handle(), &box.y1), "bounds");
    return box;
}

int GeomRef::num_parts() const {
    int n = GEOSGetNumGeometries_r(ctx(), handle());
    if (n < 0) detail::fail("getNumGeometries");
    return n;
}

GeomRef GeomRef::part(int i) const {
    if (i < 0 || i >= num_parts()) throw GeosError("GEOS part index out of range");
    return GeomRef(check(GEOSGetGeometryN_r(ctx(), handle(), i), "getGeometryN"));
}

GeomRef GeomRef::exterior() const { return GeomRef(check(GEOSGetExteriorRing_r(ctx(), handle()), "getExteriorRing")); }

int GeomRef::num_holes() const {
    int n = GEOSGetNumInteriorRings_r(ctx(), handle());
    if (n < 0) detail::fail("getNumInteriorRings");
    return n;
}

GeomRef GeomRef::hole(int i) const {
    if (i < 0 || i >= num_holes()) throw GeosError("GEOS hole index out of range");
    return GeomRef(check(GEOSGetInteriorRingN_r(ctx(), handle(), i), "getInteriorRingN"));
}

std::vector<base::Pt> GeomRef::coords() const {
    const GEOSCoordSequence* seq = check(GEOSGeom_getCoordSeq_r(ctx(), handle()), "getCoordSeq");
    unsigned int size = 0;
    detail::check_status(GEOSCoordSeq_getSize_r(ctx(), seq, &size), "coordSeq size");
    // Widened before it is doubled, so the product is not computed in unsigned int. The buffer
    // holds x and y in turn: points (1, 2) and (3, 4) lie in it as 1, 2, 3, 4, and point 1 is read
    // from places 2 and 3. The two zeros in the copy leave out Z and M.
    std::vector<double> flat(2 * static_cast<std::size_t>(size));
    if (size > 0) detail::check_status(GEOSCoordSeq_copyToBuffer_r(ctx(), seq, flat.data(), 0, 0), "coordSeq copy");
    std::vector<base::Pt> pts(size);
    for (std::size_t k = 0; k < pts.size(); ++k) pts[k] = {flat[2 * k], flat[2 * k + 1]};
    return pts;
}

Geometry GeomRef::clone() const { return Geometry(check(GEOSGeom_clone_r(ctx(), handle()), "clone")); }

std::string GeomRef::wkt() const {
    GEOSWKTWriter* writer = check(GEOSWKTWriter_create_r(ctx()), "WKT writer");
    GEOSWKTWriter_setTrim_r(ctx(), writer, 1);
    char* text = GEOSWKTWriter_write_r(ctx(), writer, handle());
    // The writer goes before the text is checked, so a failed write throws without leaking it.
    GEOSWKTWriter_destroy_r(ctx(), writer);
    check(text, "WKT write");
    std::string result(text);
    GEOSFree_r(ctx(), text);
    return result;
}

namespace {

void destroy(GEOSGeom_t* handle) {
    if (handle == nullptr) return;
    if (job_cancelled_here())
        free_later(handle);
    else
        GEOSGeom_destroy_r(ctx(), handle);
}

}  // namespace

Geometry::~Geometry() { destroy(release()); }

Geometry::Geometry(Geometry&& other) noexcept : GeomRef(other.release()) {}

Geometry& Geometry::operator=(Geometry&& other) noexcept {
    // Without this test a self-assignment would destroy the handle and leave the geometry null.
    if (this != &other) {
        destroy(release());
        handle_ = other.release();
    }
    return *this;
}

// The base class stores the handle as const, but an owning Geometry was given it as mutable, so
// the cast only restores what came in.
GEOSGeom_t* Geometry::release() { return const_cast<GEOSGeom_t*>(std::exchange(handle_, nullptr)); }

Geometry from_wkt(std::string_view text) {
    GEOSWKTReader* reader = check(GEOSWKTReader_create_r(ctx()), "WKT reader");
    // A string_view need not end in a null character, which the reader's C string must.
    std::string owned(text);
    GEOSGeometry* g = GEOSWKTReader_read_r(ctx(), reader, owned.c_str());
    GEOSWKTReader_destroy_r(ctx(), reader);
    return Geometry(check(g, "WKT read"));
}

}  // namespace geos
