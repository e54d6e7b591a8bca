#include "zorncad/generators/parts/hub_holes.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/errors.h"
#include "geom/regions/region_entities.h"
#include "geos/build.h"
#include "geos/ops.h"
#include "zorncad/generators/common/argument_checks.h"
#include "zorncad/generators/common/part_geometry.h"

namespace zorncad::generators::parts {

namespace {

// Segments per quarter circle of each feature.
constexpr int FLANGE_QUAD_SEGS = 256;
constexpr int BORE_QUAD_SEGS = 128;
constexpr int BOLT_QUAD_SEGS = 64;

}  // namespace

void check_bore_sizes(double bore, double key_w, double key_d) {
    common::finite(bore, "Bore diameter");
    common::finite(key_w, "Keyway width");
    common::finite(key_d, "Keyway depth");
}

geos::Geometry hub_holes(geos::Geometry region, double bore, double key_w, double key_d, long long bolt_n,
                         double bolt_bc, double bolt_d) {
    check_bore_sizes(bore, key_w, key_d);
    common::finite(bolt_bc, "Bolt circle diameter");
    common::finite(bolt_d, "Bolt hole diameter");
    if (bolt_n > MAX_BOLT_HOLES) {
        throw base::ValueError("Bolt hole count must be at most " + std::to_string(MAX_BOLT_HOLES) + ": " +
                               std::to_string(bolt_n) + ".");
    }

    std::vector<geos::Geometry> cuts;
    if (bore > 0) {
        cuts.push_back(common::disc({0, 0}, bore / 2, BORE_QUAD_SEGS));
        if (key_w > 0 && key_d > 0) cuts.push_back(geos::box(-key_w / 2, 0, key_w / 2, bore / 2 + key_d));
    }
    if (bolt_n > 0 && bolt_bc > 0 && bolt_d > 0) {
        for (long long k = 0; k < bolt_n; ++k) {
            const double a =
                std::numbers::pi / 2 + 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(bolt_n);
            cuts.push_back(
                common::disc({bolt_bc / 2 * std::cos(a), bolt_bc / 2 * std::sin(a)}, bolt_d / 2, BOLT_QUAD_SEGS));
        }
    }
    if (cuts.empty()) return region;
    return geos::difference(region, geos::unary_union(std::move(cuts)));
}

std::vector<std::shared_ptr<geom::Poly>> make_flange(double od, double id_, long long n, double bc, double hole,
                                                     const std::string& layer) {
    common::finite(od, "Outside diameter");
    const geos::Geometry region = hub_holes(common::disc({0, 0}, od / 2, FLANGE_QUAD_SEGS), id_, 0.0, 0.0, n, bc, hole);
    return geom::region_to_entities(region, layer);
}

}  // namespace zorncad::generators::parts
