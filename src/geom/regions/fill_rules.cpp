/*
 * Turns closed rings into filled area by the even-odd or the nonzero rule. The nonzero path cuts
 * the plane into faces along all the rings, sums the rings' windings at one inner point of each
 * face and unions the faces whose sum is not zero. When faces times vertices grow too many, it
 * hands the same rings to the even-odd path.
 */
#include "geom/regions/fill_rules.h"

#include <utility>

#include "geos/build.h"
#include "geos/ops.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

namespace {

// How often the closed ring winds counter-clockwise around p (negative clockwise).
int winding_number(const std::vector<Pt>& ring, Pt p) {
    int wn = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = ring[i];
        // The wrap closes an open ring; on a ring that repeats its first point it adds a
        // zero-length edge, which counts nothing.
        const Pt b = ring[(i + 1) % n];
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Each edge includes its lower end but not its upper, so a vertex level with p is not
        // counted twice and level edges count nothing. For the square (0,0), (4,0), (4,4), (0,4)
        // and p (1,1), only the right edge counts, with side 12, giving 1.
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0.0) ++wn;
        } else if (b.y <= p.y && side < 0.0) {
            --wn;
        }
    }
    return wn;
}

}  // namespace

geos::Geometry even_odd_region(const std::vector<std::vector<Pt>>& rings) {
    std::vector<geos::Geometry> parts;
    for (const std::vector<Pt>& ring : rings)
        if (auto part = ring_polygon(ring)) parts.push_back(std::move(*part));
    if (parts.empty()) return geos::empty_multipolygon();
    return polys_only(even_odd(std::move(parts)));
}

geos::Geometry nonzero_region(const std::vector<std::vector<Pt>>& rings) {
    std::vector<std::vector<Pt>> usable;
    double vertices = 0.0;
    for (const std::vector<Pt>& ring : rings) {
        if (ring.size() < 3) continue;
        usable.push_back(ring);
        vertices += static_cast<double>(ring.size());
    }
    if (usable.empty()) return geos::empty_multipolygon();
    // One simple ring encloses the same area under either rule.
    if (usable.size() == 1) {
        const geos::Geometry polygon = geos::polygon(usable.front());
        if (polygon.is_valid()) return polys_only(polygon);
    }
    // The faces that all the rings cut the plane into, each kept by how often the
    // rings wind around a point inside it.
    std::vector<geos::Geometry> lines;
    for (std::vector<Pt> ring : usable) {
        if (ring.front() != ring.back()) ring.push_back(ring.front());
        lines.push_back(geos::line_string(ring));
    }
    // The union splits the lines where they cross, which polygonize needs to find the faces.
    const geos::Geometry faces = geos::polygonize(geos::unary_union(geos::collection(std::move(lines))));
    if (static_cast<double>(faces.num_parts()) * vertices > MAX_WINDING_WORK) return even_odd_region(usable);
    std::vector<geos::Geometry> filled;
    for (int i = 0; i < faces.num_parts(); ++i) {
        const geos::GeomRef face = faces.part(i);
        const auto inside = geos::point_on_surface(face);
        if (!inside) continue;
        int winding = 0;
        // Opposite directions cancel: +1 from an outer ring and -1 from an inner one leave a hole.
        for (const std::vector<Pt>& ring : usable) winding += winding_number(ring, *inside);
        if (winding != 0) filled.push_back(face.clone());
    }
    if (filled.empty()) return geos::empty_multipolygon();
    return polys_only(geos::unary_union(std::move(filled)));
}

}  // namespace zorncad::geom
