#pragma once
// A hole whose islands the drawing joins to the steel round it: artwork that
// draws a shape twice, a hair apart, leaves the inner copy touching the outer
// one, or crossing it by no more than ends join (LOOSE_JOIN_TOL), which no
// drawing tells from touching. Where such islands stand closer than the kerf to
// the hole all round, the hole's own cut would run through them and theirs
// through the steel round the hole: the drawing's cut sides, the check and the
// cutting engine's plan leave the hole and its islands uncut alike, the scrap
// between joined to the steel. Islands the kerf burns away get no cut of their
// own: the hole's one pass cuts the slot round them and burns them with its
// scrap, spoiling no steel that is kept, so they are no reason to leave it.
#include <vector>

#include "geos/geometry.h"

namespace zorncad::geom {

// Whether one of `islands` touches or crosses the outline of `hole`: the
// first thing joined_closer_than_kerf asks, and a cheap one, so that a hole
// whose islands all stand clear of it is passed over before any island is
// measured.
bool touches_rim(const geos::GeomRef& hole, const std::vector<geos::Geometry>& islands);

// Whether one of `islands` (the steel outlines right inside `hole` that get a
// cut of their own, none the kerf burns away) touches the hole's outline, or
// crosses it by a hair, and no point of the hole less the islands lies half a
// kerf from both.
bool joined_closer_than_kerf(const geos::GeomRef& hole, const std::vector<geos::Geometry>& islands, double kerf);

}  // namespace zorncad::geom
