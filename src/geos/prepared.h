#pragma once
// A geometry prepared for many predicate tests against it (indexed edges and
// point location). It owns the geometry it was made from.
#include <optional>
#include <utility>

#include "base/pt.h"
#include "geos/geometry.h"

struct GEOSPrepGeom_t;

namespace geos {

class PreparedGeometry {
public:
    explicit PreparedGeometry(Geometry g);
    ~PreparedGeometry();
    PreparedGeometry(PreparedGeometry&& other) noexcept;
    PreparedGeometry& operator=(PreparedGeometry&& other) noexcept;
    PreparedGeometry(const PreparedGeometry&) = delete;
    PreparedGeometry& operator=(const PreparedGeometry&) = delete;

    const Geometry& geometry() const { return geometry_; }

    bool contains(const GeomRef& other) const;
    // Contains with no contact of boundaries: other lies in the interior.
    bool contains_properly(const GeomRef& other) const;
    bool covers(const GeomRef& other) const;
    bool intersects(const GeomRef& other) const;
    // They meet, but only on their boundaries.
    bool touches(const GeomRef& other) const;
    // The point lies in the interior (a boundary point does not count).
    bool contains(base::Pt p) const;
    // The point lies in the interior or on the boundary.
    bool covers(base::Pt p) const;
    // The shortest distance to other, 0 where they meet, from the indexed
    // edges (much faster than a plain distance on large outlines).
    double distance(const GeomRef& other) const;
    // distance(other) < limit, told as soon as one pair of edges is closer
    // and without measuring pairs farther apart than the limit.
    bool closer_than(const GeomRef& other, double limit) const;
    // A point of this geometry and a point of other as close as any two, from
    // the indexed edges; nothing when either is empty.
    std::optional<std::pair<base::Pt, base::Pt>> nearest_points(const GeomRef& other) const;

private:
    void reset();

    Geometry geometry_;
    const GEOSPrepGeom_t* prepared_ = nullptr;
};

}  // namespace geos
