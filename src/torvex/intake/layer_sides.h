#pragma once
// The cut sides a job file carries in its layers. The drawing writes every
// path on the layer of the side it cuts it on ("INSIDE", "OUTSIDE",
// "ONLINE"): its one answer, with the sides the user set on objects, by
// layers or on loose pieces, and those they frame. The engine takes that
// answer instead of finding the sides again.
#include <vector>

#include "torvex/intake/records.h"

namespace torvex::intake {

// Gives each contour on a side layer (zorncad::geom::side_of_layer) that
// side as its kerf_override ("outside", "inside" or "on-line") where it
// differs from the side its depth gives (the other side for a hole an
// outline crossing itself leaves: the layer names the side of the area the
// outline fills); contours on other layers (marking
// and drill lines keep their own) go by their depth. Call once the depths
// are known (build_hierarchy).
void take_layer_sides(std::vector<Contour>& contours);

}  // namespace torvex::intake
