#pragma once
// The built-in clipart motifs. Each draws its motif anew on every call, in
// free motif units with y up, about the origin, unscaled and not cleaned: the
// lookup (clipart_table.h) cleans it, mirrors it and scales it to a height.
// Openings are holes of the region; a motif may fall into separate pieces.
#include "geos/geometry.h"

namespace zorncad::generators::common::clipart {

// Simple outlines: one polygon each, no holes.
geos::Geometry art_star();       // five points, outer radius 1, inner 0.42, one point up
geos::Geometry art_heart();      // the classic heart curve, 240 samples, 32 by ~29 units
geos::Geometry art_cross();      // Latin cross
geos::Geometry art_tree();       // three stacked tiers on a trunk
geos::Geometry art_mountains();  // two peaks on a base strip, the higher on the left

// Animals; the fish, pig and chicken face -x, the others are symmetric.
geos::Geometry art_paw();      // five separate pieces
geos::Geometry art_fish();     // eye hole
geos::Geometry art_pig();      // eye, two nostrils and the curl of the tail
geos::Geometry art_cow();      // cow head from the front: eyes and nostrils
geos::Geometry art_chicken();  // eye and a wing slot
geos::Geometry art_deer();     // deer head with antlers: eyes and nose

// Barbecue and outdoor.
geos::Geometry art_smoker();    // offset smoker with three separate smoke puffs
geos::Geometry art_grill();     // kettle grill; the side legs stand free
geos::Geometry art_utensils();  // crossed fork and spatula
geos::Geometry art_flame();     // three tongues with an inner flame cut out
geos::Geometry art_cactus();    // saguaro with a slot down the trunk
geos::Geometry art_train();     // steam locomotive from the side, facing -x

// Emblems.
geos::Geometry art_sun();        // disc with twelve rays
geos::Geometry art_flag();       // pole and waving striped cloth: four pieces
geos::Geometry art_anchor();     // two pieces: eye, shank and stock; arms and flukes
geos::Geometry art_horseshoe();  // open ring with six nail holes

}  // namespace zorncad::generators::common::clipart
