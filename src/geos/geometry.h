#pragma once
// Owning and borrowed GEOS geometries. Coordinates are inches in drawing space.
//
// GeomRef is a borrowed, read-only view: it must not outlive the Geometry it
// came from. Geometry owns its GEOS handle, is move-only, and is a GeomRef, so
// every operation taking `const GeomRef&` accepts either.
#include <string>
#include <string_view>
#include <vector>

#include "base/pt.h"
#include "geos/error.h"

struct GEOSGeom_t;

namespace geos {

class Geometry;

// The GEOS type ids, same numbering as the C API.
enum class GeomType {
    Point = 0,
    LineString = 1,
    LinearRing = 2,
    Polygon = 3,
    MultiPoint = 4,
    MultiLineString = 5,
    MultiPolygon = 6,
    Collection = 7,
};

class GeomRef {
public:
    GeomRef() = default;
    explicit GeomRef(const GEOSGeom_t* handle) : handle_(handle) {}

    // True for a null reference (a moved-from or default Geometry).
    bool is_null() const { return handle_ == nullptr; }
    const GEOSGeom_t* handle() const;

    GeomType type() const;
    bool is_empty() const;
    bool is_valid() const;
    // GEOS's explanation of why the geometry is invalid ("Valid Geometry" if not).
    std::string validity_reason() const;
    // Polygon or multipolygon (empty ones included).
    bool is_polygonal() const;
    // A multi-part geometry or a collection: its members are reached by part().
    bool is_multi() const;

    double area() const;
    double length() const;
    // The envelope; the empty Box for an empty geometry.
    base::Box bounds() const;

    // Members of a multi-part geometry or collection; a single geometry has
    // one part, itself.
    int num_parts() const;
    GeomRef part(int i) const;

    // Polygon rings: the exterior ring and the holes in GEOS order.
    GeomRef exterior() const;
    int num_holes() const;
    GeomRef hole(int i) const;

    // The x, y coordinates of a point, line string or ring (a ring's last
    // coordinate repeats its first).
    std::vector<base::Pt> coords() const;

    Geometry clone() const;
    // Well-known text, trimmed numbers; meant for messages and tests.
    std::string wkt() const;

protected:
    const GEOSGeom_t* handle_ = nullptr;
};

class Geometry : public GeomRef {
public:
    Geometry() = default;
    // Takes ownership of a handle made by GEOS (used inside src/geos only).
    explicit Geometry(GEOSGeom_t* owned) : GeomRef(owned) {}
    ~Geometry();
    Geometry(Geometry&& other) noexcept;
    Geometry& operator=(Geometry&& other) noexcept;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    // Gives up ownership; the geometry becomes null.
    GEOSGeom_t* release();
};

// Parses well-known text; throws GeosError on bad text.
Geometry from_wkt(std::string_view text);

}  // namespace geos
