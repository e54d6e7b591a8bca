#pragma once
// A grip: an editing handle of an entity, a point and the key that names it
// to apply_grip.
#include <string>

#include "geom/core/points.h"

namespace zorncad::annotate {

struct Grip {
    geom::Pt pt;      // where the handle is drawn and picked (inches)
    std::string key;  // "p0", "c", "q", "v3", "m0", "move", "d0", ...
    friend bool operator==(const Grip&, const Grip&) = default;
};

}  // namespace zorncad::annotate
