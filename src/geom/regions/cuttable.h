#pragma once
// Art made fit to cut at the size it is used. A motif drawn for a 12 inch
// sign holds details (a smoke puff, the notch of a letter, a stripe's thin
// end) that shrink below what the torch can make when the same motif stands
// 2 inches tall on an award; these functions make such details cuttable
// (openings too narrow or too small to cut closed, metal between cut-outs
// kept a web wide) instead of leaving them for the cut check to find, and
// leave everything else as it is. Regions are GEOS polygons or multipolygons in
// inches.
#include "geom/regions/thin_areas.h"
#include "geos/geometry.h"

namespace zorncad::geom {

// The narrowest opening the torch cuts as a slot rather than as one line (inches).
inline constexpr double NARROW_SLOT_MIN = 0.06;

struct CutLimits {
    double web = THIN_WEB_MIN;      // thinner metal burns away (thin_spots)
    double hole = CLEAN_HOLE_MIN;   // a hole or piece smaller than this both ways cuts as a blob
    double slot = NARROW_SLOT_MIN;  // a void nowhere wider than this closes up
};

// The polygons of the region that are wider than `width` somewhere, each
// without its holes that are nowhere wider than `width`.
geos::Geometry without_slivers(const geos::GeomRef& region, double width = NARROW_SLOT_MIN);

// The polygons of the region whose box reaches `size` one way or the other,
// each without its holes whose box is under `size` both ways.
geos::Geometry without_small(const geos::GeomRef& region, double size = CLEAN_HOLE_MIN);

// The region as metal cut out of the sheet: its holes nowhere wider than
// limits.slot filled and its pieces nowhere wider dropped (without_slivers),
// then pieces and holes under limits.hole both ways dropped (without_small).
// Thin webs stay: thickening the metal of a motif changes its look, and the
// cut check names them.
geos::Geometry cuttable_metal(const geos::GeomRef& metal, const CutLimits& limits = {});

// The region as what is cut out of a plate around it, made to pass a cut
// check at `limits`: its pieces nowhere wider than limits.slot left as metal
// and its pieces and islands under limits.hole both ways given back to the
// plate (without_slivers, without_small); then, up to four times, the metal
// between and inside its parts is opened at limits.web: a short thin spot
// between two cut-outs (a neck: two letters too close) is widened to 1.02
// times the web at its narrowest, a sharp tip of metal or a piece thin all
// over is cut away round; the cut-out is opened at limits.hole: a stroke
// narrower than that between wider parts, or a piece narrow all over, is
// widened to 1.02 times the hole, a sharp tip or thin end of it filled round.
// What those passes leave that is still too fine stays.
geos::Geometry cuttable_cutout(const geos::GeomRef& cutout, const CutLimits& limits = {});

}  // namespace zorncad::geom
