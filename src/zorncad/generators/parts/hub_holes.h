#pragma once
// Mounting features of the round parts (gear, sprocket, flange), all centred
// on the origin: a bore, a keyway up the +Y axis and a circle of bolt holes
// starting on +Y. Inches.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"

namespace zorncad::generators::parts {

// Most bolt holes one call cuts; more is refused rather than exhausting memory.
inline constexpr long long MAX_BOLT_HOLES = 3600;

// region minus the features, overlapping features making one hole:
// - the bore, a 512-sided disc of diameter `bore`, when bore > 0;
// - with it, when key_w > 0 and key_d > 0, the keyway: the box from
//   (-key_w/2, 0) to (key_w/2, bore/2 + key_d), so its floor lies key_d
//   beyond the bore's edge (no keyway without a bore);
// - when bolt_n, bolt_bc and bolt_d are all above 0, bolt_n 256-sided holes of
//   diameter bolt_d on the circle of diameter bolt_bc, the first on +Y and the
//   others counter-clockwise at equal angles.
// With nothing to cut, `region` itself comes back. ValueError for a size that
// is not finite or more than MAX_BOLT_HOLES bolt holes.
geos::Geometry hub_holes(geos::Geometry region, double bore, double key_w = 0.0, double key_d = 0.0,
                         long long bolt_n = 0, double bolt_bc = 0.0, double bolt_d = 0.0);

// ValueError unless bore, key_w and key_d are finite numbers; the gear and
// sprocket check them before building anything.
void check_bore_sizes(double bore, double key_w, double key_d);

// A flat flange: the 1024-sided disc of diameter od with a centre hole of
// diameter id_ and n bolt holes of diameter `hole` on the circle of diameter
// bc, cut by hub_holes; one closed polyline per ring (arcs fitted), on
// `layer`. Empty when the holes consume the disc.
std::vector<std::shared_ptr<geom::Poly>> make_flange(double od, double id_, long long n, double bc, double hole,
                                                     const std::string& layer = "CUT");

}  // namespace zorncad::generators::parts
