#pragma once
// Where the torch stays off at the bridges, and which of them the cut of an
// outer outline keeps off: a strip holds only the part it lies in. Inches.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "geos/strtree.h"
#include "torvex/intake/records.h"

namespace torvex::toolpaths {

// The strips grown by half a kerf, so that each kerf stops at a strip's edge
// and the steel left is the width set. Kept inside the area the job's outer
// outlines are cut round (grown by half a kerf where cut outside), so that
// their own cuts run along its edge and pass, while a cut that runs past
// such an outline through steel touching it still stops half a kerf off the
// strip.
geos::Geometry bridge_footprint(const geos::GeomRef& strips, double kerf,
                                const std::vector<intake::Contour>& contours);

// The footprint of a strip that ends on its part's edge reaches half a kerf
// past it: where another part stands apart from it closer than the kerf, the
// torch line of that part's outline runs there, its kerf eating this part's
// edge all along (as the notes say of parts closer than the kerf), and broken
// there it would only pierce again in or beside this steel. So the cut of an
// outer outline keeps off the strips of parts standing apart from it only
// where their footprints meet its own strips'. The strips are indexed once by
// their boxes, each with the outer outlines it lies in, so that an outline
// asks only about the strips near it.
class OwnFootprints {
public:
    // strips: the plan's bridge strips joined; they and the contours must
    // outlive this.
    OwnFootprints(const geos::GeomRef& strips, const std::vector<intake::Contour>& contours, double kerf);

    // For the cut of c round its torch ring (whose box is ring_box): nothing
    // when c is no outer outline or no other part's strip comes within half a
    // kerf of the ring's box, the whole footprint serving; else the footprint,
    // and its core, of c's own strips and those lying in outer outlines drawn
    // touching it (steel drawn touching is one piece), both empty when it has
    // none.
    std::optional<std::pair<geos::Geometry, geos::Geometry>> of(const intake::Contour& c,
                                                                const base::Box& ring_box) const;

private:
    // Whether the strip lies in c's steel or in an outer outline touching c.
    bool holds(std::size_t strip, const intake::Contour& c) const;

    const std::vector<intake::Contour>& contours_;
    double kerf_;
    std::vector<geos::GeomRef> strips_;
    geos::StrTree tree_;                              // of the strips' boxes
    std::vector<std::vector<std::size_t>> outlines_;  // by strip: the outer outlines it lies in
};

}  // namespace torvex::toolpaths
