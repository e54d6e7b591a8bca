// Outlines drawn more than once are one contour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geom/regions/contour_copies.h"

namespace zorncad::geom {
namespace {

using base::Pt;
using Ring = std::vector<Pt>;

Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

Ring shifted(Ring ring, double dx, double dy) {
    for (Pt& p : ring) p = {p.x + dx, p.y + dy};
    return ring;
}

// A circle of n chords, starting at angle `start`.
Ring circle(Pt c, double r, int n, double start = 0.0) {
    Ring pts;
    for (int i = 0; i <= n; ++i) {
        const double a = start + 2.0 * M_PI * (i % n) / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

std::vector<std::optional<std::size_t>> copies_of(const std::vector<Ring>& rings) {
    std::vector<std::span<const Pt>> spans(rings.begin(), rings.end());
    return contour_copies(spans);
}

TEST(ContourCopies, CopiesWithinTheJoinToleranceAllRoundAreOneContour) {
    const Ring plate = box(0, 0, 4, 3);
    Ring backwards(plate.rbegin(), plate.rend());
    Ring other_start{{4, 0}, {4, 3}, {0, 3}, {0, 0}, {4, 0}};
    Ring bent = plate;
    bent[2] = {4, 3.02};  // one corner pulled 0.02 out: the edges to it stray
    Ring with_notch{{0, 0}, {2, 0}, {2, 0.01}, {2.01, 0.01}, {2.01, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    // Run out to the middle and back where the outline closes, and out from an edge.
    Ring spur_at_close = plate;
    spur_at_close.push_back({2, 1.5});
    Ring spur_outward{{0, 0}, {4, 0}, {4, 1}, {5, 1.2}, {6, 1.5}, {5, 1.2}, {4, 1}, {4, 3}, {0, 3}, {0, 0}};
    struct Case {
        const char* name;
        Ring copy;
        bool same;
    };
    const std::vector<Case> cases{
        {"stacked exactly", plate, true},
        {"drawn the other way round", backwards, true},
        {"starting at another corner, no closing point", {other_start.begin(), other_start.end() - 1}, true},
        {"nudged 0.0005", shifted(plate, 0.0005, 0.0003), true},
        {"nudged 0.004", shifted(plate, 0.004, 0), true},
        {"0.006 away", shifted(plate, 0.006, 0), false},
        {"a corner 0.02 out", bent, false},
        {"a notch of 0.01 in one edge", with_notch, false},
        {"a spur run to the middle and back", spur_at_close, true},
        {"a spur of two stretches out of an edge", spur_outward, true},
        {"a smaller plate inside", box(0.1, 0.1, 3.9, 2.9), false},
        {"the circle's flattening, finer", circle({2, 1.5}, 1, 64), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = copies_of({plate, c.copy});
        EXPECT_FALSE(found[0]);
        EXPECT_EQ(found[1], c.same ? std::optional<std::size_t>(0) : std::nullopt);
    }
    // A circle flattened finely and coarsely, from other starting angles.
    const auto circles = copies_of({circle({2, 1.5}, 1, 64), circle({2, 1.5}, 1, 128, 0.3)});
    EXPECT_EQ(circles[1], std::optional<std::size_t>(0));
}

TEST(ContourCopies, EachCopyNamesTheFirstOutlineItCopies) {
    // Three outlines 0.003 apart in a row: the second copies the first, the
    // third lies beyond the tolerance of the first, which is what is kept,
    // and becomes a contour of its own. Degenerate rings take no part.
    const Ring a = box(0, 0, 1, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto found = copies_of({a,
                                  shifted(a, 0.003, 0),
                                  {},
                                  shifted(a, 0.006, 0),
                                  shifted(a, 0.007, 0),
                                  {{nan, 0}, {1, 1}, {0, 1}},
                                  a,
                                  box(5, 5, 6, 6)});
    const std::vector<std::optional<std::size_t>> want{std::nullopt, 0, std::nullopt, std::nullopt, 3,
                                                       std::nullopt, 0, std::nullopt};
    EXPECT_EQ(found, want);
}

TEST(ContourCopies, AnOutlineTracingAPieceOfOneCrossingItselfStandsForIt) {
    // A bow tie (outline 0 or 1, cut as its two lobes), the right lobe traced
    // again through other points, a copy of that, the bow tie drawn twice and
    // a box apart. Whether traced before or after the bow tie, the lobe
    // stands for the bow tie, which cannot be cut in part; a second bow tie
    // copies the first, and its pieces tell nothing.
    const Ring bow_tie{{1, 1}, {5, 5}, {5, 1}, {1, 5}, {1, 1}};
    const Ring left{{1, 1}, {3, 3}, {1, 5}, {1, 1}}, right{{5, 1}, {5, 5}, {3, 3}, {5, 1}};
    const Ring lobe{{5, 1}, {5, 3}, {5, 5}, {4, 4}, {3, 3}, {4, 2}};
    struct Case {
        const char* name;
        std::vector<Ring> outlines;
        std::vector<std::size_t> crossing;  // the outlines that are the bow tie
        std::vector<std::optional<std::size_t>> want;
    };
    const std::vector<Case> cases{
        {"lobe after", {bow_tie, lobe, box(7, 7, 8, 8)}, {0}, {std::nullopt, 0, std::nullopt}},
        {"lobe before", {lobe, bow_tie}, {1}, {1, std::nullopt}},
        {"lobe twice", {lobe, bow_tie, shifted(lobe, 0.002, 0)}, {1}, {1, std::nullopt, 1}},
        {"bow tie twice", {bow_tie, bow_tie, lobe}, {0, 1}, {std::nullopt, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ring> pieces;
        std::vector<std::size_t> piece_of;
        for (const std::size_t o : c.crossing)
            for (const Ring* piece : {&left, &right}) {
                pieces.push_back(*piece);
                piece_of.push_back(o);
            }
        const std::vector<std::span<const Pt>> outlines(c.outlines.begin(), c.outlines.end()),
            piece_rings(pieces.begin(), pieces.end());
        EXPECT_EQ(outline_copies(outlines, piece_rings, piece_of), c.want);
    }
}

}  // namespace
}  // namespace zorncad::geom
