#pragma once
// Lines of text, each with its own relative size, fitted as large as they
// can be: into a box (one line under the other, each centred across, the
// stack centred top to bottom), or into a region of any shape (the box fit
// of its bounds, then moved onto the region's middle and shrunk until every
// letter lies inside). What is fitted is the capital height: descenders and
// accents reach past the box.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geom/core/segments.h"
#include "geom/entities/entity_fwd.h"
#include "geos/geometry.h"
#include "geom/regions/regions.h"

namespace zorncad::generators::common {

// One line as typed, top line first in a list; the weight sets its capital
// height relative to the other lines (weight 2 is twice as tall as weight 1).
struct TextLine {
    std::string text;
    double weight = 1.0;
};
using TextLines = std::vector<TextLine>;
using Texts = std::vector<std::shared_ptr<geom::Text>>;

// The gap below a line, a share of its height, unless a caller asks for another.
inline constexpr double DEFAULT_LINE_GAP = 0.18;

// Fitted texts with the weld of their outlines as placed (nothing when no
// text has an outline), so callers need not outline and weld them again.
struct Lettering {
    Texts texts;
    std::optional<geom::Region> outline;
};

// One Text per line that is not blank (its text kept untrimmed), on "CUT",
// centred ("align" "center", "weld" true) on x = box_w / 2 with its baseline
// where the stack puts it. The common scale is the largest that keeps every
// line's ink within box_w and the stack of capital heights, with `gap` times
// a line's height below every line but the last, within box_h; max_h (none
// or 0: no limit) caps the tallest line; `spacing` is the letter spacing of
// every line, a share of its capital height. Empty when every line is blank.
// ValueError for a weight below 0 or not a number, or weights that are all 0.
Texts fit_text_lines(const TextLines& lines, const std::string& family, const std::string& style, double box_w,
                     double box_h, double gap = DEFAULT_LINE_GAP, std::optional<double> max_h = std::nullopt,
                     double spacing = 0.0);

namespace detail {

// The lines fitted into `region` (a polygon or multipolygon with area): the
// box fit of its bounds, kept as it is when every letter lies inside the
// region grown by 1e-6; otherwise moved so the centre of its box lies on
// inside_point(region) and shrunk by 5 % until it fits, at most 60 times.
// Empty for an empty region or blank lines.
Lettering _fit_in(const TextLines& lines, const geos::GeomRef& region, const std::string& family,
                  const std::string& style);

}  // namespace detail

// The texts as one block shrunk into `area`: as long as their welded outline
// does not lie inside `area` grown by 1e-6, the block is scaled by 0.95 about
// the centre of its box and that centre put on `anchor`; at most max_shrinks
// times, the last without a further test. Texts that already fit come back
// unmoved.
Lettering shrink_into(Texts texts, const geos::GeomRef& area, geom::Pt anchor, int max_shrinks = 60);

// A point inside the area to centre things on: its centroid when the area
// contains it, else a point on its surface. Nothing for an empty area.
std::optional<geom::Pt> inside_point(const geos::GeomRef& area);

// Each text placed further by M.
Texts transformed_texts(const Texts& texts, const geom::Affine& M);

}  // namespace zorncad::generators::common
