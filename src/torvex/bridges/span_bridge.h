#pragma once
// The straight strip of uncut steel that ties one island back to the steel
// around it: axis-aligned, through the island from edge to edge, reaching the
// nearest steel on either side and running a given distance into it.
#include <optional>
#include <string_view>
#include <vector>

#include "base/pt.h"
#include "geos/geometry.h"
#include "geos/polygon_index.h"
#include "geos/strtree.h"
#include "torvex/intake/records.h"

namespace torvex::bridges {

struct SpanBridge {
    // The strip, clipped to the outline; where it would cross a hole of the
    // island, the two stubs that tie the island on either side of it.
    geos::Geometry poly;
    int anchors = 0;          // sides of the island (0 to 2) on which it reaches steel
    double added_area = 0.0;  // square inches of the strip outside the island
};

// What a new tie keeps off: the job's contours, and the ties already placed
// for other islands, which together with it must not cover a contour whole.
struct TieSpare {
    TieSpare(const std::vector<intake::Contour>* contours, double kerf);

    const std::vector<intake::Contour>* contours = nullptr;
    // The kerf runs half a kerf outside a steel contour and around a tie:
    // a steel contour is spared by the clearance and a whole kerf more.
    double kerf = 0.0;
    std::vector<geos::Geometry> placed{};  // earlier ties, each grown by the clearance used
    geos::StrTree boxes;                   // of the contours, so a tie reads only those about it

    // Adds a tie placed (its pieces grown by `clearance`).
    void place(const geos::GeomRef& tie, double clearance);
};

namespace detail {

// isl: the island; parent_union: the steel that stays (the parts, joined);
// outline: the job's outer outlines, filled. A column (orientation
// "vertical") or a row (any other word) w wide through the middle of the
// island's box, or through `center` (only its x for a column, its y for a
// row), from the nearest steel beyond the island's box on one side to that on
// the other, `overlap` into each; on a side without steel it stops at the
// island's edge. Of the strip's pieces inside the outline, the first that
// touches the island, less the holes it would cross (each grown by a quarter
// of w) so that no hole's slug is tied: the island's own, and those of the
// steel around it other than the opening the island stands in. Nothing when the outline or the parent
// steel is empty, the line misses either, or no piece touches the island.
// With `spare`, the tie is also kept off the job's contours (see
// _spare_contours), and an end in steel that the kerf of a part standing
// apart within the kerf of it eats through stops the clearance and a kerf
// short of that part, before its anchors are counted: it holds nothing, and
// a tie every anchor of which is eaten so is none (nothing).
std::optional<SpanBridge> _span_bridge(const geos::GeomRef& isl, const geos::PolygonIndex& parent_union,
                                       const geos::PolygonIndex& outline, double w, double overlap,
                                       std::string_view orientation, std::optional<base::Pt> center = std::nullopt,
                                       const TieSpare* spare = nullptr);

// A tie for `island` kept off the job's other contours: less every hole it
// crosses that does not hold the island (the slug would stay tied on, uncut)
// and every contour that the tie grown by `clearance`, with the ties already
// placed, covers whole (its outline would never be cut), each grown by
// `clearance`, and every part it does not run into that lies within the kerf
// of it away from the island (a part touching the steel the tie ends in),
// grown by `clearance` and the kerf; of what is left, the pieces that touch
// the island. Nothing
// when the island itself would be covered so (an island narrower than the
// tie cannot be held without losing its shape) or no piece is left.
std::optional<geos::Geometry> _spare_contours(const geos::GeomRef& tie, const geos::GeomRef& island,
                                              const TieSpare& spare, double clearance);

}  // namespace detail

}  // namespace torvex::bridges
