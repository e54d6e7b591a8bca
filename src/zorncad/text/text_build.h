#pragma once
// Text to cut contours: a text parameter mapping (words, font, spacing,
// alignment, arc, weld, stencil) becomes the closed outline rings the torch
// cuts, in the text's local frame: inches, y up, the first line's baseline on
// y = 0, the insertion point at the origin.
//
// Parameters read (missing ones take these defaults): "text" "" (lines split
// at line feeds), "family" "Arial", "font_file" none, "style" "Regular",
// "height" 1.0 (cap height, at least 0.0001), "spacing" 0.0 and
// "word_spacing" 0.0 (fractions of the cap height), "line_spacing" 1.4
// (multiple of the cap height), "align" "left" ("center", "right"),
// "arc_radius" 0.0 (an arc above 1e-06), "arc_mode" "top" (else the
// underside), "weld" true, "stencil" false, "bridge_width" 0.125 (inches).
#include <cstddef>
#include <vector>

#include "base/pt.h"
#include "zorncad/text/text_params.h"

namespace zorncad::text {

using Rings = std::vector<std::vector<base::Pt>>;

// The outline rings of the text: each closed implicitly (first point not
// repeated), at least 3 points, coordinates rounded to 6 decimals, outer and
// hole boundaries to be combined even-odd; empty for a text without any glyph.
// Results of the 256 most recently used parameter sets are kept, keyed by the
// whole mapping whatever its key order; every call returns a fresh list.
// ValueError for a mapping holding a list or mapping value, or a length or
// spacing that is not a finite number; such a failure caches nothing.
// Any thread, while a QGuiApplication exists.
Rings build_text(const TextParams& params);

// Throws the ValueError that build_text would throw for `params` without
// opening a font: a list or mapping among the values, a size or spacing that
// is not a finite number, a text or a line longer than may be cut. Any thread.
void check_text_params(const TextParams& params);

// How many parameter sets build_text has built rather than taken from its cache.
std::size_t text_builds_done();

// Makes build_text the outline builder of every drawing text, and
// check_text_params the check of texts read from outside. Called once at
// start-up, before any text is drawn.
void install_text_builder();

}  // namespace zorncad::text
