#include "zorncad/text/text_build.h"

#include "base/errors.h"
#include "geos/geos.h"
#include "geom/entities/entity_text.h"
#include "zorncad/text/outline_font.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorncad::text {
namespace {

const std::string LIBERATION = "/usr/share/fonts/truetype/liberation2/";
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/";

// The default test font: Liberation Sans reports the height of its H as its cap height.
TextParams params(TextParams extra = TextParams::object()) {
    TextParams p = {{"family", "Liberation Sans"}, {"style", "Regular"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    return p;
}

base::Box box_of(const Rings& rings) {
    base::Box b;
    for (const auto& ring : rings) {
        for (const base::Pt& p : ring) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
    }
    return b;
}

// Every point of `moved` is the matching point of `base` shifted by (dx, dy).
void expect_shifted(const Rings& moved, const Rings& base, double dx, double dy, double tol = 2e-6) {
    ASSERT_EQ(moved.size(), base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        ASSERT_EQ(moved[i].size(), base[i].size()) << "ring " << i;
        for (std::size_t k = 0; k < base[i].size(); ++k) {
            EXPECT_NEAR(moved[i][k].x, base[i][k].x + dx, tol);
            EXPECT_NEAR(moved[i][k].y, base[i][k].y + dy, tol);
        }
    }
}

OutlineFont test_font(double height = 1.0) { return *open_outline_font(params({{"height", height}})); }

TEST(BuildText, NothingVisibleGivesNoRings) {
    for (const char* text : {"", " ", "  \n \t\n", "\u00a0"}) {
        EXPECT_TRUE(build_text(params({{"text", text}})).empty()) << text;
    }
}

TEST(BuildText, CapHeightScalesTheLetters) {
    const base::Box h = box_of(build_text(params({{"text", "H"}})));
    EXPECT_NEAR(h.y0, 0.0, 1e-6);
    EXPECT_NEAR(h.y1, 1.0, 0.0005);

    const base::Box tall = box_of(build_text(params({{"text", "H"}, {"height", "2.5"}})));
    EXPECT_NEAR(tall.y1, 2.5, 0.0005);

    for (double height : {0.0, -3.0}) {
        const base::Box tiny = box_of(build_text(params({{"text", "H"}, {"height", height}})));
        EXPECT_NEAR(tiny.y1, 0.0001, 1e-6) << height;
    }
}

TEST(BuildText, ResultRingsAreClosedImplicitlyAndRounded) {
    const Rings rings = build_text(params({{"text", "Sg8"}, {"height", 1.37}}));
    ASSERT_FALSE(rings.empty());
    for (const auto& ring : rings) {
        ASSERT_GE(ring.size(), 3u);
        EXPECT_NE(ring.front(), ring.back());
        for (const base::Pt& p : ring) {
            EXPECT_EQ(p.x, std::round(p.x * 1e6) / 1e6);
            EXPECT_EQ(p.y, std::round(p.y * 1e6) / 1e6);
        }
    }
}

TEST(BuildText, LetterOHasAHoleRing) {
    EXPECT_EQ(build_text(params({{"text", "O"}})).size(), 2u);
    EXPECT_EQ(build_text(params({{"text", "I"}})).size(), 1u);
}

TEST(BuildText, LinesGoDownByTheLinePitch) {
    const Rings one = build_text(params({{"text", "H"}, {"height", 2.0}}));
    const Rings two = build_text(params({{"text", "H\nH"}, {"height", 2.0}, {"weld", false}}));
    ASSERT_EQ(two.size(), 2u);
    expect_shifted({two[1]}, one, 0.0, -2.8);

    const Rings gap = build_text(params({{"text", "H\n\nH"}, {"weld", false}}));
    ASSERT_EQ(gap.size(), 2u);
    expect_shifted({gap[1]}, build_text(params({{"text", "H"}})), 0.0, -2.8);
}

TEST(BuildText, EachLineIsAlignedByItsOwnWidth) {
    const OutlineFont font = test_font();
    const double w_ab = layout_line(font, "AB", 0.0, 0.0).width;
    const double w_abcd = layout_line(font, "ABCD", 0.0, 0.0).width;
    const TextParams base = params({{"text", "AB\nABCD"}, {"weld", false}});
    const Rings left = build_text(base);
    auto line_rings = [](const Rings& rings, std::size_t from, std::size_t to) {
        return Rings(rings.begin() + from, rings.begin() + to);
    };
    const std::size_t first_line = build_text(params({{"text", "AB"}, {"weld", false}})).size();

    for (const auto& [align, factor] : {std::pair{"center", -0.5}, std::pair{"right", -1.0}}) {
        TextParams p = base;
        p["align"] = align;
        const Rings aligned = build_text(p);
        expect_shifted(line_rings(aligned, 0, first_line), line_rings(left, 0, first_line), factor * w_ab, 0.0);
        expect_shifted(line_rings(aligned, first_line, aligned.size()), line_rings(left, first_line, left.size()),
                       factor * w_abcd, 0.0);
    }
    TextParams justify = base;
    justify["align"] = "justify";
    EXPECT_EQ(build_text(justify), left);
}

TEST(BuildText, SpacingFollowsTheFontLayout) {
    const OutlineFont font = test_font(2.0);
    // Letter spacing after every character but the last counts in the width.
    EXPECT_NEAR(layout_line(font, "AV", 0.2, 0.0).width - layout_line(font, "AV", 0.0, 0.0).width, 0.2, 1e-12);
    // A trailing space adds its advance as laid out in the pair, one letter
    // spacing and the word spacing.
    const double pair = font.metrics.horizontalAdvance("A ") * font.scale;
    const double single = font.metrics.horizontalAdvance("A") * font.scale;
    EXPECT_NEAR(layout_line(font, "A ", 0.1, 0.3).width - layout_line(font, "A", 0.1, 0.3).width,
                (pair - single) + 0.1 + 0.3, 1e-12);
}

TEST(BuildText, WordSpacingFollowsOnlyTheSpaceCharacter) {
    const Rings plain = build_text(params({{"text", "I I"}, {"weld", false}}));
    const Rings wide = build_text(params({{"text", "I I"}, {"weld", false}, {"word_spacing", 0.5}}));
    expect_shifted({wide[1]}, {plain[1]}, 0.5, 0.0);
    for (const char* text : {"I\tI", "I\u00a0I"}) {
        EXPECT_EQ(build_text(params({{"text", text}, {"word_spacing", 0.5}})), build_text(params({{"text", text}})))
            << text;
        EXPECT_EQ(build_text(params({{"text", text}, {"weld", false}})).size(), 2u);
    }
}

TEST(BuildText, LetterSpacingMovesEveryLaterLetter) {
    const Rings plain = build_text(params({{"text", "III"}, {"weld", false}}));
    const Rings spaced = build_text(params({{"text", "III"}, {"weld", false}, {"spacing", 0.25}, {"height", 2.0}}));
    const Rings plain2 = build_text(params({{"text", "III"}, {"weld", false}, {"height", 2.0}}));
    ASSERT_EQ(plain.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) expect_shifted({spaced[k]}, {plain2[k]}, k * 0.5, 0.0);
}

TEST(BuildText, TextOnAnArc) {
    const OutlineFont font = test_font();
    const Rings straight = build_text(params({{"text", "I"}}));
    const double adv = layout_line(font, "I", 0.0, 0.0).width;

    // The middle of the advance sits on the apex, the letter upright.
    expect_shifted(build_text(params({{"text", "I"}, {"arc_radius", 5.0}})), straight, -adv / 2, 5.0);
    for (const char* mode : {"bottom", "anything"}) {
        expect_shifted(build_text(params({{"text", "I"}, {"arc_radius", 5.0}, {"arc_mode", mode}})), straight, -adv / 2,
                       -5.0);
    }
    // Alignment plays no part on an arc.
    EXPECT_EQ(build_text(params({{"text", "II"}, {"arc_radius", 5.0}, {"align", "right"}})),
              build_text(params({{"text", "II"}, {"arc_radius", 5.0}})));

    EXPECT_EQ(build_text(params({{"text", "AB"}, {"arc_radius", 1e-06}})), build_text(params({{"text", "AB"}})));
    EXPECT_NE(build_text(params({{"text", "AB"}, {"arc_radius", 2e-06}})), build_text(params({{"text", "AB"}})));

    // Later lines follow smaller circles over the top, never below 0.001.
    const Rings lines =
        build_text(params({{"text", "I\nI\nI"}, {"arc_radius", 1.0}, {"height", 0.5}, {"weld", false}}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(box_of({lines[0]}).y0, 1.0, 1e-6);
    EXPECT_NEAR(box_of({lines[1]}).y0, 0.3, 1e-6);
    EXPECT_NEAR(box_of({lines[2]}).y0, 0.001, 1e-6);
}

TEST(BuildText, GlyphsRightOfTheApexTurnClockwiseOverTheTop) {
    const Rings rings = build_text(params({{"text", "IIIII"}, {"arc_radius", 3.0}, {"weld", false}}));
    ASSERT_EQ(rings.size(), 5u);
    const base::Box last = box_of({rings[4]});
    const base::Box first = box_of({rings[0]});
    EXPECT_GT(last.x0, 0.0);
    EXPECT_LT(first.x1, 0.0);
    EXPECT_LT(last.y0, 3.0);  // right of the apex the circle falls away
    // Mirror images about the apex, as far as the letter's side bearings agree.
    EXPECT_NEAR(first.y0, last.y0, 0.01);
    EXPECT_NEAR(first.x1, -last.x0, 0.01);
}

TEST(BuildText, StencilBridgesHoldTheIslands) {
    for (double height : {1.0, 10.0}) {
        const Rings o = build_text(params({{"text", "O"}, {"height", height}, {"stencil", true}}));
        // The strips cut the ring of the O in two: no hole is left.
        ASSERT_EQ(o.size(), 2u) << height;
        base::Box left = box_of({o[0]});
        base::Box right = box_of({o[1]});
        if (left.x0 > right.x0) std::swap(left, right);
        EXPECT_NEAR(right.x0 - left.x1, 0.125, 2e-6) << height;
    }
    const Rings wide = build_text(params({{"text", "O"}, {"stencil", true}, {"bridge_width", "0.25"}}));
    ASSERT_EQ(wide.size(), 2u);
    // Letters without islands are left as they are.
    EXPECT_EQ(build_text(params({{"text", "I"}, {"stencil", true}})), build_text(params({{"text", "I"}})));
    // Unwelded, each glyph is bridged on its own.
    EXPECT_EQ(build_text(params({{"text", "OO"}, {"stencil", true}, {"weld", false}})).size(), 4u);
}

// Pieces of sheet left when the rings are cut out of a plate around them:
// 1 when every island is held.
int sheet_pieces(const Rings& rings) {
    geos::Geometry cut;
    for (const auto& ring : rings) {
        geos::Geometry part = geos::polygon(ring);
        cut = cut.is_null() ? std::move(part) : geos::sym_difference(cut, part);
    }
    const base::Box b = cut.bounds();
    return geos::difference(geos::box(b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1), cut).num_parts();
}

TEST(BuildText, StencilHoldsACounterWithAPieceInside) {
    // The dotted or slashed zero of monospace fonts: the dot is cut away
    // inside the counter, and the counter around it is held to the plate.
    for (const std::string& font :
         {DEJAVU + "DejaVuSansMono.ttf", DEJAVU + "DejaVuSansMono-Bold.ttf", LIBERATION + "LiberationMono-Regular.ttf",
          LIBERATION + "LiberationMono-Bold.ttf"}) {
        for (bool weld : {true, false}) {
            const TextParams zero = {{"font_file", font}, {"text", "0"}, {"weld", weld}};
            ASSERT_EQ(sheet_pieces(build_text(zero)), 2) << font;  // the counter falls out unbridged
            TextParams stencil = zero;
            stencil["stencil"] = true;
            const Rings rings = build_text(stencil);
            EXPECT_EQ(sheet_pieces(rings), 1) << font << " weld " << weld;
            EXPECT_EQ(rings.size(), 3u) << font;  // the stroke in two halves, and the dot
        }
    }
    // A bullseye: a ring in the counter of a ring, both counters held.
    const TextParams bullseye = {{"font_file", DEJAVU + "DejaVuSans.ttf"}, {"text", "\u25ce"}, {"stencil", true}};
    EXPECT_EQ(sheet_pieces(build_text(bullseye)), 1);
}

TEST(BuildText, WeldUnitesOverlappingLetters) {
    const TextParams overlapping = params({{"text", "OO"}, {"spacing", -0.3}});
    EXPECT_EQ(build_text(overlapping).size(), 3u);  // one outline, two counters
    TextParams apart = overlapping;
    apart["weld"] = false;
    EXPECT_EQ(build_text(apart).size(), 4u);  // both letters whole
}

TEST(BuildText, CharactersTheFontLacksAreSkipped) {
    // No empty box for the missing ideograph; the letters around it are drawn.
    EXPECT_TRUE(build_text(params({{"text", "\u4e2d"}})).empty());
    EXPECT_EQ(build_text(params({{"text", "I\u4e2dI"}, {"weld", false}})).size(), 2u);
    EXPECT_TRUE(build_text(params({{"text", "\x01"}})).empty());
    // A character outside the basic plane is one code point, drawn whole.
    TextParams dejavu = {{"family", "DejaVu Sans"}, {"text", "\U0001F600"}};
    EXPECT_FALSE(build_text(dejavu).empty());
}

TEST(BuildText, DefaultFamilyGivesBoldLettersWhenAsked) {
    const TextParams regular = {{"text", "I"}, {"family", "Arial"}, {"style", "Regular"}};
    TextParams bold = regular;
    bold["style"] = "Bold";
    const base::Box r = box_of(build_text(regular));
    const base::Box b = box_of(build_text(bold));
    EXPECT_GT(b.x1 - b.x0, 1.3 * (r.x1 - r.x0));
    // The empty family and style read as "Arial" and "Regular".
    EXPECT_EQ(build_text({{"text", "I"}, {"family", ""}, {"style", ""}}), build_text(regular));
}

TEST(BuildText, FontFileReplacesTheFamilyOnlyWhenItLoads) {
    const TextParams serif = {{"text", "Ra"}, {"family", "DejaVu Serif"}};
    TextParams by_file = {{"text", "Ra"}, {"family", "Liberation Sans"}, {"font_file", DEJAVU + "DejaVuSerif.ttf"}};
    EXPECT_EQ(build_text(by_file), build_text(serif));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath("junk.ttf");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font");
    }
    const TextParams family_only = params({{"text", "Ra"}});
    for (const std::string& path :
         {junk.toStdString(), std::string("/dev/zero"), std::string("/etc/passwd"), std::string("/no/such/font.ttf")}) {
        TextParams p = family_only;
        p["font_file"] = path;
        EXPECT_EQ(build_text(p), build_text(family_only)) << path;
    }
}

TEST(BuildText, EqualParametersAreBuiltOnce) {
    TextParams first = {{"text", "cache me"}, {"height", 0.731}, {"family", "Liberation Sans"}};
    TextParams reordered = {{"family", "Liberation Sans"}, {"height", 0.731}, {"text", "cache me"}};
    Rings a = build_text(first);
    const std::size_t builds = text_builds_done();
    const Rings b = build_text(reordered);
    EXPECT_EQ(text_builds_done(), builds);
    EXPECT_EQ(a, b);
    // A fresh list every time: changing one leaves the cache alone.
    a.clear();
    EXPECT_EQ(build_text(first), b);
    // An unread key still makes its own entry.
    first["note"] = "x";
    build_text(first);
    EXPECT_EQ(text_builds_done(), builds + 1);
}

TEST(BuildText, LeastRecentlyUsedSetsAreRebuilt) {
    const TextParams kept = params({{"text", "k"}, {"height", 0.123}});
    build_text(kept);
    for (int i = 0; i < 255; ++i) build_text(params({{"text", "f"}, {"height", 0.5 + i * 0.001}}));
    const std::size_t builds = text_builds_done();
    build_text(kept);  // still one of the last 256
    EXPECT_EQ(text_builds_done(), builds);
    build_text(params({{"text", "f"}, {"height", 0.25}}));  // drops the oldest "f"
    build_text(params({{"text", "f"}, {"height", 0.5}}));
    EXPECT_EQ(text_builds_done(), builds + 2);
}

// Dialogs fit their lettering on workers while the window paints its own
// texts: builds on several threads at once give what the window's thread
// builds, and the cache they share stays whole.
TEST(BuildText, WorkersBuildTheLettersTheWindowsThreadBuilds) {
    const std::vector<TextParams> texts = {
        params({{"text", "FIRST PLACE"}, {"height", 0.61}}),
        params({{"text", "Ribs 2026"}, {"height", 0.62}, {"style", "Bold"}}),
        params({{"text", "O8"}, {"height", 0.63}, {"stencil", true}}),
        params({{"text", "arc"}, {"height", 0.64}, {"arc_radius", 3.0}}),
    };
    std::vector<std::vector<Rings>> on_workers(texts.size());
    {
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < texts.size(); ++w)
            workers.emplace_back([&, w] {
                // Each worker builds every text, starting with its own, then takes
                // them again and again: misses, hits and their reordering of the
                // cache cross between the threads.
                for (std::size_t k = 0; k < texts.size(); ++k)
                    on_workers[w].push_back(build_text(texts[(w + k) % texts.size()]));
                for (int again = 0; again < 500; ++again) build_text(texts[(w + again) % texts.size()]);
            });
        for (std::thread& worker : workers) worker.join();
    }
    for (std::size_t k = 0; k < texts.size(); ++k) {
        TextParams fresh = texts[k];
        fresh["note"] = "built here";  // its own entry: really built on this thread
        const Rings here = build_text(fresh);
        ASSERT_FALSE(here.empty()) << texts[k].dump();
        EXPECT_EQ(build_text(texts[k]), here) << texts[k].dump();
        for (std::size_t w = 0; w < texts.size(); ++w)
            EXPECT_EQ(on_workers[w][(k + texts.size() - w) % texts.size()], here) << texts[k].dump() << " worker " << w;
    }
}

TEST(BuildText, BadParametersFailAndCacheNothing) {
    const std::size_t builds = text_builds_done();
    struct Case {
        const char* name;
        TextParams params;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"height not a number", params({{"text", "A"}, {"height", "tall"}})},
        {"spacing null", params({{"text", "A"}, {"spacing", nullptr}})},
        {"infinite line spacing", params({{"text", "A"}, {"line_spacing", inf}})},
        {"bridge width with stencil", params({{"text", "A"}, {"stencil", true}, {"bridge_width", "x"}})},
        {"list value", params({{"text", "A"}, {"extra", {1, 2}}})},
        {"mapping value", params({{"text", "A"}, {"extra", {{"a", 1}}}})},
        {"not a mapping", TextParams::array()},
        {"text too long", params({{"text", std::string(MAX_TEXT_CHARACTERS + 1, '\n')}})},
        {"line too long", params({{"text", std::string(MAX_LINE_CHARACTERS + 1, 'x')}})},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(build_text(c.params), base::ValueError) << c.name;
        EXPECT_THROW(build_text(c.params), base::ValueError) << c.name << " (again)";
    }
    EXPECT_EQ(text_builds_done(), builds);
    // The limits count characters, not UTF-16 units.
    std::string longest;
    for (qsizetype i = 0; i < MAX_LINE_CHARACTERS; ++i) longest += "\U0001F600";
    EXPECT_NO_THROW(build_text({{"family", "DejaVu Sans"}, {"text", longest}}));
    EXPECT_NO_THROW(build_text(params({{"text", std::string(MAX_TEXT_CHARACTERS, '\n')}})));
    // Without stencil the bridge width is not read.
    EXPECT_NO_THROW(build_text(params({{"text", "A"}, {"bridge_width", "x"}})));
}

TEST(BuildText, NonTextValuesAreDrawnInTheirTextForm) {
    EXPECT_EQ(build_text(params({{"text", 10}})), build_text(params({{"text", "10"}})));
    EXPECT_EQ(build_text(params({{"text", 2.5}})), build_text(params({{"text", "2.5"}})));
    EXPECT_EQ(build_text(params({{"text", true}})), build_text(params({{"text", "True"}})));
}

TEST(BuildText, DrawingTextsUseTheBuilder) {
    install_text_builder();
    geom::Text text(geom::Record{{"text", "OK"}});
    EXPECT_EQ(*text.local_rings(), build_text(*text.params));
    EXPECT_FALSE(text.local_rings()->empty());
}

}  // namespace
}  // namespace zorncad::text
