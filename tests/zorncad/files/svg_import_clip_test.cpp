// Clip paths: only what the file lets show comes in, closed shapes as the
// outlines of their visible area, open lines as their visible runs; a clip that
// cannot be applied is named and leaves its shapes whole.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zorncad/files/svg_import.h"
#include "svg_test_files.h"

namespace zorncad::files {
namespace {

using testing::area;

// Reduces an import to figures that depend neither on the order of the contours nor on how many
// runs an open line was cut into.
struct Got {
    std::vector<double> areas;  // of the closed contours, square inches, smallest first
    double open_length = 0.0;   // of the open ones, inches
};

// Sorting lets a case list its expected areas in ascending order, whatever order the importer
// emits. Open lengths are summed, so a case can check how much of a line shows but not in how many
// pieces.
Got summed(const SvgImport& import) {
    Got got;
    for (const auto& poly : import.contours) {
        if (poly->closed) got.areas.push_back(area(*poly));
        else got.open_length += poly->length();
    }
    std::sort(got.areas.begin(), got.areas.end());
    return got;
}

// 96 user units are an inch; a disc of radius 48 has area pi / 4.
constexpr double QUARTER_PI = M_PI / 4;

// Each body is written out, imported and reduced by summed(). The areas, the open length and the
// list of clips that were not applied must then all agree, so a case also fails on what it did not
// expect.
TEST(SvgImportClip, ShapesAndGroupsComeInAsTheirClipsShowThem) {
    // Covers x from 0 to 48 over the full height, which is half of the one-inch square at the
    // origin. Cases that need it prepend it and refer to it as #left.
    const std::string left_half = R"(<clipPath id="left"><rect width="48" height="96"/></clipPath>)";
    struct Case {
        const char* name;
        std::string body;
        std::vector<double> areas;
        double open_length;
        // The key is the clip-path reference followed by the reason in brackets; an empty map
        // means that no clip was left unapplied.
        std::map<std::string, std::size_t> unclipped;
    };
    // Areas are in square inches, so 64 square units are 64 / 9216. For the moved clip, x runs
    // from 24 to 48 in the group's units; scale(2) makes that 48 to 96, and the 96-unit square
    // keeps 48 x 96, or 0.5. The oval stretches to its box of 192 x 96, giving radii of 1 and 0.5
    // inch and an area of pi / 2. A ring counts as two outlines, 0.25 for the hole and 1.0 for the
    // rim, not as their difference of 0.75.
    const std::vector<Case> cases = {
        {"a disc cut to its left half",
         left_half + R"x(<circle cx="48" cy="48" r="48" clip-path="url(#left)"/>)x",
         {QUARTER_PI / 2},
         0.0,
         {}},
        {"a line cut to the clip",
         left_half + R"x(<line x1="0" y1="10" x2="192" y2="10" clip-path="url(#left)"/>)x",
         {},
         0.5,
         {}},
        {"a shape wholly inside keeps its outline",
         left_half + R"x(<rect x="4" y="4" width="8" height="8" clip-path="url(#left)"/>)x",
         {64.0 / 9216},
         0.0,
         {}},
        {"nested groups clip twice",
         left_half + R"x(<clipPath id="top"><rect width="96" height="48"/></clipPath>)x"
                     R"x(<g clip-path="url(#left)"><g clip-path="url(#top)"><rect width="96" height="96"/></g></g>)x",
         {0.25},
         0.0,
         {}},
        {"transforms on the clip path and on the clipped group",
         R"x(<clipPath id="moved" transform="translate(24 0)"><rect width="24" height="96"/></clipPath>)x"
         R"x(<g transform="scale(2)" clip-path="url(#moved)"><rect width="48" height="48"/></g>)x",
         {0.5},
         0.0,
         {}},
        {"units of the bounding box",
         R"x(<clipPath id="oval" clipPathUnits="objectBoundingBox"><circle cx=".5" cy=".5" r=".5"/></clipPath>)x"
         R"x(<rect x="96" y="0" width="192" height="96" clip-path="url(#oval)"/>)x",
         {M_PI / 2},
         0.0,
         {}},
        {"even-odd clip rule leaves a ring",
         R"x(<clipPath id="ring"><path clip-rule="evenodd" d="M0 0h96v96h-96z M24 24h48v48h-48z"/></clipPath>)x"
         R"x(<rect width="96" height="96" clip-path="url(#ring)"/>)x",
         {0.25, 1.0},
         0.0,
         {}},
        {"nonzero clip rule fills rings drawn the same way round",
         R"x(<clipPath id="full"><path d="M0 0h96v96h-96z M24 24h48v48h-48z"/></clipPath>)x"
         R"x(<rect width="96" height="96" clip-path="url(#full)"/>)x",
         {1.0},
         0.0,
         {}},
        {"nonzero clip rule: a ring drawn the other way round makes a hole",
         R"x(<clipPath id="holed"><path d="M0 0h96v96h-96z M24 24v48h48v-48z"/></clipPath>)x"
         R"x(<rect width="96" height="96" clip-path="url(#holed)"/>)x",
         {0.25, 1.0},
         0.0,
         {}},
        {"a clip of the clip path itself",
         left_half + R"x(<clipPath id="corner" clip-path="url(#left)"><rect width="96" height="48"/></clipPath>)x"
                     R"x(<rect width="96" height="96" clip-path="url(#corner)"/>)x",
         {0.25},
         0.0,
         {}},
        {"a use clipped, and a use inside a clip path",
         R"x(<defs><rect id="sq" width="48" height="48"/></defs><clipPath id="by-use"><use href="#sq" x="24"/></clipPath>)x"
         R"x(<use href="#sq" transform="scale(2)" clip-path="url(#by-use)"/>)x",
         {0.5},
         0.0,
         {}},
        {"the clip path in the style and in a style sheet rule",
         left_half +
             R"x(<style>.clipped { clip-path: url(#left) }</style>)x"
             R"x(<rect width="96" height="96" style="clip-path:url(#left)"/><rect class="clipped" width="96" height="96"/>)x",
         {0.5, 0.5},
         0.0,
         {}},
        {"an empty clip path shows nothing",
         R"x(<clipPath id="none"/><rect width="96" height="96" clip-path="url(#none)"/>)x",
         {},
         0.0,
         {}},
        {"a clip that is missing leaves the shape whole",
         R"x(<rect width="96" height="96" clip-path="url(#nope)"/>)x",
         {1.0},
         0.0,
         {{"#nope (missing)", 1}}},
        {"text in a clip path cannot be applied",
         R"x(<clipPath id="words"><text x="0" y="20">CUT</text></clipPath><g clip-path="url(#words)"><rect width="96" height="96"/></g>)x",
         {1.0},
         0.0,
         {{"#words (holds text)", 1}}},
        {"a circular clip cannot be applied",
         R"x(<clipPath id="loop" clip-path="url(#loop)"><rect width="48" height="96"/></clipPath>)x"
         R"x(<rect width="96" height="96" clip-path="url(#loop)"/>)x",
         {1.0},
         0.0,
         {{"#loop (circular)", 1}}},
        {"a reference to something else, and a shape function",
         R"x(<rect id="plain" width="9" height="9"/><rect x="10" width="96" height="96" clip-path="url(#plain)"/>)x"
         R"x(<rect x="10" width="96" height="96" clip-path="inset(10px)"/>)x",
         {81.0 / 9216, 1.0, 1.0},
         0.0,
         {{"#plain (not a clipPath)", 1}, {"inset(10px) (not a reference)", 1}}},
    };
    for (const Case& c : cases) {
        const SvgImport import = import_svg_counted(testing::write_svg("clip.svg", c.body));
        const Got got = summed(import);
        // Must stop here on a mismatch, since the loop below indexes both lists by the size of
        // one. It ends the whole test, so the cases after a failing one do not run.
        ASSERT_EQ(got.areas.size(), c.areas.size()) << c.name;
        // The tolerance leaves room for curves that are fitted rather than exact, and is still
        // under a third of the smallest area expected, 64 / 9216 or about 0.0069.
        for (std::size_t i = 0; i < got.areas.size(); ++i) EXPECT_NEAR(got.areas[i], c.areas[i], 2e-3) << c.name;
        // Also checked where only closed shapes are expected: a clipped outline that came back
        // open would show up here as length above 0.
        EXPECT_NEAR(got.open_length, c.open_length, 1e-6) << c.name;
        // Compares the whole map, so a wrong reason, a wrong count or an extra entry fails just as
        // a lacking one does.
        EXPECT_EQ(import.unclipped, c.unclipped) << c.name;
    }
}

// Clipart as an editor exports it: whole shapes under clip groups that class
// rules of a style sheet name, each clip path drawing a definition through <use>.
TEST(SvgImportClip, EditorClipartComesInAsItIsDrawn) {
    const SvgImport import = import_svg_counted(testing::svg_fixture("clip_paths.svg"));
    // Checked first because a clip that is not applied leaves its shape whole, which would upset
    // the areas below without saying why.
    EXPECT_TRUE(import.unclipped.empty());
    const Got got = summed(import);
    ASSERT_EQ(got.areas.size(), 2u);
    // A half disc of pi / 32 square inches has a radius of a quarter inch, since pi * (1/4)^2 / 2
    // = pi / 32. Being curved, it gets the wider tolerance; the straight-sided square after it
    // must match to 1e-6.
    EXPECT_NEAR(got.areas[0], M_PI / 32, 2e-3);  // the shield's half disc
    EXPECT_NEAR(got.areas[1], 0.25, 1e-6);       // the window's turned square
    EXPECT_NEAR(got.open_length, std::sqrt(0.5), 1e-6);
    for (const auto& poly : import.contours) {
        // The import shifts y but leaves x as drawn, so the x range can be held directly against
        // the 2-inch span that the clipped drawing may occupy.
        const geom::Box box = poly->bbox();
        EXPECT_GE(box.x0, -1e-9);
        EXPECT_LE(box.x1, 2.0 + 1e-9);
    }
}

}  // namespace
}  // namespace zorncad::files
