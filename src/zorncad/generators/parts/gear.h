#pragma once
// Involute spur gears sized by diametral pitch (teeth per inch of pitch
// diameter) and pressure angle, centred on the origin with tooth 0 on +X and
// the keyway on +Y. Inches; angles in degrees where a name says so.
#include <memory>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geom/entities/entity_record_fields.h"

namespace zorncad::generators::parts {

// Most teeth and flank steps a gear is built with; more is refused rather
// than exhausting memory (the part generator offers 6 to 400 teeth).
inline constexpr long long MAX_GEAR_TEETH = 10000;
inline constexpr int MAX_FLANK_STEPS = 1000;

// The gear's figures, inches.
struct GearRecord {
    double pitch_dia = 0.0;    // D = N / dp
    double outside_dia = 0.0;  // tip circle, D + 2 / dp
    double root_dia = 0.0;     // D - 2.5 / dp, never below 5 % of D
    // {"pitch_dia", "outside_dia", "root_dia"} in that order.
    geom::Record to_dict() const;
};

// One closed ring around the origin, counter-clockwise (the polar angle never
// decreases), without a repeated closing point.
struct GearOutline {
    std::vector<geom::Pt> outline;
    GearRecord record;
};

struct Gear {
    // Closed polylines: the toothed outline, then the bore with its keyway.
    std::vector<std::shared_ptr<geom::Poly>> entities;
    GearRecord record;
};

namespace detail {

// The involute function tan(a) - a, a in radians.
double _inv(double a);

}  // namespace detail

// The toothed outline of the gear with the whole part of `teeth` teeth. Each
// flank has steps + 1 points, closer together near the root; when the root
// circle lies inside the base circle a radial line joins them; each root arc
// is six chords; every tooth is half the circular pitch thick at the pitch
// circle. ValueError for a tooth count outside 1 to MAX_GEAR_TEETH, a
// diametral pitch that is not above 0, a pressure angle outside [0, 90), steps
// outside 1 to MAX_FLANK_STEPS, or values that are not finite.
GearOutline gear_outline(double teeth, double dp, double pa_deg = 20.0, int steps = 14);

// The gear of gear_outline at its default steps with the bore, keyway (key_d
// beyond the bore's edge) and no bolt circle of hub_holes cut out, as closed
// polylines on `layer` with arcs fitted. Holes reaching past the root circle
// leave whatever material remains (possibly nothing, with the record still given).
Gear make_gear(double teeth, double dp, double pa, double bore, double key_w, double key_d,
               const std::string& layer = "CUT");

namespace detail {

// A closed polyline through the ring pts with runs on a circle fitted as arcs
// at fit_tol, without going through a region.
std::shared_ptr<geom::Poly> _poly_from_pts(const std::vector<geom::Pt>& pts, const std::string& layer = "CUT",
                                           double fit_tol = 0.0006);

}  // namespace detail

}  // namespace zorncad::generators::parts
