// Fonts whose reported metrics leave no usable cap height. The fixtures are
// made by tests/fixtures/fonts/make_metric_fonts.py.
#include "zorncad/text/glyph_run.h"
#include "zorncad/text/outline_font.h"
#include "zorncad/text/text_build.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zorncad::text {
namespace {

// The fixture folder is joined at compile time; only the file name is added here.
std::string fixture(const char* name) { return std::string(MENDREL_FIXTURES "/fonts/") + name; }

TEST(FontMetrics, NegativeCapHeightFallsBackToTheAscentNotAMirror) {
    const TextParams p = {{"text", "A"}, {"font_file", fixture("negative_cap.ttf")}, {"height", 1.0}};
    const std::optional<OutlineFont> font = open_outline_font(p);
    // Fatal, as the metrics are read through this value next.
    ASSERT_TRUE(font);
    ASSERT_LT(font->metrics.capHeight(), 0.0);  // what the fixture is for
    // 0.7 of the 800-unit ascent stands in: the 700-unit square is 1.25 tall.
    const base::Box built = [&] {
        // Only the vertical extent is gathered, since the fallback is checked by height.
        base::Box b;
        for (const auto& ring : build_text(p)) {
            for (const base::Pt& pt : ring) {
                b.y0 = std::min(b.y0, pt.y);
                b.y1 = std::max(b.y1, pt.y);
            }
        }
        return b;
    }();
    // The square stands on the baseline. With the negative cap height used as it is, the letter
    // would be flipped to below it. The height follows from 0.7 x 800 = 560 units for a height of
    // 1.0, so 700 / 560 = 1.25.
    EXPECT_NEAR(built.y0, 0.0, 1e-6);
    EXPECT_NEAR(built.y1, 1.25, 1e-3);

    // The glyph run must come to the same size as the built outlines, as both start from the same
    // parameters.
    const GlyphRun run = glyph_run(p);
    ASSERT_EQ(run.glyphs.size(), 1u);
    const base::Box region = run.glyphs[0].region.bounds();
    EXPECT_NEAR(region.y0, 0.0, 1e-9);
    EXPECT_NEAR(region.y1, 1.25, 1e-3);
    EXPECT_GT(run.glyphs[0].advance, 0.0);
    EXPECT_GT(run.width, 0.0);
}

TEST(FontMetrics, NoCapHeightNorAscentGivesNothing) {
    const TextParams p = {{"text", "A A"}, {"font_file", fixture("no_metrics.ttf")}, {"height", 2.0}};
    // The font is refused outright, so no scale is ever worked out from a height of zero.
    EXPECT_FALSE(open_outline_font(p));
    EXPECT_TRUE(build_text(p).empty());
    const GlyphRun run = glyph_run(p);
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.width, 0.0);
    // The run is empty and has no width, yet still reports the height that was asked for.
    EXPECT_EQ(run.height, 2.0);
}

}  // namespace
}  // namespace zorncad::text
