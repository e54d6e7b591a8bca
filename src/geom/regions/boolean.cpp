/*
 * Welds each set of entities into one region, combines the two regions with the overlay that op
 * selects, and turns the outcome back into polylines on the first set's layer.
 */
#include "geom/regions/boolean.h"

#include "geos/geos.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/regions.h"

namespace zorncad::geom {

std::vector<std::shared_ptr<Poly>> boolean(const std::string& op, const std::vector<EntityPtr>& ents_a,
                                           const std::vector<EntityPtr>& ents_b, double tol) {
    std::optional<Region> a = union_region(ents_a, tol);
    if (!a) return {};
    std::optional<geos::Geometry> result;
    if (op == "union") {
        result = std::move(a);
    } else {
        std::optional<Region> b = union_region(ents_b, tol);
        if (!b) {
            // Nothing intersects an area that does not exist; subtracting or
            // exclusive-or-ing it leaves the first set as it is.
            if (op == "intersect") return {};
            result = std::move(a);
        } else if (op == "subtract") {
            result = geos::difference(*a, *b);
        } else if (op == "intersect") {
            result = geos::intersection(*a, *b);
        } else {
            result = geos::sym_difference(*a, *b);
        }
    }
    // Each branch above has either filled result or returned, so the dereference needs no check; a
    // new branch must keep to that.
    return region_to_entities(*result, result_layer(ents_a));
}

}  // namespace zorncad::geom
