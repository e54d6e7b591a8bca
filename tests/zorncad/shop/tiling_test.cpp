// Table tiling: the grid, the splice plates with their bolt holes, where the
// pieces and plates end up, and the sizes that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/errors.h"
#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "zorncad/shop/tiling.h"
#include "support/shapes.h"

namespace zorncad::shop {
namespace {

using geom::EntityPtr;
using geom::Pt;

using test_support::rect_corners;

// Outlines no wider than an inch: bolt holes (and small cut-outs).
bool small(const EntityPtr& e) {
    // Both sides must be under 1.0, so a 0.25 bolt hole is small while a 1.96 by 49.86 plate is
    // not: its width alone would not decide it, and a box exactly 1.0 wide also counts as large.
    const geom::Box b = e->bbox();
    return b.x1 - b.x0 < 1.0 && b.y1 - b.y0 < 1.0;
}

// Counts the outlines of one class, holes or pieces, whose box lies wholly inside the x band. An
// outline straddling an end of the band is left out, and y is not looked at. The 1e-9 slack keeps
// a piece that ends exactly on the band edge from being lost to rounding.
int count_in_x(const std::vector<EntityPtr>& ents, double x0, double x1, bool holes) {
    return static_cast<int>(std::count_if(ents.begin(), ents.end(), [&](const EntityPtr& e) {
        const geom::Box b = e->bbox();
        return small(e) == holes && b.x0 >= x0 - 1e-9 && b.x1 <= x1 + 1e-9;
    }));
}

TEST(Tiling, HundredByFiftyOnAFourByEightBed) {
    // No options are passed, so this pins the defaults: splice plates on and a gap of 1. The width
    // 100 needs three pieces of at most 46, and the height 50 fits within 94.
    const Tiling t = tile_design({rect_corners(0, 0, 100, 50)}, 46, 94);
    ASSERT_TRUE(t.info);
    EXPECT_EQ(t.info->cols, 3);
    EXPECT_EQ(t.info->rows, 1);
    // The width is shared equally, 33.33 each, instead of two full pieces of 46 and a remainder of
    // 8.
    EXPECT_DOUBLE_EQ(t.info->tile_w, 100.0 / 3);
    EXPECT_EQ(t.info->tile_h, 50.0);
    EXPECT_EQ(t.info->splices, 2);
    // Each of the two seams has a row of 12 stations on either side, so 2 x 2 x 12 = 48.
    EXPECT_EQ(t.info->bolts, 48);
    // Every bolt gives two outlines, one in a tile here and one in a plate below, which is why the
    // same 48 is added to both lists.
    ASSERT_EQ(t.tiles.size(), 51u) << "3 tile outlines and 48 hole outlines";
    ASSERT_EQ(t.splices.size(), 50u) << "2 plate outlines and 48 hole outlines";
    for (const auto& e : t.tiles) {
        EXPECT_TRUE(e->is<geom::Poly>() && e->is_closed());
        EXPECT_EQ(e->layer, "CUT");
    }

    // Tiles moved 0, 1 and 2 to the right; 12, 24 and 12 bolt holes.
    const double w = 100.0 / 3;
    EXPECT_EQ(count_in_x(t.tiles, 0, w, false), 1);
    // The bands follow the spread positions: with a gap of 1 the tiles lie at 0 to 33.33, 34.33 to
    // 67.67 and 68.67 to 102.
    EXPECT_EQ(count_in_x(t.tiles, w + 1, 2 * w + 1, false), 1);
    EXPECT_EQ(count_in_x(t.tiles, 2 * w + 2, 102, false), 1);
    EXPECT_EQ(count_in_x(t.tiles, 0, w, true), 12);
    // The middle tile borders both seams, so it carries a row of 12 along each side.
    EXPECT_EQ(count_in_x(t.tiles, w + 1, 2 * w + 1, true), 24);
    EXPECT_EQ(count_in_x(t.tiles, 2 * w + 2, 102, true), 12);

    // The left tile's bolts: one row 0.5 left of the first seam, stations from
    // y 2.1292 to 47.8708.
    std::vector<Pt> centres;
    for (const auto& e : t.tiles) {
        const geom::Box b = e->bbox();
        // The left tile does not move, so its holes are the small outlines ending before the
        // unshifted seam at 33.33.
        if (small(e) && b.x1 < w) centres.push_back({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    }
    // Sorting by y makes front and back the lowest and highest station, whatever order the holes
    // were emitted in.
    std::sort(centres.begin(), centres.end(), [](Pt a, Pt b) { return a.y < b.y; });
    // This has to stop the test on a mismatch, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(centres.size(), 12u);
    EXPECT_NEAR(centres.front().x, w - 0.5, 1e-6);
    // The end stations mirror each other about the middle of the seam: 2.1292 + 47.8708 = 50.
    EXPECT_NEAR(centres.front().y, 2.1292, 1e-4);
    EXPECT_NEAR(centres.back().y, 47.8708, 1e-4);
    // Takes the last entry to be a hole, so the hole outlines have to end the list, after the tile
    // outlines.
    const geom::Box hole = t.tiles.back()->bbox();
    EXPECT_NEAR(hole.x1 - hole.x0, 0.25, 1e-6);

    // Plates parked one above the other right of the spread tiles.
    std::vector<geom::Box> plates;
    for (const auto& e : t.splices)
        if (!small(e)) plates.push_back(e->bbox());
    ASSERT_EQ(plates.size(), 2u);
    // The spread tiles end at 100 + 2 gaps = 102, and the plates start 3 further on. With a gap of
    // 0 the later test expects 102, so 2 of that distance is fixed and the rest is the gap.
    EXPECT_NEAR(plates[0].x0, 105.0, 1e-6);
    EXPECT_NEAR(plates[0].y0, 0.0, 1e-6);
    EXPECT_NEAR(plates[0].x1 - plates[0].x0, 1.96, 1e-6);
    EXPECT_NEAR(plates[0].y1 - plates[0].y0, 49.86, 1e-6);
    EXPECT_NEAR(plates[1].x0, 105.0, 1e-6);
    // The second plate starts one gap above the first: 49.86 + 1 = 50.86.
    EXPECT_NEAR(plates[1].y0, 50.86, 1e-6);
}

TEST(Tiling, GridCounts) {
    // One row of the table: the design and bed sizes, the splice switch and the expected counts.
    // The last field counts pieces only, since holes are filtered out before comparing.
    struct Case {
        const char* name;
        double width, height, max_w, max_h;
        bool splice;
        int cols, rows, splices;
        std::size_t tiles;
    };
    // The two cases around 92 pin the rounding: 92 / 46 gives exactly 2 columns, and an excess of
    // only 1e-7 already costs a third. The 3 by 3 grid has two seams each way and expects 4
    // plates, so a plate runs along a whole seam line and not along each pair of neighbouring
    // pieces.
    const Case cases[] = {
        {"splicing off", 100, 50, 46, 94, false, 3, 1, 0, 3},
        {"fits on the table", 40, 90, 46, 94, true, 1, 1, 0, 1},
        {"exactly twice the width", 92, 50, 46, 94, false, 2, 1, 0, 2},
        {"a hair over twice", 92 + 1e-7, 50, 46, 94, false, 3, 1, 0, 3},
        {"rows and columns", 100, 100, 46, 46, true, 3, 3, 4, 9},
        {"a negative size is one piece", 100, 50, -5, -5, true, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure below, which would otherwise show only the numbers.
        SCOPED_TRACE(c.name);
        TileOptions o;
        o.splice = c.splice;
        const Tiling t = tile_design({rect_corners(0, 0, c.width, c.height)}, c.max_w, c.max_h, o);
        ASSERT_TRUE(t.info);
        EXPECT_EQ(t.info->cols, c.cols);
        EXPECT_EQ(t.info->rows, c.rows);
        EXPECT_EQ(t.info->splices, c.splices);
        // With splicing on, the tile list also holds bolt holes, so its plain size would not equal
        // cols x rows.
        EXPECT_EQ(std::count_if(t.tiles.begin(), t.tiles.end(), [](const EntityPtr& e) { return !small(e); }),
                  static_cast<long>(c.tiles));
        // Covers splicing switched off as well as splicing left on with no seam to join.
        if (c.splices == 0) {
            EXPECT_TRUE(t.splices.empty());
            EXPECT_EQ(t.info->bolts, 0);
        }
    }
    const Tiling fits = tile_design({rect_corners(0, 0, 40, 90)}, 46, 94);
    // The comparison is exact because a single piece must come through without any shift or
    // rounding.
    EXPECT_EQ(fits.tiles.front()->bbox(), (geom::Box{0, 0, 40, 90})) << "one piece, unmoved";
}

TEST(Tiling, ASeamAcrossACutOutGetsAPlateForEachSideOfIt) {
    // The first seam (x 33.33) crosses the cut-out; the second does not.
    const Tiling t = tile_design({rect_corners(0, 0, 100, 50), rect_corners(30, 20, 37, 30)}, 46, 94);
    ASSERT_TRUE(t.info);
    // The cut-out spans y 20 to 30, leaving material from 0 to 20 and from 30 to 50 on the first
    // seam. That makes two plates there and one on the uncut second seam.
    EXPECT_EQ(t.info->splices, 3);
    // Pieces 19.9 and 19.9 long: 4 stations each; the whole seam 12.
    EXPECT_EQ(t.info->bolts, 2 * (4 + 4 + 12));
}

TEST(Tiling, DrillMarksTravelWithTheirCell) {
    const auto mark = [](double x, double y) { return geom::drill_mark({x, y}, 0.25); };
    // One outline to tile, a mark left of it, one inside, one beyond its right and top edges, and
    // two entities that must not come through.
    const std::vector<EntityPtr> ents = {rect_corners(0, 0, 100, 50),
                                         mark(-5, 10),
                                         mark(50, 10),
                                         mark(120, 60),
                                         rect_corners(10, 10, 12, 12, "DRILL"),
                                         std::make_shared<geom::Line>(Pt{0, 0}, Pt{200, 200})};
    TileOptions o;
    o.splice = false;
    const Tiling t = tile_design(ents, 46, 94, o);
    ASSERT_EQ(t.tiles.size(), 6u) << "3 pieces and 3 marks: the closed shape on a drill layer and the line are absent";
    // Marks outside the design go with the nearest column: -5 stays with the first, which does not
    // move, and 120 follows the last, which moves 2. The mark at 50 lies in the middle column and
    // moves 1.
    const std::vector<double> xs = {-5, 51, 122};
    for (std::size_t k = 0; k < 3; ++k) {
        // The marks come after the three pieces and keep their input order, so entry 3 + k matches
        // input 1 + k.
        const auto* c = t.tiles[3 + k]->as<geom::Circle>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->c.x, xs[k]);
        EXPECT_EQ(c->layer, "DRILL");
        EXPECT_NE(c->id, ents[1 + k]->id) << "a new entity";
    }
    // Nothing closed to tile: no marks either.
    const Tiling none = tile_design({mark(1, 1)}, 46, 94);
    EXPECT_FALSE(none.info);
    EXPECT_TRUE(none.tiles.empty());
}

TEST(Tiling, GapZeroKeepsPiecesInPlace) {
    TileOptions o;
    o.gap = 0;
    const Tiling t = tile_design({rect_corners(0, 0, 100, 50)}, 46, 94, o);
    std::vector<geom::Box> plates;
    for (const auto& e : t.splices)
        if (!small(e)) plates.push_back(e->bbox());
    ASSERT_EQ(plates.size(), 2u);
    // Without gaps the tiles still end at 100, and the plates keep the fixed distance of 2 from
    // them.
    EXPECT_NEAR(plates[0].x0, 102.0, 1e-6);
    EXPECT_NEAR(plates[1].y0, plates[0].y1, 1e-6) << "plates touch";
    std::vector<double> piece_x0;
    for (const auto& e : t.tiles)
        if (!small(e)) piece_x0.push_back(e->bbox().x0);
    // The size is asserted before the middle piece is read by index.
    ASSERT_EQ(piece_x0.size(), 3u);
    EXPECT_NEAR(piece_x0[1], 100.0 / 3, 1e-6) << "the middle piece stays where it was";
}

TEST(Tiling, SizesThatWouldNeverFinishAreRefused) {
    const std::vector<EntityPtr> design = {rect_corners(0, 0, 100, 50)};
    EXPECT_THROW(tile_design(design, 0, 94), base::ValueError);
    EXPECT_THROW(tile_design(design, 46, 0), base::ValueError);
    // A positive size can be refused too: 100 / 1e-9 would ask for 1e11 columns. A negative size,
    // by contrast, is accepted in GridCounts and gives one piece.
    EXPECT_THROW(tile_design(design, 1e-9, 94), base::ValueError);
    TileOptions o;
    // With zero spacing there is no finite number of stations along a seam.
    o.bolt_space = 0;
    EXPECT_THROW(tile_design(design, 46, 94, o), base::ValueError);
    // The spacing is still 0 here; only the splice switch changes, so the refusal must depend on
    // plates being wanted.
    o.splice = false;
    EXPECT_NO_THROW(tile_design(design, 46, 94, o)) << "no plates: the bolt spacing is not used";
}

}  // namespace
}  // namespace zorncad::shop
