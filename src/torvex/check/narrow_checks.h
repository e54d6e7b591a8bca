#pragma once
// Steel too narrow to survive the torch, and openings too narrow for it to
// cut, found by a morphological opening: shrink by half the limit width, grow
// back by as much, and whatever does not come back is narrower than the limit.
// Findings name the region and the contour around it; they are YELLOW, but
// RED for steel narrower than the kerf itself, which the torch burns away.
// The tip of a sharp corner, steel or opening, is narrow only at its point:
// the kerf rounds it off, so no check names it (_is_corner_tip).
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geom/regions/kerf_inset.h"
#include "geos/geometry.h"
#include "torvex/check/steel.h"
#include "torvex/intake/records.h"

namespace torvex::check {

// How the message of a hole narrower than the kerf ends: the torch cannot
// cut it at all.
inline constexpr std::string_view LOST_HOLE_OUTCOME = " - cannot be cut, will be lost.";
// How a message about steel the kerf takes ends.
inline constexpr std::string_view BURNT_AWAY = " - the kerf burns it away, it will be lost.";

// Whether the kerf burns a piece of steel away whole (the drawing asks the same).
using zorncad::geom::burnt_by_kerf;

// Whether the torch still runs round a hole: cut on its line or outside, it
// burns out even a hole narrower than the kerf; cut inside, it runs round one
// whose outline keeps a torch line half a kerf in, as the plan offsets it
// (islands standing in the hole may leave the space between narrower).
bool torch_runs_round(const intake::Contour& hole, double kerf);

// Whether the kerf burns an island away whole as the plan cuts it: `steel`
// (its outline, no holes) less `cut` (the holes in it the torch runs round)
// holds no point half a kerf from its edges. A hole too narrow to cut stays
// steel, so the island round it is cut whole, not burnt away as a frame.
bool island_burnt_away(const geos::GeomRef& steel, std::vector<geos::Geometry> cut, double kerf);

// The steel of an island as the plan cuts it, whose burning island_burnt_away
// asks about: `steel` less `cut`.
geos::Geometry island_cut_steel(const geos::GeomRef& steel, std::vector<geos::Geometry> cut);

// Whether a hole is left uncut with the islands joined to it closer than
// the kerf all round, worked out once for a hole however many of its narrow
// areas ask (a window of a hundred islands has as many): the threads of the
// part checks share it, and two asking at once both work out the same answer.
class JoinedHoles {
public:
    explicit JoinedHoles(std::size_t contours) : verdicts_(contours) {}
    bool joined(const intake::Contour& hole, const ContourTree& contours, double kerf);

private:
    std::vector<std::atomic<std::int8_t>> verdicts_;  // by contour id: 0 not yet asked, 1 no, 2 yes
};

namespace detail {

// One piece of steel (a part), named `label` in messages: "THIN_PART" when
// all of it is narrower than mw ("LOST_PART", RED, when all of it is
// narrower than the kerf), and then nothing else; otherwise one
// "WEAK_CONNECTION" per section hanging on the main body by steel narrower
// than mw, then one "LOST_WEB" (RED) per region of at least `floor` square
// inches narrower than the kerf, then one "THIN_WEB" per other thin region
// of at least `floor`. A kerf of 0 or less burns nothing away.
void _check_webs(const geos::GeomRef& piece, const std::string& label, double mw, double kerf, double floor,
                 const ContourTree& contours, std::vector<intake::Finding>& findings);

// The notches and slots cut into a part's outline from outside that are
// narrower than the kerf, where the torch running outside the outline cannot
// enter: one "NARROW_NOTCH" per region the outline closed by the kerf gains,
// of at least a quarter kerf squared (a concave corner gains less), worded as
// lost unless the outline is set to be cut on its line or inside, which takes
// the torch into them.
void _check_notches(const geos::GeomRef& part, const std::string& label, double kerf, const ContourTree& contours,
                    std::vector<intake::Finding>& findings);

// One area of open space inside a part (a hole less the islands in it):
// "NARROW_HOLE" when all of it is narrower than mh (worded as lost when it is
// narrower than the kerf and the torch never runs round its hole: cut inside,
// with no room for the torch line half a kerf in, or the hole bridged to
// islands standing in it, whose scrap that narrow stays joined), else one
// "NARROW_GAP" per narrow region of at least half mh squared. The findings
// carry the hole outline around the area. strips: the bridge strips, nothing
// without bridges. joined: the verdicts the other areas' checks share, if any.
void _check_void(const geos::GeomRef& void_area, const std::string& label, double mh, double kerf,
                 const ContourTree& contours, std::vector<intake::Finding>& findings,
                 const geos::Geometry* strips = nullptr, JoinedHoles* joined = nullptr);

}  // namespace detail

}  // namespace torvex::check
