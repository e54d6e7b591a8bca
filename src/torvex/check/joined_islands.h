#pragma once
// The islands that join a hole to the steel round it, one answer for the
// check and the plan: a hole whose islands stand closer than the kerf to it
// all round, touching or crossing it by a hair, is left uncut with them
// (zorncad::geom::joined_closer_than_kerf).
#include <functional>
#include <optional>
#include <vector>

#include "torvex/intake/records.h"

namespace torvex::check {

// Of `islands` (the steel contours right inside `hole`, each with its
// polygon), those with a cut of their own, when they join the hole to the
// steel round it closer than the kerf all round; nothing when they do not.
// `burnt` says whether the kerf burns an island away (the hole's one pass
// burns it with the scrap); it is asked only once an island touches the hole.
std::optional<std::vector<const intake::Contour*>> joined_islands(
    const intake::Contour& hole, const std::vector<const intake::Contour*>& islands,
    const std::function<bool(const intake::Contour&)>& burnt, double kerf);

}  // namespace torvex::check
