/*
 * Copies id, cut and lead between entities; layer and geometry stay the replacement's own.
 */
#include "geom/edit/curve_edit.h"

#include "geom/entities/entity.h"

namespace zorncad::geom {

void take_identity(Entity& replacement, const Entity& original) {
    replacement.id = original.id;
    replacement.cut = original.cut;
    replacement.lead = original.lead;
}

}  // namespace zorncad::geom
