// Finished bolt-hole sizes: every fit on sizes with and without an anchor-rod
// hole, fit texts matched by their beginnings, and unknown bolt labels.
#include "zorncad/generators/fabrication/bolt_holes.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace zorncad::generators::fabrication {
namespace {

TEST(HoleSize, FitsOverTheNominalDiameter) {
    struct Case {
        const char* bolt;
        const char* fit;
        double want;
    };
    const Case cases[] = {
        {"1/2\"", "Standard (+1/16\")", 0.5625},
        {"1/2\"", "Close fit (+1/32\")", 0.53125},
        {"1/2\"", "Anchor rod / base plate (oversize)", 0.8125},  // no anchor entry: 5/16 over
        {"5/8\"", "Anchor rod / base plate (oversize)", 0.9375},  // the largest such size
        {"3/4\"", "Anchor rod / base plate (oversize)", 1.3125},  // from the table
        {"3/4\"", "Standard (+1/16\")", 0.8125},
        {"1-1/2\"", "Anchor rod / base plate (oversize)", 2.3125},
        {"1-1/2\"", "Close fit (+1/32\")", 1.53125},
        // Only the case-sensitive beginning counts; everything else is standard.
        {"1/2\"", "anchor rod", 0.5625},
        {"1/2\"", "", 0.5625},
        {"1/2\"", "Press fit", 0.5625},
        {"1/2\"", "Closer", 0.53125},
    };
    for (const Case& c : cases) EXPECT_EQ(hole_size(c.bolt, c.fit), c.want) << c.bolt << " " << c.fit;
}

TEST(HoleSize, TablesAgreeAndUnknownLabelsAreRefused) {
    EXPECT_EQ(BOLTS.front(), "1/4\"");
    EXPECT_EQ(BOLTS[4], "1/2\"");
    EXPECT_EQ(BOLTS.back(), "1-1/2\"");
    for (const BoltSize& size : BOLT_SIZES) {
        EXPECT_EQ(&bolt_size(size.label), &size);
        // Every hole a bolt gets is bigger than the bolt.
        for (const auto fit : HOLE_FITS) EXPECT_GT(hole_size(size.label, fit), size.d) << size.label << " " << fit;
    }
    EXPECT_EQ(bolt_size("7/8\"").min_edge, 1.125);
    for (const char* label : {"9/16\"", "1/2", ""}) {
        EXPECT_THROW(hole_size(label, "Standard (+1/16\")"), base::KeyError) << label;
    }
    try {
        bolt_size("9/16\"");
    } catch (const base::KeyError& e) {
        EXPECT_STREQ(e.what(), "Unknown bolt size: '9/16\"'.");
    }
}

}  // namespace
}  // namespace zorncad::generators::fabrication
