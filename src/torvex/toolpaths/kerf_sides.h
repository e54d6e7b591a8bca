#pragma once
// On which side of its drawn line each closed contour is cut, and the line
// the torch centre follows: half a kerf into the scrap (outward for steel
// outlines, inward for holes), or on the line itself. A side the drawing
// gave the contour (its kerf_override) wins over the containment depth.
#include <string>
#include <utility>
#include <vector>

#include "geos/geometry.h"
#include "torvex/intake/records.h"
#include "torvex/toolpaths/cut_path.h"

namespace torvex::toolpaths {

namespace detail {

// (role, side) by depth: 0 OUTSIDE/outside, 1 INSIDE/inside, further even
// depths ISLAND/outside, further odd ones HOLE_IN_ISLAND/inside.
std::pair<std::string, std::string> _role_for(const intake::Contour& contour);
// The same with the contour's kerf_override ("outside" -> OUTSIDE, "inside"
// -> INSIDE, "on-line" -> ON_LINE; blanks and letter case ignored; the side
// the depth gives, or any other text, leaves the depth's pair).
std::pair<std::string, std::string> _resolve_side(const intake::Contour& contour);

// One closed line the torch follows for a contour. An outward offset that
// closes a gap narrower than the kerf (a split ring, a C-shaped island, the
// counter of a small letter) leaves rings inside it: each bounds scrap the
// torch must still cut out, as a hole inside this contour's steel.
struct Centerline {
    geos::Geometry ring;
    bool pocket = false;  // an inner ring of the offset: scrap inside, cut as a hole
};

// The area the torch centre runs round on the contour's side: its polygon
// grown by half a kerf ("outside"), shrunk by it ("inside") or itself
// ("on-line", or a zero kerf); side empty or unknown: by depth. Mitred
// corners (limit 2.0); empty when shrinking leaves nothing. A mitred corner
// of a grown polygon stands up to a kerf off the drawn corner, so its kerf
// reaches a kerf and a half: where that would eat into `others` (other
// steel near the contour; null for none), the corner is trimmed to keep
// half a kerf and `held_apart` inches more off it, and is never cut back
// inside the rounded offset.
geos::Geometry _kerf_region(const intake::Contour& contour, double half, const std::string& side = "",
                            const geos::GeomRef& others = {}, double held_apart = 0.0);

// The area _kerf_region gives the torch centre, with round corners and its
// edge `grown` inches farther out (a negative `grown`: in).
geos::Geometry _rounded_region(const intake::Contour& contour, double half, const std::string& side, double grown);

// The centrelines of the contour half a kerf to its side (side empty or
// unknown: by depth); the drawn ring itself for "on-line" or a zero kerf.
// Mitred corners (limit 2.0), trimmed off `others` as _kerf_region does;
// empty when the offset vanishes, several when it falls apart. Pockets
// come first, as holes are cut before the steel around them.
std::vector<Centerline> _offset_centerline(const intake::Contour& contour, double half, const std::string& side = "",
                                           const geos::GeomRef& others = {});

// The rings the torch runs round an area for its centre: its holes as
// pockets first, then its outer rings. A hole the buffer collapsed onto a
// line touching another hole or the region's edge (a spike off a pocket's
// tip, a point where the offset pinches itself) is no pocket.
std::vector<Centerline> _region_centerlines(const geos::GeomRef& region);

// How far from a grown contour other steel may lie and still be reached by
// the kerf of a mitred corner, as a multiple of half the kerf.
inline constexpr double MITRE_KERF_REACH = 3.0;

// The point lists of the lines in g, in member order; other kinds skipped.
std::vector<Points> _coords(const geos::GeomRef& g);
}  // namespace detail

}  // namespace torvex::toolpaths
