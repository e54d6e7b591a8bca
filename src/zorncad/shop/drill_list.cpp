#include "zorncad/shop/drill_list.h"

#include <functional>
#include <map>

#include "base/numbers.h"
#include "geom/entities/drill.h"

namespace zorncad::shop {

// Counts the drawing's visible drill marks by diameter in one pass; the map's descending order
// becomes the order of the result.
std::vector<DrillGroup> drill_groups(const document::Document& doc) {
    std::map<double, int, std::greater<>> counts;
    for (const geom::EntityPtr& e : doc.entities) {
        if (!e || !geom::is_drill(*e) || !doc.visible(*e)) continue;
        // Rounding makes the key, so radii 0.125 and 0.12500001 both count under 0.25.
        ++counts[base::py_round(2 * e->as<geom::Circle>()->r, 4)];
    }
    std::vector<DrillGroup> groups;
    groups.reserve(counts.size());
    for (const auto& [dia, count] : counts) groups.push_back({dia, count});
    return groups;
}

}  // namespace zorncad::shop
