/*
 * Breaks a text into its outline rings, or a polyline into its segments, collecting the pieces in
 * one list. The pieces do not pass through take_identity, so none of them takes over the id of e.
 */
#include "geom/edit/explode.h"

#include <variant>

#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"

namespace zorncad::geom {

EditResult explode_entity(const Entity& e) {
    std::vector<MutableEntityPtr> pieces;
    if (const Text* text = e.as<Text>()) {
        // A text that yields no rings returns an empty list, which EditResult defines as removal,
        // not as nothing.
        for (std::shared_ptr<Poly>& ring : text->explode()) pieces.push_back(std::move(ring));
        return pieces;
    }
    const Poly* poly = e.as<Poly>();
    // Without a segment there is nothing to explode into: keep the polyline.
    if (poly == nullptr || poly->pts.size() < 2) return std::nullopt;
    for (const Seg& s : poly->segs()) {
        if (const ArcSeg* arc = std::get_if<ArcSeg>(&s)) {
            pieces.push_back(Arc::from_seg(*arc, poly->layer));
        } else {
            const LineSeg& line = std::get<LineSeg>(s);
            pieces.push_back(std::make_shared<Line>(line.p0, line.p1, poly->layer));
        }
    }
    return pieces;
}

}  // namespace zorncad::geom
