/*
 * Combines the font, the line layout and the region builder into one run, skipping characters that
 * have no area while their advances still count in the positions and width.
 */
#include "zorncad/text/glyph_run.h"

#include "zorncad/text/glyph_region.h"
#include "zorncad/text/outline_font.h"

#include <algorithm>

namespace zorncad::text {

GlyphRun glyph_run(const TextParams& params) {
    const std::optional<OutlineFont> font = open_outline_font(params);
    const double spacing_factor = param_real(params, "spacing", 0.0);
    if (!font) {
        return {{}, 0.0, std::max(MIN_CAP_HEIGHT, param_real(params, "height", 1.0))};
    }
    QString line = text_of(params);
    line.replace(QChar('\n'), QChar(' '));

    // Spacing is a fraction of cap height: 0.1 at height 2 adds 0.2 inches per character.
    const LineLayout layout = layout_line(*font, line, spacing_factor * font->height, 0.0);
    GlyphRun run{{}, layout.width, font->height};
    for (const Placement& pl : layout.placements) {
        if (is_white_space(pl.code_point)) continue;
        std::optional<geos::Geometry> region = glyph_region(glyph_rings(*font, pl.code_point, pl.ch));
        if (region) run.glyphs.push_back({std::move(*region), pl.x, pl.adv});
    }
    return run;
}

}  // namespace zorncad::text
