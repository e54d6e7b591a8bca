#include "geom/regions/burnt_steel.h"

#include <map>
#include <vector>

#include "geom/regions/kerf_inset.h"
#include "geos/error.h"
#include "geos/ops.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"

namespace zorncad::geom {

namespace {

// Outlines tested between two looks at the job's cancel.
constexpr std::size_t CANCEL_LOOK_EVERY = 256;

bool even(const std::optional<int>& depth) { return depth && *depth % 2 == 0; }

// Whether the kerf cuts hole h out; one the geometry library cannot offset
// is cut, as the engine tries to.
bool hole_is_cut(const NestedOutlines& outlines, std::size_t h, double kerf) {
    if (!outlines.cut_inside[h]) return true;
    try {
        return !narrower_than_kerf(outlines.polygon(h), kerf);
    } catch (const geos::GeosError&) {
        return true;
    }
}

// The steel of outline j: its polygon less the holes right inside it that are cut.
geos::Geometry steel_piece(const NestedOutlines& outlines, std::size_t j, const std::vector<std::size_t>& holes,
                           double kerf) {
    geos::Geometry piece = outlines.polygon(j);
    std::vector<geos::Geometry> cut;
    for (std::size_t h : holes)
        if (hole_is_cut(outlines, h, kerf)) cut.push_back(outlines.polygon(h));
    if (cut.empty()) return piece;
    return geos::difference(piece, geos::unary_union(std::move(cut)));
}

}  // namespace

std::vector<char> burnt_beside_steel_pieces(const NestedOutlines& outlines, double kerf) {
    const std::size_t n = outlines.depth.size();
    std::vector<char> burnt(n, 0);
    std::vector<std::size_t> tested;
    for (std::size_t i = 0; i < n; ++i)
        if (even(outlines.depth[i]) && outlines.cut_outside[i]) tested.push_back(i);
    if (tested.empty() || !(kerf > 0.0)) return burnt;
    std::vector<std::vector<std::size_t>> holes(n);
    std::vector<base::Box> boxes;
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<std::size_t> parent = outlines.parent[i];
        if (parent && outlines.depth[i] && !even(outlines.depth[i])) holes[*parent].push_back(i);
        boxes.push_back(even(outlines.depth[i]) ? outlines.boxes[i] : base::Box{0, 0, -1, -1});
    }
    const geos::StrTree steel(boxes);
    std::map<std::size_t, geos::PreparedGeometry> pieces;  // made when first asked for
    const auto piece_of = [&](std::size_t j) -> const geos::PreparedGeometry& {
        auto piece = pieces.find(j);
        if (piece == pieces.end())
            piece = pieces.emplace(j, geos::PreparedGeometry(steel_piece(outlines, j, holes[j], kerf))).first;
        return piece->second;
    };
    for (std::size_t k = 0; k < tested.size(); ++k) {
        if (k % CANCEL_LOOK_EVERY == 0) geos::stop_if_cancelled();
        const std::size_t i = tested[k];
        const auto near = [&](double reach) {
            const base::Box b = outlines.boxes[i];
            std::vector<std::size_t> found =
                steel.query(base::Box{b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach});
            std::erase(found, i);
            return found;
        };
        // Only steel within a kerf can make a piece lost: a plate of
        // thousands of holes standing alone is never made less its holes.
        if (near(kerf).empty()) continue;
        try {
            // Its steel, less the holes cut in it: a frame round a hole is
            // burnt away however wide the outline.
            const geos::GeomRef own = piece_of(i).geometry();
            const auto steel_within = [&](double reach) {
                for (std::size_t j : near(reach))
                    if (piece_of(j).closer_than(own, reach)) return true;
                return false;
            };
            burnt[i] = burnt_beside_steel(own, *outlines.depth[i] == 0, kerf, steel_within) ? 1 : 0;
        } catch (const geos::GeosError&) {
            // An outline the geometry library cannot measure is cut.
        }
    }
    return burnt;
}

}  // namespace zorncad::geom
