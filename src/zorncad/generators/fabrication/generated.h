#pragma once
// What a fabrication generator returns: new entities laid out from the origin
// and the figures its dialog reports about them.
#include <vector>

#include "geom/entities/entity_fwd.h"

namespace zorncad::generators::fabrication {

template <class Info>
struct Generated {
    std::vector<geom::EntityPtr> entities;
    Info info;
};

}  // namespace zorncad::generators::fabrication
