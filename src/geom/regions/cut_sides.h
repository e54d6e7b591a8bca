#pragma once
// Cut-side classification: on which side of every path the torch cuts.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geom/entities/entity.h"

namespace zorncad::geom {

// (entity id, index of the path in the entity's paths()).
using SideKey = std::pair<std::string, int>;
// Side of every path: "outside", "inside", "online", or an entity's explicit
// cut side copied unchanged.
using SideMap = std::map<SideKey, std::string>;

// Paths on a marking layer (is_marking_layer, or an upper-cased name equal
// to one of mark_layers) or a drill layer, and open paths, are "online"
// unless their entity has a side of its own, which they take. Open paths
// that close a plain loop together (loose_loops: an outline of loose lines
// and arcs, a polyline ending where it began) are one contour. Closed paths
// are "outside" at even containment depth among the closed contours of ents
// and "inside" at odd depth. Contours whose entity is set to "outside" or
// "inside" count in the depth like any other: the outermost contours of such
// an entity keep the side set, and every contour inside one alternates from
// it (the holes of a plate set to outside are "inside"). A contour that
// cannot be made into an area is "outside". Paths on a layer the engine
// never cuts (is_uncut_layer: notes, markup, bridges) have no entry and take
// no part in the depth count.
SideMap classify_cuts(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers = {});

// How classify_cuts decides a path's side: the entity's explicit side, on
// the line, "outside" for a contour without an area, by the depth of a
// contour, or by the side set on a contour around it (Framed); Uncut: on a
// layer of markup or bridges, never cut, so no side at all.
enum class CutClass : std::uint8_t { Explicit, Online, NoArea, Outside, Inside, FramedOutside, FramedInside, Uncut };

// The classes of the paths of every entity, by position: ents[i]'s paths are
// classes[offsets[i], offsets[i + 1]). A null entity has none.
struct PathClasses {
    std::vector<std::uint32_t> offsets;
    std::vector<CutClass> classes;
};

// What classify_cuts tells, without a key per path.
PathClasses classify_paths(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers = {});

}  // namespace zorncad::geom
