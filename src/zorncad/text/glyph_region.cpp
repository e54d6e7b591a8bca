/*
 * Builds the filled region by combining ring polygons in order of size. The signed area of each
 * ring supplies both its sort key and its direction, and the largest ring's direction decides
 * which others are united and which are subtracted.
 */
#include "zorncad/text/glyph_region.h"

#include "geom/regions/regions.h"
#include "zorncad/text/glyph_outline.h"

#include "geos/ops.h"

#include <algorithm>
#include <cmath>

namespace zorncad::text {

std::optional<geos::Geometry> glyph_region(const std::vector<std::vector<base::Pt>>& rings) {
    struct Record {
        double size;
        bool counter_clockwise;
        geos::Geometry polygon;
    };
    std::vector<Record> records;
    for (const auto& ring : rings) {
        std::optional<geos::Geometry> polygon = geom::ring_polygon(ring);
        if (!polygon) continue;
        const double area = detail::signed_area(ring);
        records.push_back({std::fabs(area), area > 0, std::move(*polygon)});
    }
    if (records.empty()) return std::nullopt;
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.size > b.size; });

    const bool fill_direction = records.front().counter_clockwise;
    geos::Geometry region = std::move(records.front().polygon);
    // Nested rings of signed area 10, -6 and 1 leave 10 - 6 + 1 = 5; subtracting the -6 ring last
    // would also remove the island.
    for (std::size_t i = 1; i < records.size(); ++i) {
        region = records[i].counter_clockwise == fill_direction ? geos::union_of(region, records[i].polygon)
                                                                : geos::difference(region, records[i].polygon);
    }
    return region;
}

}  // namespace zorncad::text
