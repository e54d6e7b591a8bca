#include "zorncad/generators/decorative/layered_sign.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "geom/entities/entity.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"
#include "geos/build.h"
#include "geos/in_threads.h"
#include "geos/ops.h"
#include "geos/stop.h"
#include "geom/core/affine.h"
#include "geom/regions/region_entities.h"
#include "geom/regions/region_transform.h"
#include "geom/regions/regions.h"
#include "zorncad/generators/common/metal.h"
#include "zorncad/generators/decorative/standoff_spots.h"
#include "zorncad/generators/common/sign_outline.h"
#include "zorncad/generators/common/closed_only.h"

namespace zorncad::generators::decorative {

using geom::Pt;

namespace {

// Narrowest bridge between the parts of an outline backer.
constexpr double MIN_BACKER_BRIDGE = 0.5;
// An oval backer is this much wider and taller than the art's box with its border.
constexpr double OVAL_GROWTH = 1.25;
// Plate kept around a mount hole, and how far a mount hole may be pulled in.
constexpr double MOUNT_RIM = 0.1;
constexpr double MIN_MOUNT_PULL = 2.0;
// Mount holes stay this many diameters apart.
constexpr double MOUNT_SPACING = 6.0;
constexpr int MAX_MOUNTS = 4;
// Plate between neighbouring spacer rings; rings with thinner walls are not made.
constexpr double RING_GAP = 0.25;
constexpr double MIN_RING_WALL2 = 0.1;
constexpr std::size_t SPOT_THREADS = 8;

double dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The plate behind the art (whose filled silhouette is `solid`), around it.
geos::Geometry backer_plate(const geos::GeomRef& solid, const LayeredSignSpec& spec) {
    if (spec.backer_shape.starts_with("Outline")) {
        const geos::Geometry plate = common::filled(common::grown(solid, spec.margin));
        return common::connect_pieces(plate, std::max(spec.margin, MIN_BACKER_BRIDGE));
    }
    const std::string& kind = spec.backer_shape;
    if (kind != "Rectangle" && kind != "Rounded rectangle" && kind != "Oval")
        throw base::KeyError("Unknown backer shape: '" + kind + "'.");
    const base::Box b = solid.bounds();
    double W = (b.x1 - b.x0) + 2 * spec.margin;
    double H = (b.y1 - b.y0) + 2 * spec.margin;
    if (kind == "Oval") {
        W *= OVAL_GROWTH;
        H *= OVAL_GROWTH;
    }
    const geos::Geometry blank = common::sign_outline(kind, W, H, spec.radius);
    const base::Box bb = blank.bounds();
    return geom::transformed_region(blank, geom::Affine::translate((b.x0 + b.x1) / 2 - (bb.x0 + bb.x1) / 2,
                                                                   (b.y0 + b.y1) / 2 - (bb.y0 + bb.y1) / 2));
}

// Up to four wall-mount hole centres in the plate, clear of the art, corners first.
std::vector<Pt> mount_spots(const geos::GeomRef& back, const geos::GeomRef& solid, const LayeredSignSpec& spec) {
    if (!spec.mount || !(spec.mount_d > 0)) return {};
    const base::Box b = back.bounds();
    const double ins = std::max(1.5 * spec.mount_d, std::min(0.5 * spec.margin, 0.75));
    const Pt cands[] = {{b.x0 + ins, b.y1 - ins},
                        {b.x1 - ins, b.y1 - ins},
                        {b.x0 + ins, b.y0 + ins},
                        {b.x1 - ins, b.y0 + ins},
                        {(b.x0 + b.x1) / 2, b.y1 - ins}};
    const geos::Geometry safe = common::grown(back, -(spec.mount_d / 2 + MOUNT_RIM));
    const geos::Geometry keep_out = common::grown(solid, spec.mount_d);
    const geos::Geometry free = geos::difference(safe, keep_out);
    const double max_pull = std::max(2 * spec.margin, MIN_MOUNT_PULL);
    std::vector<Pt> used;
    for (Pt c : cands) {
        const geos::Geometry at = geos::point(c);
        if (!geos::contains(safe, at) || geos::contains(keep_out, at)) {
            if (free.is_empty()) continue;
            const Pt q = geos::nearest_points(free, at)->first;
            if (dist(q, c) > max_pull) continue;
            c = q;
        }
        if (std::any_of(used.begin(), used.end(), [&](Pt u) { return dist(c, u) < MOUNT_SPACING * spec.mount_d; }))
            continue;
        used.push_back(c);
        if (used.size() == MAX_MOUNTS) break;
    }
    return used;
}

// A ring and its centre hole per spot, in rows under the art's box from its left edge.
std::vector<geom::EntityPtr> spacer_rings(std::size_t n, const base::Box& art, const LayeredSignSpec& spec) {
    if (!spec.spacers || n == 0 || !(spec.spacer_od > spec.standoff_d + MIN_RING_WALL2)) return {};
    const std::size_t cols = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(double(n)) + 0.999));
    const double pitch = spec.spacer_od + RING_GAP;
    std::vector<geom::EntityPtr> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Pt c{art.x0 + static_cast<double>(i % cols) * pitch + spec.spacer_od / 2,
                   art.y0 - spec.gap - spec.spacer_od / 2 - static_cast<double>(i / cols) * pitch};
        auto ring = std::make_shared<geom::Circle>(c, spec.spacer_od / 2, spec.front_layer);
        ring->cut = "outside";
        out.push_back(std::move(ring));
        out.push_back(common::hole(c, spec.standoff_d, spec.front_layer));
    }
    return out;
}

}  // namespace

LayeredSign make_layered_sign(const std::vector<geom::EntityPtr>& ents, const LayeredSignSpec& spec) {
    const std::optional<geom::Region> reg = geom::region_of(common::closed_only(ents));
    if (!reg || reg->is_empty()) return {};

    LayeredSignInfo info;
    std::vector<Pt> spots;
    geos::Geometry owned;
    const geos::GeomRef pieces = geom::polygons_of(*reg, owned);
    // Each piece's spots are its own: the pieces are worked side by side.
    std::vector<std::vector<Pt>> piece_spots(static_cast<std::size_t>(pieces.num_parts()));
    geos::in_threads(piece_spots.size(), SPOT_THREADS, [&](std::size_t k) {
        geos::stop_if_cancelled();  // each piece is quick: a cancel is seen between them
        piece_spots[k] = detail::_hole_spots_in(pieces.part(static_cast<int>(k)), spec.standoff_d, spec.edge);
    });
    for (const std::vector<Pt>& s : piece_spots) {
        info.too_small += s.empty();
        spots.insert(spots.end(), s.begin(), s.end());
    }
    info.pieces = pieces.num_parts();
    info.standoffs = static_cast<int>(spots.size());

    LayeredSign out;
    for (const auto& ring : geom::region_to_entities(*reg, spec.front_layer)) out.front.push_back(ring);
    for (const Pt s : spots) out.front.push_back(common::hole(s, spec.standoff_d, spec.front_layer));

    const geos::Geometry solid = common::filled(*reg);
    const base::Box art = solid.bounds();
    const geos::Geometry back = backer_plate(solid, spec);
    const base::Box bb = back.bounds();
    const double dx = (art.x1 - bb.x0) + spec.gap + std::max(0.0, art.x0 - bb.x0);
    const std::vector<Pt> mounts = mount_spots(back, solid, spec);

    // Built where the front is, so its holes line up, then set beside the art.
    const geos::Geometry beside = geom::transformed_region(back, geom::Affine::translate(dx, 0));
    for (const auto& ring : geom::region_to_entities(beside, spec.back_layer)) out.backer.push_back(ring);
    for (const Pt s : spots) out.backer.push_back(common::hole({s.x + dx, s.y}, spec.standoff_d, spec.back_layer));
    for (const Pt m : mounts) out.backer.push_back(common::hole({m.x + dx, m.y}, spec.mount_d, spec.back_layer));

    out.spacers = spacer_rings(spots.size(), art, spec);
    info.mounts = static_cast<int>(mounts.size());
    info.backer_w = bb.x1 - bb.x0;
    info.backer_h = bb.y1 - bb.y0;
    out.info = info;
    return out;
}

}  // namespace zorncad::generators::decorative
