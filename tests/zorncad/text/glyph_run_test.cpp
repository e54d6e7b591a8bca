/*
 * Tests the layout of one line of text into glyphs, each with an x position, an advance and a
 * region. Expected widths come from `measured`, which asks the same font's metrics directly, and
 * the tests add letter spacing by hand. Together they fix the rule that spacing is a multiple of
 * the height and counts after each character but the last.
 */
#include "zorncad/text/glyph_run.h"

#include "zorncad/text/outline_font.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zorncad::text {
namespace {

// Keys in `extra` are copied last, so they override the default family and style.
TextParams params(TextParams extra = TextParams::object()) {
    TextParams p = {{"family", "Liberation Sans"}, {"style", "Regular"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    return p;
}

// Covers advances only, without letter spacing, scaled from font units to the given height.
double measured(const char* text, double height = 1.0) {
    const OutlineFont font = *open_outline_font(params({{"height", height}}));
    return font.metrics.horizontalAdvance(QString::fromUtf8(text)) * font.scale;
}

TEST(GlyphRun, EmptyTextGivesNoGlyphsAndNoWidth) {
    const GlyphRun run = glyph_run(params({{"height", 2.0}}));
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.width, 0.0);
    EXPECT_EQ(run.height, 2.0);
}

TEST(GlyphRun, LineFeedsReadAsSpaces) {
    const GlyphRun run = glyph_run(params({{"text", "A\nB"}, {"spacing", 0.1}}));
    ASSERT_EQ(run.glyphs.size(), 2u);
    EXPECT_EQ(run.glyphs[0].x, 0.0);
    // The space gets no glyph but still moves B: A and the space each add one spacing, hence 2 *
    // 0.1. The width has the same two, as nothing follows B.
    EXPECT_NEAR(run.glyphs[1].x, measured("A ") + 2 * 0.1, 1e-12);
    EXPECT_NEAR(run.width, measured("A B") + 2 * 0.1, 1e-12);
}

TEST(GlyphRun, SpacesOnlyGiveWidthButNoGlyphs) {
    const GlyphRun run = glyph_run(params({{"text", "   "}, {"spacing", 0.5}}));
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_NEAR(run.width, measured("   ") + 2 * 0.5, 1e-12);
}

TEST(GlyphRun, SingleCharacterSitsAtItsOrigin) {
    const GlyphRun run = glyph_run(params({{"text", "H"}, {"height", 0.5}}));
    ASSERT_EQ(run.glyphs.size(), 1u);
    EXPECT_EQ(run.glyphs[0].x, 0.0);
    EXPECT_NEAR(run.glyphs[0].advance, measured("H", 0.5), 1e-12);
    EXPECT_NEAR(run.width, measured("H", 0.5), 1e-12);
    const base::Box box = run.glyphs[0].region.bounds();
    // The region's y is measured from the baseline: an H stands on 0 and reaches the height, here
    // 0.5.
    EXPECT_NEAR(box.y0, 0.0, 1e-9);
    EXPECT_NEAR(box.y1, 0.5, 0.0005);
    EXPECT_GT(box.x0, 0.0);  // the left side bearing stays in the region
}

TEST(GlyphRun, LetterSpacingMovesEachCharacterFurther) {
    const GlyphRun plain = glyph_run(params({{"text", "WAVE"}, {"height", 2.0}}));
    const GlyphRun spaced = glyph_run(params({{"text", "WAVE"}, {"height", 2.0}, {"spacing", 0.1}}));
    ASSERT_EQ(spaced.glyphs.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // Spacing 0.1 at height 2 is 0.2 per character, so the last letter, k = 3, moves by 0.6.
        // The width grows by the same 0.6.
        EXPECT_NEAR(spaced.glyphs[k].x - plain.glyphs[k].x, k * 0.1 * 2.0, 1e-12);
        EXPECT_EQ(spaced.glyphs[k].advance, plain.glyphs[k].advance);
    }
    EXPECT_NEAR(spaced.width - plain.width, 3 * 0.1 * 2.0, 1e-12);
}

TEST(GlyphRun, ReadsOnlyItsOwnKeys) {
    const GlyphRun plain = glyph_run(params({{"text", "Ab c"}}));
    const GlyphRun other = glyph_run(params({{"text", "Ab c"},
                                             {"word_spacing", 2.0},
                                             {"line_spacing", 3.0},
                                             {"align", "right"},
                                             {"arc_radius", 4.0},
                                             {"weld", false},
                                             {"stencil", true},
                                             {"bridge_width", 0.5}}));
    // The comparisons below are exact on purpose: these keys belong to the full text layout and
    // must not enter the calculation at all.
    ASSERT_EQ(other.glyphs.size(), plain.glyphs.size());
    EXPECT_EQ(other.width, plain.width);
    for (std::size_t k = 0; k < plain.glyphs.size(); ++k) {
        EXPECT_EQ(other.glyphs[k].x, plain.glyphs[k].x);
        EXPECT_EQ(other.glyphs[k].region.area(), plain.glyphs[k].region.area());
    }
}

TEST(GlyphRun, FallbacksForHeightFamilyAndStyle) {
    // Zero and negative heights are raised to 0.0001 rather than failing.
    EXPECT_EQ(glyph_run(params({{"text", "A"}, {"height", 0.0}})).height, 0.0001);
    EXPECT_EQ(glyph_run(params({{"text", "A"}, {"height", -1}})).height, 0.0001);
    const GlyphRun empty_names = glyph_run({{"text", "Ra"}, {"family", ""}, {"style", ""}});
    const GlyphRun defaults = glyph_run({{"text", "Ra"}, {"family", "Arial"}, {"style", "Regular"}});
    EXPECT_EQ(empty_names.width, defaults.width);
}

}  // namespace
}  // namespace zorncad::text
