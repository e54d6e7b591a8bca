/*
 * Rebuilds the polygons of an overlay's result with further holes added. Each polygon's own holes
 * are copied to a list, each new ring joins the list of the polygon found to hold it, and the
 * polygons are then made again from shells and lists. A box index finds the candidates, and a
 * covers test on the ring's first vertex decides between several.
 */
#include "geos/holes_put_back.h"

#include <optional>
#include <utility>

#include "geos/build.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"

namespace geos {
namespace {

constexpr std::size_t CANCEL_EVERY = 256;

}  // namespace

Geometry with_holes_put_back(const GeomRef& polygonal, std::vector<Geometry> holes) {
    const std::vector<GeomRef> polygons = polygons_in(polygonal);
    if (holes.empty() || polygons.empty()) return polygonal.clone();
    std::vector<std::vector<Geometry>> rings(polygons.size());
    for (std::size_t p = 0; p < polygons.size(); ++p)
        for (int h = 0; h < polygons[p].num_holes(); ++h) rings[p].push_back(polygons[p].hole(h).clone());
    std::vector<base::Box> boxes;
    for (const GeomRef& p : polygons) boxes.push_back(p.bounds());
    const StrTree index(boxes);
    // Filled on demand: only a polygon whose box competes with another's for some ring is cloned
    // and prepared, and later rings reuse it.
    std::vector<std::optional<PreparedGeometry>> prepared(polygons.size());
    for (std::size_t n = 0; n < holes.size(); ++n) {
        if (n % CANCEL_EVERY == 0) stop_if_cancelled();
        const base::Pt corner = holes[n].coords().front();
        const std::vector<std::size_t> hits = index.query(corner);
        // A single hit is taken on its box alone, which relies on each ring lying inside one
        // polygon.
        std::size_t holder = hits.empty() ? 0 : hits.front();
        for (const std::size_t hit : hits) {
            if (hits.size() == 1) break;
            // The ring may touch the polygon's other rings at a point, this one included.
            if (!prepared[hit]) prepared[hit].emplace(polygons[hit].clone());
            if (prepared[hit]->covers(point(corner))) {
                holder = hit;
                break;
            }
        }
        rings[holder].push_back(std::move(holes[n]));
    }
    std::vector<Geometry> out;
    for (std::size_t p = 0; p < polygons.size(); ++p)
        out.push_back(polygon(polygons[p].exterior().clone(), std::move(rings[p])));
    // One polygon comes back as a Polygon, several as a MultiPolygon.
    if (out.size() == 1) return std::move(out.front());
    return multipolygon(std::move(out));
}

}  // namespace geos
