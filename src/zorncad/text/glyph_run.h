#pragma once
// One straight line of glyphs for laying text along a drawn path: each
// character's region at its own origin, where it starts along the line and
// its advance. Reads "text" (line feeds read as spaces), "family",
// "font_file", "style", "height" and "spacing" of a text parameter mapping,
// with the text builder's defaults; nothing is cached.
#include <vector>

#include "geos/geometry.h"
#include "zorncad/text/text_params.h"

namespace zorncad::text {

struct RunGlyph {
    // Filled area in inches: baseline on y = 0, the start of the character's
    // advance at x = 0 (side bearings kept).
    geos::Geometry region;
    double x;        // inches from the start of the run, letter spacing included
    double advance;  // the character's own advance, letter spacing not included
};

struct GlyphRun {
    std::vector<RunGlyph> glyphs;  // text order; white space and empty glyphs give none
    double width;                  // length of the whole run; 0.0 for an empty text
    double height;                 // the cap height used
};

// ValueError for a "height" or "spacing" that is not a finite number. A font
// without cap height or ascent gives no glyphs and no width.
GlyphRun glyph_run(const TextParams& params);

}  // namespace zorncad::text
