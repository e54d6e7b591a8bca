#include "torvex/check/crossing.h"

#include <string>

#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/strtree.h"
#include "torvex/rules/tables.h"

namespace torvex::check {

void detail::_check_crossing(const std::vector<intake::Contour>& contours, std::vector<intake::Finding>& findings) {
    if (contours.size() < 2) return;
    std::vector<geos::Geometry> rings;
    rings.reserve(contours.size());
    for (const intake::Contour& c : contours) rings.push_back(c.poly.exterior().clone());
    const geos::StrTree tree(rings);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // Each pair is met from both sides: only the sighting from the lower
        // position is tested, before any exact test runs.
        std::vector<std::size_t> later;
        for (std::size_t j : tree.query(rings[i]))
            if (j > i) later.push_back(j);
        if (later.empty()) continue;
        // An outline of many vertices is tested against many partners: index it once.
        const geos::PreparedGeometry ring(rings[i].clone());
        for (std::size_t j : later) {
            if (!ring.intersects(rings[j])) continue;
            const geos::Geometry meeting = geos::intersection(rings[i], rings[j]);
            findings.push_back(
                {std::string(rules::YELLOW),
                 "CROSSING",
                 "Contours " + std::to_string(i) + " and " + std::to_string(j) +
                     " touch or cross - overlapping artwork; the cut result may differ from the preview.",
                 meeting.is_empty() ? geos::Geometry() : geos::buffer(meeting, 0.03),
                 {i, j}});
        }
    }
}

}  // namespace torvex::check
