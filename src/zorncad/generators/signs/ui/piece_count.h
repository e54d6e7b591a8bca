#pragma once
// How many separate pieces of metal a set of cut contours makes.
#include <QString>
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::signs::ui {

// The polygons of the even-odd region of the closed contours; 0 without any.
int piece_count(const std::vector<geom::EntityPtr>& ents);

// "1 piece", else the count and " pieces".
QString pieces_text(int pieces);

}  // namespace zorncad::generators::signs::ui
