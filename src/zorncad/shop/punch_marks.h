#pragma once
// Punch marks: a small cross at the centre of every round hole, where the
// shop drills or taps.
#include <optional>
#include <string>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::shop {

// Two Lines per round hole (round_hole) of ents, horizontal first, each cut
// "online" on `layer` and min(size, 0.8 * radius) long, so a cross stays
// inside its hole. Entities on drill layers are never marked; with max_dia
// given and not 0, holes wider than max_dia + 1e-9 are left out. Inches.
std::vector<geom::EntityPtr> punch_marks(const std::vector<geom::EntityPtr>& ents, double size = 0.125,
                                         std::optional<double> max_dia = std::nullopt,
                                         const std::string& layer = "MARK");

}  // namespace zorncad::shop
