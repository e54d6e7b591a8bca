/*
 * Filters a list by is_closed, sharing the kept entities with the input; the pointers must not be
 * null, as they are called through unchecked.
 */
#include "zorncad/generators/common/closed_only.h"

#include <algorithm>
#include <iterator>

#include "geom/entities/entity.h"

namespace zorncad::generators::common {

std::vector<geom::EntityPtr> closed_only(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> closed;
    std::copy_if(ents.begin(), ents.end(), std::back_inserter(closed), [](const auto& e) { return e->is_closed(); });
    return closed;
}

}  // namespace zorncad::generators::common
