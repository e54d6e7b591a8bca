#pragma once
// The scrap of a bridged window. A bridge strip across the void a hole
// leaves (between its edge and the islands standing in it) splits that
// scrap into pieces; each piece is cut free as one closed ring with the kerf
// on the scrap side, so that every piece drops while the strips, and the
// islands they tie, stay whole. An island standing in such a window gets no
// cut of its own: the rings of the pieces around it cut its outline.
// Inches, y up.
#include <optional>
#include <string>
#include <vector>

#include "geos/geometry.h"
#include "geos/prepared.h"
#include "torvex/intake/records.h"
#include "torvex/leads/lead_context.h"
#include "torvex/leads/overrides.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

// One torch ring round a piece of scrap.
struct ScrapRing {
    // Closed (its last point is its first), scrap on the left of travel:
    // counter-clockwise round the piece, clockwise round steel standing in
    // it that no strip ties. Starts where the offset left it.
    Points outline;
    // Where the cut may start: middles of its sides, farthest from the strips
    // first, spread along it. Never empty.
    std::vector<Pt> starts;
    // The piece as the torch centre may cover it (the scrap less half a kerf
    // along all steel and strips): the ring is its boundary, and the ring's
    // leads stay inside it.
    geos::Geometry room;
    // All the torch centre may cover around the piece, half a kerf off steel
    // and strips with round corners: more than `room` where a mitre stands.
    // Leads that fit nowhere in `room` are looked for here.
    geos::Geometry clear_room;
    bool around_steel = false;  // an inner ring: steel stands inside it
};

// The scrap of one bridged window as the torch cuts it.
struct WindowScrap {
    std::vector<ScrapRing> rings;
    // Scrap no ring clears, where a window and its islands (or two islands)
    // stand closer than the kerf, or round a crumb of room under half a kerf
    // across that no pierce fits in: left joining the steel either side.
    std::vector<geos::Geometry> too_narrow;
};

// The rings that cut the scrap of `window` (a contour bounding a void) free:
// the torch's area of the window less that of each of `islands` (the steel
// contours right inside it that are cut), each on its own kerf side with its
// mitred corners held off the other islands, less
// `footprint` (where the torch centre keeps off the strips: the strips grown
// by half a kerf, kept inside the outer outlines). Nothing when no strip
// reaches into the window, or the torch has no room in a window without
// islands, so the window is cut as any other; no rings when the footprint
// covers it all, or the islands stand closer than the kerf to the window all
// round (all of the scrap then too narrow). A piece of room under half a
// kerf across each way gets no ring: wherever it pierced, the crater would
// eat the wall. Scrap a hair wider than the kerf,
// whose sliver of room the chords of flattened curves pinch apart, is one
// piece, cut in one pass. strips: the strips as drawn, which each ring's
// starts are ranked by.
std::optional<WindowScrap> scrap_rings(const intake::Contour& window,
                                       const std::vector<const intake::Contour*>& islands, double half,
                                       const geos::GeomRef& footprint, const geos::PreparedGeometry& strips);

// The scrap of a window cut inside whose islands join it to the steel round
// it with no strip (`islands`, as check::joined_islands gives them): no rings,
// and all of the scrap too narrow, as for a bridged window.
WindowScrap joined_scrap(const intake::Contour& window, const std::vector<const intake::Contour*>& islands,
                         double half);

// The plan's line naming the scrap of bridged windows no ring clears, every
// piece by size and centre; nothing when there is none. kerf: inches.
std::optional<std::string> too_narrow_warning(const std::vector<const WindowScrap*>& windows, double kerf);

// The lengths, kind and angle (degrees) of the leads a cut is given.
struct LeadSpec {
    double in = 0.0;
    // Of the lead-in: "arc" or "straight", or "center" for a pierce at the
    // middle of the piece's widest part where that is clear.
    std::string type = "arc";
    double out = 0.0;  // the lead-out is always straight
    double angle = 0.0;
};

// `spec` as a per-cut override of the window sets it: "none" gives no
// leads, "arc" and "center" their kind, any other word but "auto" straight
// leads; its lengths and angle where they read as numbers.
LeadSpec overridden(LeadSpec spec, const leads::Override& ov);

namespace detail {

// Starts the cut of one scrap ring and leads it: path.segments becomes the
// ring started at the first of its starts where a lead-in of `spec` fits
// (shortened to the lengths tried, an arc given up for a straight lead where
// need be), else at the ring's point nearest the middle of the piece's widest
// part with a pierce there ("center"; tried first for a spec of that kind),
// else at its first start with no lead-in; the lead-out likewise. Where no
// lead-in fits in the piece, the same are looked for in its clear room.
// Every lead passes the clearance tests of hole leads with the piece as the
// hole's scrap (window: the contour the ring cuts for). spec.in of 0 or less:
// no lead-in, the cut starting at the first start.
void _start_and_lead(CutPath& path, const ScrapRing& scrap, const intake::Contour& window, const LeadSpec& spec,
                     const leads::Context& ctx);
}  // namespace detail

}  // namespace torvex::toolpaths
