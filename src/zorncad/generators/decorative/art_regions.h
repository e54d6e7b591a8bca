#pragma once
// Letters and art as regions: a text's solid outline, and a region scaled
// without distortion to fit a box about a centre.
#include <optional>
#include <string>

#include "geos/geometry.h"

namespace zorncad::generators::decorative {

namespace detail {

// The even-odd region of `text` (several lines allowed) set centred with welded
// letters, capitals `height` inches tall, the first baseline on y = 0, in the
// text's own frame, `spacing` (a share of the height) added between letters.
// Nothing for a text of white space only, or one whose outlines enclose no
// area. Errors of the text builder pass through.
std::optional<geos::Geometry> _text_reg(const std::string& text, const std::string& family, const std::string& style,
                                        double height = 1.0, double spacing = 0.0);

// g scaled about the origin by one factor, as large as fits a box_w by box_h
// box (a side of no extent taken as 1e-9), then moved so the centre of its box
// lies on (cx, cy). An empty region comes back empty.
geos::Geometry _fit_reg(const geos::GeomRef& g, double box_w, double box_h, double cx, double cy);

}  // namespace detail

}  // namespace zorncad::generators::decorative
