#include "zorncad/catalog/design_resize.h"

#include <algorithm>
#include <memory>

#include "geom/core/affine.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_circle.h"

namespace zorncad::catalog {

namespace {

geom::EntityPtr carried(geom::MutableEntityPtr made, const geom::Entity& source) {
    made->cut = source.cut;
    made->lead = source.lead;
    return made;
}

geom::MutableEntityPtr resized(const geom::Entity& e, const geom::Affine& M) {
    if (!geom::is_sized_hole(e)) return e.transformed(M);
    const auto* hole = e.as<geom::Circle>();
    return std::make_shared<geom::Circle>(M.apply(hole->c), hole->r, hole->layer);
}

}  // namespace

std::vector<geom::EntityPtr> design_copies(const std::vector<geom::EntityPtr>& ents) {
    std::vector<geom::EntityPtr> copies;
    copies.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) copies.push_back(carried(e->copy(), *e));
    return copies;
}

std::vector<geom::EntityPtr> resized_design(const std::vector<geom::EntityPtr>& ents, double s, geom::Pt about) {
    const geom::Affine M = geom::Affine::scale(s, s, about);
    std::vector<geom::EntityPtr> copies;
    copies.reserve(ents.size());
    for (const geom::EntityPtr& e : ents) copies.push_back(carried(resized(*e, M), *e));
    return copies;
}

std::size_t sized_hole_count(const std::vector<geom::EntityPtr>& ents) {
    return static_cast<std::size_t>(
        std::count_if(ents.begin(), ents.end(), [](const geom::EntityPtr& e) { return geom::is_sized_hole(*e); }));
}

}  // namespace zorncad::catalog
