// Washer batches: the grid layout, outlines and holes with their cut sides,
// square plates with and without rounded corners, and the counts refused.
#include "zorncad/generators/parts/washers.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_poly.h"

namespace zorncad::generators::parts {
namespace {

using geom::Circle;
using geom::Pt;

// The washer's bounding square starts at the origin, which puts the centre at half the outside
// diameter: 1.375 / 2 = 0.6875. Outline and hole carry opposite cut sides, so the kerf falls in
// the scrap on both.
TEST(MakeWashers, OneWasherOutlineThenHole) {
    const auto ents = make_washers(1.375, 0.5625, 1, false, 0.25, 0.06, true, 0, "W");
    ASSERT_EQ(ents.size(), 2u);
    const auto* outline = ents[0]->as<Circle>();
    const auto* hole = ents[1]->as<Circle>();
    ASSERT_TRUE(outline && hole);
    EXPECT_EQ(outline->c, (Pt{0.6875, 0.6875}));
    EXPECT_EQ(outline->r, 0.6875);
    EXPECT_EQ(outline->cut, "outside");
    EXPECT_EQ(hole->c, outline->c);
    EXPECT_EQ(hole->r, 0.28125);
    EXPECT_EQ(hole->cut, "inside");
    EXPECT_EQ(hole->layer, "W");
}

// Entities come in pairs, the outline at 2i and its hole at 2i + 1, both on one centre. The step
// is diameter plus gap, 1.0 + 0.25 = 1.25; x grows along a row and each new row goes down, from
// 0.5 to -0.75.
TEST(MakeWashers, NearSquareGridFilledRowByRow) {
    const auto five = make_washers(1.0, 0.5, 5);
    ASSERT_EQ(five.size(), 10u);
    const std::vector<Pt> centres = {{0.5, 0.5}, {1.75, 0.5}, {3.0, 0.5}, {0.5, -0.75}, {1.75, -0.75}};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        EXPECT_EQ(five[2 * i]->as<Circle>()->c, centres[i]) << i;
        EXPECT_EQ(five[2 * i + 1]->as<Circle>()->c, centres[i]) << i;
    }
    struct Case {
        long long count;
        std::size_t columns, rows;
    };
    // Columns are the square root of the count rounded up, and rows are what the count then needs:
    // 10 washers give 4 columns and 10 / 4, rounded up, 3 rows. A count of 0 gives no entities and
    // is no error.
    for (const Case c : {Case{2, 2, 1}, Case{3, 2, 2}, Case{10, 4, 3}, Case{2000, 45, 45}, Case{0, 0, 0}}) {
        // The sets compare doubles exactly, so washers of one column must get the very same x in
        // every row; a rounding difference would count as an extra column.
        std::set<double> xs, ys;
        for (const auto& e : make_washers(1.0, 0.5, c.count)) {
            xs.insert(e->as<Circle>()->c.x);
            ys.insert(e->as<Circle>()->c.y);
        }
        EXPECT_EQ(xs.size(), c.columns) << c.count << " washers";
        EXPECT_EQ(ys.size(), c.rows) << c.count << " washers";
    }
}

TEST(MakeWashers, CutSidesOnlyWhenExact) {
    for (const auto& e : make_washers(1.0, 0.5, 3, true, 0.25, 0.06, false, 0.1)) EXPECT_EQ(e->cut, "auto");
    // The kerf is left to the cut sides.
    const auto a = make_washers(2.0, 0.5, 4, true, 0.25, 0.06, true, 0.3);
    // Only the kerf differs between the two batches. At 0.5 it is wider than the 0.25 gap, yet
    // neither the shapes nor the spacing may change.
    const auto b = make_washers(2.0, 0.5, 4, true, 0.25, 0.5, true, 0.3);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->to_dict(), b[i]->to_dict());
    }
}

TEST(MakeWashers, SquarePlates) {
    const auto sharp = make_washers(2.0, 0.8125, 1, true);
    ASSERT_EQ(sharp.size(), 2u);
    const auto* plate = sharp[0]->as<geom::Poly>();
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(plate->closed);
    EXPECT_EQ(plate->cut, "outside");
    // A set leaves the starting corner and the direction of the outline open. As it also drops
    // repeated points, the four bulges checked below are what hold the outline to four straight
    // edges.
    std::set<std::pair<double, double>> corners;
    for (const Pt& p : plate->pts) corners.insert({p.x, p.y});
    EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(plate->bulges, std::vector<double>(4, 0.0));
    EXPECT_TRUE(sharp[1]->is<Circle>());
    EXPECT_EQ(sharp[1]->cut, "inside");

    // Rounded corners: four quarter arcs of the radius and straight sides od - 2r long.
    const auto rounded = make_washers(2.0, 0.8125, 1, true, 0.25, 0.06, true, 0.25);
    const auto* r = rounded[0]->as<geom::Poly>();
    ASSERT_NE(r, nullptr);
    // The four quarter arcs add up to one full circle, so the length is 6 + 1.5708, about 7.571.
    EXPECT_NEAR(r->length(), 4 * 1.5 + 2 * std::numbers::pi * 0.25, 1e-4);
    double straight = 0;
    int arcs = 0;
    for (const geom::Seg& s : r->segs()) {
        if (const auto* line = std::get_if<geom::LineSeg>(&s)) {
            straight += geom::dist(line->p0, line->p1);
        } else {
            ++arcs;
        }
    }
    EXPECT_NEAR(straight, 4 * 1.5, 1e-4);
    // A corner may be made of more than one arc, so four is the least and not the exact number.
    EXPECT_GE(arcs, 4);
    // Rounding must not shrink the plate: the box still runs from 0 to 2.
    const geom::Box box = r->bbox();
    EXPECT_NEAR(box.x0, 0, 1e-9);
    EXPECT_NEAR(box.y1, 2, 1e-9);

    // A corner radius of half the side or more makes a round plate.
    const auto round = make_washers(2.0, 0.8125, 1, true, 0.25, 0.06, true, 1.0);
    ASSERT_TRUE(round[0]->is<Circle>());
    EXPECT_EQ(round[0]->as<Circle>()->r, 1.0);
    EXPECT_EQ(round[0]->cut, "outside");
}

// The upper limit itself is allowed, so the first count refused is one above it. Diameters and gap
// must be finite, as NAN or infinity would spread into every centre.
TEST(MakeWashers, RefusesBadCountsAndSizes) {
    EXPECT_THROW(make_washers(1, 0.5, -1), base::ValueError);
    EXPECT_THROW(make_washers(1, 0.5, MAX_WASHERS + 1), base::ValueError);
    EXPECT_THROW(make_washers(NAN, 0.5, 1), base::ValueError);
    EXPECT_THROW(make_washers(1, INFINITY, 1), base::ValueError);
    EXPECT_THROW(make_washers(1, 0.5, 1, false, NAN), base::ValueError);
    // That the call throws is checked above; this block looks only at the wording, which names
    // both limits and the refused count.
    try {
        make_washers(1, 0.5, -1);
    } catch (const base::ValueError& e) {
        EXPECT_STREQ(e.what(), "Washer count must be from 0 to 100000: -1.");
    }
}

}  // namespace
}  // namespace zorncad::generators::parts
