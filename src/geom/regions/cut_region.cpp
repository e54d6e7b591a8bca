#include "geom/regions/cut_region.h"

#include <algorithm>

#include "geom/core/paths.h"
#include "geom/entities/entity_text.h"
#include "geom/entities/marking_layers.h"
#include "geom/regions/cut_sides.h"
#include "geom/regions/even_odd.h"
#include "geom/regions/kerf_inset.h"
#include "geom/regions/loose_loops.h"
#include "geom/regions/ring_measures.h"

namespace zorncad::geom {
namespace {

bool in(const std::vector<std::uint32_t>& sorted, std::uint32_t slot) {
    return std::binary_search(sorted.begin(), sorted.end(), slot);
}

// The pieces of loops after the first: cut in one run with it.
std::vector<std::uint32_t> following_pieces(const PathClasses& classes) {
    std::vector<std::uint32_t> slots;
    for (const JoinedLoop& loop : classes.loops)
        for (std::size_t k = 1; k < loop.members.size(); ++k) slots.push_back(loop.members[k].slot);
    std::sort(slots.begin(), slots.end());
    return slots;
}

// How many closed cuts the engine makes round a closed outline whose area is
// `part`: one, or one round each piece and each hole of an outline that
// crosses itself (odd_pieces).
long long closed_cuts(const std::vector<Pt>& ring, const geos::Geometry& part) {
    if (part.type() == geos::GeomType::Polygon && part.num_holes() == 0) return 1;
    long long cuts = 0;
    for (const geos::Geometry& piece : odd_pieces(ring, LOOSE_JOIN_TOL).value_or(std::vector<geos::Geometry>{}))
        cuts += 1 + piece.num_holes();
    return cuts;
}

// What the torch line of a contour cut on `side` passes by along the drawing:
// the notches narrower than the kerf of one cut outside (notch_skipped_length).
// Only a plain polygon is offset; a convex outline has no notch.
double skipped_length(const geos::Geometry& part, std::string_view side, double kerf) {
    if (!(kerf > 0.0) || side != "outside" || part.type() != geos::GeomType::Polygon || part.num_holes() != 0)
        return 0.0;
    return ring_is_convex(part.exterior().coords()) ? 0.0 : notch_skipped_length(part, kerf);
}

}  // namespace

CutMeasures cut_measures(const std::vector<EntityPtr>& ents, double kerf, double tol) {
    std::vector<EntityPtr> cut;
    for (const EntityPtr& e : ents)
        if (e && !is_drill_layer(e->layer)) cut.push_back(e);
    const PathClasses classes = classify_paths(cut, {}, kerf);
    const std::vector<std::uint32_t> followers = following_pieces(classes);
    CutMeasures out;
    std::vector<geos::Geometry> parts;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const Entity& e = *cut[i];
        const bool bounds_steel = !is_marking_layer(e.layer);
        const std::vector<Path> paths = e.paths();
        for (std::uint32_t k = 0; k < paths.size(); ++k) {
            const std::uint32_t slot = classes.offsets[i] + k;
            const CutClass c = classes.classes[slot];
            if (is_left_out(c) || in(classes.copies, slot) || paths[k].segs.empty()) continue;
            out.cut_length += segs_len(paths[k].segs);
            if (!paths[k].closed || !bounds_steel || e.type() == Text::TYPE) {
                out.pierces += in(followers, slot) ? 0 : 1;
                continue;
            }
            const std::vector<Pt> ring = flatten_segs(paths[k].segs, tol);
            std::optional<geos::Geometry> part = ring_polygon(ring);
            out.pierces += part ? closed_cuts(ring, *part) : 1;
            if (!part) continue;
            out.cut_length += skipped_length(*part, cut_side(c, e.cut), kerf);
            parts.push_back(std::move(*part));
        }
        // A text's glyph rings overlap as its font draws them: its even-odd region is its steel.
        if (const Text* text = e.as<Text>(); text && bounds_steel && !is_uncut_layer(e.layer))
            if (std::optional<geos::Geometry> part = text_region(*text)) parts.push_back(std::move(*part));
    }
    for (const JoinedLoop& loop : classes.loops) {
        const std::uint32_t lead = loop.members.front().slot;
        if (in(classes.copies, lead) || is_left_out(classes.classes[lead])) continue;
        if (std::optional<geos::Geometry> part = ring_polygon(loop_outline(cut, classes, loop, tol))) {
            const std::string_view side = cut_side(classes.classes[lead], cut[classes.path_of(lead).first]->cut);
            out.cut_length += skipped_length(*part, side, kerf);
            parts.push_back(std::move(*part));
        }
    }
    if (!parts.empty()) out.region = polys_only(even_odd(std::move(parts)));
    return out;
}

}  // namespace zorncad::geom
