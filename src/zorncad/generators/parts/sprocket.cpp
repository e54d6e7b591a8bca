/*
 * Builds a toothed plate by adding and subtracting discs, then cuts the hub and turns the result
 * into polylines. Tooth count and chain row fix the roller centres on the pitch circle. The pitch
 * disc is joined with one trimmed lens per pair of neighbouring rollers, and the roller seats are
 * taken out last. The figures computed on the way travel with the region as its record.
 */
#include "zorncad/generators/parts/sprocket.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/regions/region_entities.h"
#include "geos/ops.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/parts/hub_holes.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {

namespace {

constexpr double PI = std::numbers::pi;
// Segments per quarter circle of each disc.
constexpr int RIM_QUAD_SEGS = 256;
constexpr int FLANK_QUAD_SEGS = 128;
constexpr int SEAT_QUAD_SEGS = 64;

}  // namespace

geom::Record SprocketRecord::to_dict() const {
    return {{"pitch_dia", pitch_dia}, {"outside_dia", outside_dia}, {"seat_dia", seat_dia}};
}

const ChainSize& chain_size(std::string_view chain) {
    for (const auto& [number, size] : ANSI_CHAIN) {
        if (number == chain) return size;
    }
    throw base::KeyError("Unknown chain number: '" + std::string(chain) + "'.");
}

SprocketRegion sprocket_region(double teeth, std::string_view chain) {
    const long long N = common::whole_part(teeth, 1, MAX_SPROCKET_TEETH, "Tooth count");
    const ChainSize& size = chain_size(chain);
    const double n = static_cast<double>(N);
    const double p = size.pitch;
    // Neighbouring rollers are one pitch apart in a straight line, a chord of this circle. A pitch
    // of 0.5 with 15 teeth gives PD = 0.5 / sin 12 = 2.405 and OD = 2.652.
    const double PD = p / std::sin(PI / n);
    const double OD = p * (0.6 + 1.0 / std::tan(PI / n));
    const double ds = 1.005 * size.roller_dia + 0.003;
    const double R = PD / 2;

    std::vector<geom::Pt> rollers;
    for (long long k = 0; k < N; ++k) {
        const double a = 2 * PI * static_cast<double>(k) / n;
        rollers.push_back({R * std::cos(a), R * std::sin(a)});
    }
    // A circle of this radius about one roller touches the seats of both neighbours.
    const double F = p - ds / 2;
    const geos::Geometry rim = common::disc({0, 0}, OD / 2, RIM_QUAD_SEGS);

    std::vector<geos::Geometry> body;
    body.push_back(common::disc({0, 0}, R, RIM_QUAD_SEGS));
    for (long long k = 0; k < N; ++k) {
        const geom::Pt a = rollers[static_cast<std::size_t>(k)];
        // The remainder pairs the last roller with the first, which closes the ring of teeth.
        const geom::Pt b = rollers[static_cast<std::size_t>((k + 1) % N)];
        // The two discs overlap in a lens centred between the rollers. Its sides become the tooth
        // flanks, and the rim cuts off its tip.
        const geos::Geometry lens =
            geos::intersection(common::disc(a, F, FLANK_QUAD_SEGS), common::disc(b, F, FLANK_QUAD_SEGS));
        body.push_back(geos::intersection(lens, rim));
    }
    std::vector<geos::Geometry> seats;
    for (const geom::Pt& c : rollers) seats.push_back(common::disc(c, ds / 2, SEAT_QUAD_SEGS));

    // Seats come off after the union because the pitch disc and the lenses both cover parts of
    // them.
    geos::Geometry region = geos::difference(geos::unary_union(std::move(body)), geos::unary_union(std::move(seats)));
    return {std::move(region), {PD, OD, ds}};
}

Sprocket make_sprocket(double teeth, std::string_view chain, double bore, double key_w, double key_d,
                       const std::string& layer) {
    check_bore_sizes(bore, key_w, key_d);
    SprocketRegion plate = sprocket_region(teeth, chain);
    // Only the region is moved out of `plate`; its record stays valid for the return.
    const geos::Geometry cut = hub_holes(std::move(plate.region), bore, key_w, key_d);
    return {geom::region_to_entities(cut, layer), plate.record};
}

}  // namespace zorncad::generators::parts
