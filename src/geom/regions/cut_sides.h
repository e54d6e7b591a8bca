#pragma once
// Cut-side classification: on which side of every path the torch cuts.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"

namespace zorncad::geom {

// Inches: how far the chords of a curve stray from it wherever the drawing
// decides what it cuts (sides, depths, specks) and in the job files the
// engine reads, so that both measure one polygon.
inline constexpr double CUT_CHORD_TOL = 0.001;

// (entity id, index of the path in the entity's paths()).
using SideKey = std::pair<std::string, int>;
// Side of every path: "outside", "inside", "online", or an entity's explicit
// cut side copied unchanged.
using SideMap = std::map<SideKey, std::string>;

// Paths on a marking layer (is_marking_layer, or an upper-cased name equal
// to one of mark_layers) or a drill layer, and open paths, are "online"
// unless their entity has a side of its own, which they take. Open paths
// that close a plain loop together (loose_loops: an outline of loose lines
// and arcs, a polyline ending where it began) are one contour, with the side
// its pieces are given (on their entities or by side layers, side_of_layer;
// where they disagree, the side of most of its length, and a note). Copies
// of a contour (contour_copies: a repeated paste, a block inserted twice, a
// copy nudged a little) take its side and no part in the depth count.
// Closed paths are "outside" at even containment depth among the closed
// contours of ents and "inside" at odd depth. A contour given a side (set on
// its entity, or carried by its layer's name or its pieces) keeps it, and
// counts in the depth like any other: the outermost contours of such an
// entity keep the side given, every contour inside one set to "outside" or
// "inside" alternates from it (the holes of a plate set to outside are
// "inside"), and those inside one on the line go by their depth (the holes of
// a plate on the line are "inside" too). Paths on a layer the engine never
// cuts (is_uncut_layer: notes, markup, bridges) and specks (a closed contour,
// or loop of loose pieces, holding less than least_cut_area, whatever side it
// is given: the engine leaves them out and names them), like outlines that
// cross themselves more than TANGLED_CROSSINGS times, have no entry and take
// no part in the depth count. With a kerf above 0 (inches), a contour cut
// inside that leaves the torch no line half a kerf in (narrower_than_kerf:
// a hole, slot or window narrower than the kerf) is not cut either, and has
// no entry; it still counts in the depth. So has a part or island the kerf burns
// away whole beside other steel (burnt_beside_steel_pieces), which the engine
// leaves uncut. A kerf of 0: every such contour is cut.
SideMap classify_cuts(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers = {},
                      double kerf = 0.0);

// How classify_cuts decides a path's side: the entity's explicit side, on
// the line, by the depth of a contour, by the side set on a contour around
// it (Framed), or by the side a contour's layer or loose pieces carry
// (Carried). No side at all, not cut, for Uncut: on a layer of markup or
// bridges; for TooSmall: a speck, too small to cut; for Tangled: a closed
// outline that crosses itself too often to cut (odd_pieces gives nothing);
// for TooNarrow: a contour cut inside that is narrower than the kerf; and for
// BurntAway: a part or island the kerf burns away whole beside other steel.
enum class CutClass : std::uint8_t {
    Explicit,
    Online,
    TooSmall,
    Outside,
    Inside,
    FramedOutside,
    FramedInside,
    Uncut,
    CarriedOutside,
    CarriedInside,
    CarriedOnline,
    Tangled,
    TooNarrow,
    BurntAway
};

// Whether the class leaves its path out of the cut: it has no side.
bool is_left_out(CutClass c);

// The side a path of the class is cut on, as classify_cuts gives it:
// "outside", "inside", "online", or for Explicit the entity's own cut side.
// Not for a class that is left out.
std::string_view cut_side(CutClass c, std::string_view entity_cut);

// Open paths that close a loop together: one contour, whose class is that of
// its first member. A member is a path by its place in PathClasses::classes.
struct JoinedLoop {
    struct Member {
        std::uint32_t slot;
        bool reversed;  // travelled from its end to its start
    };
    std::vector<Member> members;
};

// The classes of the paths of every entity, by position: ents[i]'s paths are
// classes[offsets[i], offsets[i + 1]). A null entity has none.
struct PathClasses {
    std::vector<std::uint32_t> offsets;
    std::vector<CutClass> classes;
    std::vector<JoinedLoop> loops;  // in the order of their first members
    // Contours left out as copies of another, sorted: closed paths and loops'
    // first members.
    std::vector<std::uint32_t> copies;
    std::vector<std::string> notes;  // for the user: loops whose pieces disagree on their side

    // The entity and path index of a slot.
    std::pair<std::size_t, std::size_t> path_of(std::uint32_t slot) const;
};

// The outline of a loop, its pieces of ents flattened at tol and joined in
// travel order, closed back to its first point.
std::vector<Pt> loop_outline(const std::vector<EntityPtr>& ents, const PathClasses& classes, const JoinedLoop& loop,
                             double tol);

// What classify_cuts tells, without a key per path.
PathClasses classify_paths(const std::vector<EntityPtr>& ents, const std::set<std::string>& mark_layers = {},
                           double kerf = 0.0);

// The side map of `classes` (classify_paths of ents), as classify_cuts gives it.
SideMap side_map(const std::vector<EntityPtr>& ents, const PathClasses& classes);

// The paths of ents that `classes` (classify_paths of ents) leave out of
// the cut (is_left_out), by key.
std::set<SideKey> left_out_paths(const std::vector<EntityPtr>& ents, const PathClasses& classes);

}  // namespace zorncad::geom
