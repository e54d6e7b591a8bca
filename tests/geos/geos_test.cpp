// The GEOS wrapper: construction, overlay, buffers, repair, points, predicates,
// prepared geometry, the STR tree and per-thread contexts. Reference figures
// come from python3-shapely 1.8.5 on the same GEOS 3.11.1.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "geos/geos.h"

using base::Box;
using base::Pt;

namespace {

// Arguments run lower x, lower y, upper x, upper y. The sides may differ: square(0, 0, 4, 2) is 4
// wide and 2 high.
geos::Geometry square(double x0, double y0, double x1, double y1) { return geos::box(x0, y0, x1, y1); }

TEST(GeosBuild, RingsCloseThemselvesAndBoxesStartLowerRight) {
    std::vector<Pt> open{{0, 0}, {2, 0}, {2, 1}};
    geos::Geometry ring = geos::linear_ring(open);
    // Three points went in and four come out, because a ring must end on the point it starts from
    // and the missing copy is added.
    EXPECT_EQ(ring.coords().size(), 4u);
    EXPECT_EQ(ring.coords().back(), (Pt{0, 0}));

    std::vector<Pt> closed{{0, 0}, {2, 0}, {2, 1}, {0, 0}};
    // A ring that arrives closed is left alone: a count of 5 here would mean the first point had
    // been added a second time.
    EXPECT_EQ(geos::polygon(closed).exterior().coords().size(), 4u);
    EXPECT_DOUBLE_EQ(geos::polygon(closed).area(), 1.0);

    // The text pins the first corner and the counter-clockwise direction as well as the shape.
    // Code that compares vertex by vertex depends on both.
    EXPECT_EQ(square(0, 0, 2, 2).wkt(), "POLYGON ((2 0, 2 2, 0 2, 0 0, 2 0))");
}

TEST(GeosBuild, RejectedConstructionsThrowOneLineErrors) {
    std::vector<Pt> two{{0, 0}, {1, 0}};
    // A plain try block is used because the message is checked too, which EXPECT_THROW cannot do.
    // Two points plus the closing one make three coordinates, one short of the four a ring needs.
    try {
        geos::polygon(two);
        FAIL() << "a ring of two points was built";
    } catch (const geos::GeosError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("at least 4 coordinates"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
    std::vector<Pt> one{{0, 0}};
    EXPECT_THROW(geos::line_string(one), geos::GeosError);
    std::vector<geos::Geometry> members;
    members.push_back(geos::point({0, 0}));
    // A multipolygon takes polygons only, so a point among the members is refused.
    EXPECT_THROW(geos::multipolygon(std::move(members)), geos::GeosError);
    EXPECT_THROW(geos::from_wkt("POLYGON ((0 0, 1"), geos::GeosError);
    // A default-constructed Geometry holds no shape, and asking for its area is an error, not 0.
    EXPECT_THROW(geos::Geometry().area(), geos::GeosError);
}

TEST(GeosBuild, CollectionsOwnTheirMembers) {
    std::vector<geos::Geometry> polys;
    polys.push_back(square(0, 0, 1, 1));
    polys.push_back(square(2, 0, 3, 2));
    // The vector is moved in and the collection owns the members from here on, so polys is not
    // read again.
    geos::Geometry mp = geos::multipolygon(std::move(polys));
    EXPECT_EQ(mp.type(), geos::GeomType::MultiPolygon);
    EXPECT_EQ(mp.num_parts(), 2);
    // Parts count from 0 and keep the order given: part 1 is the second square, 1 wide and 2 high.
    EXPECT_DOUBLE_EQ(mp.part(1).area(), 2.0);
    EXPECT_EQ(mp.bounds(), (Box{0, 0, 3, 2}));

    // No members still gives a multipolygon, with its type kept and an empty box for bounds, so
    // callers need no special case for an empty list.
    geos::Geometry empty = geos::multipolygon({});
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(empty.type(), geos::GeomType::MultiPolygon);
    EXPECT_TRUE(empty.bounds().empty());
}

TEST(GeosBuild, PolygonHolesAndRingAccess) {
    std::vector<Pt> shell{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    std::vector<std::vector<Pt>> holes{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    geos::Geometry p = geos::polygon(shell, holes);
    // The 4 by 4 shell covers 16 and the unit hole takes away 1.
    EXPECT_DOUBLE_EQ(p.area(), 15.0);
    ASSERT_EQ(p.num_holes(), 1);
    EXPECT_EQ(p.hole(0).coords().front(), (Pt{1, 1}));
    // With one hole, 0 is the only good index; one past the end throws.
    EXPECT_THROW(p.hole(1), geos::GeosError);
    EXPECT_TRUE(p.is_valid());
}

TEST(GeosOverlay, AreasOfTwoOverlappingSquares) {
    geos::Geometry a = square(0, 0, 2, 2), b = square(1, 1, 3, 3);
    // Each square covers 4 and they share the unit square from (1, 1) to (2, 2). That leaves 1 in
    // common, 4 - 1 = 3 in a alone, 3 + 3 = 6 in just one of them, and 4 + 4 - 1 = 7 in either.
    EXPECT_DOUBLE_EQ(geos::intersection(a, b).area(), 1.0);
    EXPECT_DOUBLE_EQ(geos::difference(a, b).area(), 3.0);
    geos::Geometry x = geos::sym_difference(a, b);
    EXPECT_DOUBLE_EQ(x.area(), 6.0);
    // The two L-shaped remainders meet only at the points (1, 2) and (2, 1). Touching at points
    // does not join polygons, so they stay two parts.
    EXPECT_EQ(x.type(), geos::GeomType::MultiPolygon);
    EXPECT_DOUBLE_EQ(geos::union_of(a, b).area(), 7.0);

    std::vector<geos::Geometry> parts;
    // The union takes its parts by move, so clones go in and a and b keep their own shapes.
    parts.push_back(a.clone());
    parts.push_back(b.clone());
    parts.push_back(square(5, 5, 6, 6));
    geos::Geometry u = geos::unary_union(std::move(parts));
    // The overlapping pair covers 7 and the square standing apart adds 1 as a second part.
    EXPECT_DOUBLE_EQ(u.area(), 8.0);
    EXPECT_EQ(u.num_parts(), 2);
    EXPECT_TRUE(geos::unary_union(std::vector<geos::Geometry>{}).is_empty());
}

// The part of a shape inside a box, by the fast clip, and by the overlay
// where the fast clip cannot build its result (a sliver of a traced sign).
TEST(GeosOverlay, ClipByBoxAnswersAsTheIntersection) {
    const Box box{0.5, 0.5, 1.5, 3.0};
    const geos::Geometry plate = square(0, 0, 2, 2);
    // The box reaches up to y = 3 but the plate ends at 2, so the result is 1 wide and 1.5 high.
    EXPECT_EQ(geos::clip_by_box(plate, box).bounds(), (Box{0.5, 0.5, 1.5, 2.0}));
    EXPECT_DOUBLE_EQ(geos::clip_by_box(plate, box).area(), 1.5);

    // The x values differ only in their last digit, about 2e-16, so this triangle is over 7 high
    // with next to no width.
    const geos::Geometry sliver =
        geos::polygon(std::vector<Pt>{{1.1458333333333333, 0.0}, {1.1458333333333333, 7.347400742013446},
                                      {1.1458333333333335, 3.7984305371669027}});
    const Box across{0.14583333333333326, 6.738275329024979, 14.125, 6.940075329024979};
    const geos::Geometry clipped = geos::clip_by_box(sliver, across);
    // The areas are compared with EXPECT_EQ, not within a tolerance: the clip must give the very
    // number the overlay gives for the same box.
    EXPECT_EQ(clipped.area(), geos::intersection(sliver, square(across.x0, across.y0, across.x1, across.y1)).area());
}

TEST(GeosBuffer, JoinsAndCapsMatchReference) {
    geos::Geometry r = square(0, 0, 4, 2);
    geos::Geometry round = geos::buffer(r, 0.5);  // 16 segments per quarter
    // The sides add 12 * 0.5 = 6 to the area of 8. Four true quarter circles would add about
    // 0.7854 more; arcs made of straight segments fall slightly short of that.
    EXPECT_NEAR(round.area(), 14.784137122636483, 1e-12);
    // Each of the four corners has 16 segments and so 17 points: 4 * 17 = 68, plus the closing
    // point.
    EXPECT_EQ(round.exterior().coords().size(), 69u);
    // Mitred corners fill the whole 5 by 3 rectangle, 15. A bevel cuts a triangle of 0.5 * 0.5 / 2
    // = 0.125 off each of the four corners, which leaves 14.5.
    EXPECT_DOUBLE_EQ(geos::buffer(r, 0.5, {.join = geos::JoinStyle::Mitre}).area(), 15.0);
    EXPECT_DOUBLE_EQ(geos::buffer(r, 0.5, {.join = geos::JoinStyle::Bevel}).area(), 14.5);

    std::vector<Pt> seg{{0, 0}, {1, 0}};
    // A flat cap ends the strip at the line's own ends, so x stays within 0 to 1. Other caps would
    // reach past them.
    geos::Geometry strip = geos::buffer(geos::line_string(seg), 0.05, {.cap = geos::CapStyle::Flat});
    EXPECT_EQ(strip.bounds(), (Box{0, -0.05, 1, 0.05}));
    EXPECT_DOUBLE_EQ(strip.area(), 0.1);
}

TEST(GeosBuffer, OffsetCurveSides) {
    std::vector<Pt> path{{0, 0}, {2, 0}, {2, 2}};
    geos::Geometry line = geos::line_string(path);
    // A positive distance lies to the left of the direction of travel. The path goes right and
    // then up, so its left is the inside of the bend and the two offsets meet at (1.5, 0.5).
    EXPECT_EQ(geos::offset_curve(line, 0.5).wkt(), "LINESTRING (0 0.5, 1.5 0.5, 1.5 2)");
    // A negative distance lies to the right, outside the bend. The mitre keeps a single sharp
    // corner at (2.5, -0.5), where a round join would add points along an arc.
    EXPECT_EQ(geos::offset_curve(line, -0.5, {.join = geos::JoinStyle::Mitre}).wkt(),
              "LINESTRING (0 -0.5, 2.5 -0.5, 2.5 2)");
}

TEST(GeosRepair, MakeValidSplitsABowTie) {
    // The edges (0, 0)-(1, 1) and (1, 0)-(0, 1) cross at (0.5, 0.5). Repair turns the ring into
    // two triangles of base 1 and height 0.5, 0.25 each.
    std::vector<Pt> bow{{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    geos::Geometry p = geos::polygon(bow);
    EXPECT_FALSE(p.is_valid());
    EXPECT_NE(p.validity_reason().find("Self-intersection"), std::string::npos);
    geos::Geometry fixed = geos::make_valid(p);
    EXPECT_TRUE(fixed.is_valid());
    EXPECT_EQ(fixed.type(), geos::GeomType::MultiPolygon);
    EXPECT_DOUBLE_EQ(fixed.area(), 0.5);
}

TEST(GeosRepair, SimplifyAndNormalForm) {
    std::vector<Pt> zigzag{{0, 0}, {1, 0.01}, {2, -0.01}, {3, 0}, {3, 1}};
    // The bumps of 0.01 lie within the tolerance of 0.05 and go, while the true corner at (3, 0)
    // stays.
    EXPECT_EQ(geos::simplify(geos::line_string(zigzag), 0.05).wkt(), "LINESTRING (0 0, 3 0, 3 1)");

    std::vector<Pt> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Pt> cw_other_start{{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    geos::Geometry a = geos::polygon(ccw), b = geos::polygon(cw_other_start);
    // equals_exact goes vertex by vertex, so another start or direction makes the same square
    // differ. Normal form settles both, and equals looks only at the area covered.
    EXPECT_FALSE(geos::equals_exact(a, b, 0.0));
    EXPECT_TRUE(geos::equals_exact(geos::normalized(a), geos::normalized(b), 0.0));
    EXPECT_TRUE(geos::equals(a, b));
}

TEST(GeosPoints, RepresentativePointsAndDistance) {
    std::vector<Pt> ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    geos::Geometry l = geos::polygon(ell);
    // The answer is the middle of the upright arm: x halfway from 0 to 1, y halfway from 1 to 4.
    EXPECT_EQ(geos::point_on_surface(l), (Pt{0.5, 2.5}));
    Pt c = *geos::centroid(l);
    // The L is a 4 by 1 bar and a 1 by 3 arm, so x = (4 * 2 + 3 * 0.5) / 7 = 9.5 / 7. That point
    // falls outside the L, which is why a point on the surface is a separate question.
    EXPECT_DOUBLE_EQ(c.x, 1.3571428571428572);
    EXPECT_DOUBLE_EQ(c.y, 1.3571428571428572);
    // A shape with no area has no such point, and the answer is an empty optional, not an
    // exception.
    EXPECT_FALSE(geos::point_on_surface(geos::empty_multipolygon()).has_value());

    Pt pole = *geos::pole_of_inaccessibility(square(0, 0, 2, 2), 1e-6);
    EXPECT_NEAR(pole.x, 1.0, 1e-5);
    EXPECT_NEAR(pole.y, 1.0, 1e-5);
    // An overlay can leave a line beside its polygons: the circle is the polygons'.
    std::vector<geos::Geometry> mixed;
    mixed.push_back(square(0, 0, 2, 2));
    const Pt stray[] = {{5, 5}, {9, 9}};
    mixed.push_back(geos::line_string(stray));
    Pt in_mixed = *geos::pole_of_inaccessibility(geos::collection(std::move(mixed)), 1e-6);
    EXPECT_NEAR(in_mixed.x, 1.0, 1e-5);
    EXPECT_NEAR(in_mixed.y, 1.0, 1e-5);
    std::vector<geos::Geometry> lines_only;
    lines_only.push_back(geos::line_string(stray));
    // With no polygon in the collection there is no room for a circle, so no point comes back.
    EXPECT_FALSE(geos::pole_of_inaccessibility(geos::collection(std::move(lines_only)), 1e-6).has_value());

    geos::Geometry unit = square(0, 0, 1, 1), far = geos::point({3, 2});
    EXPECT_DOUBLE_EQ(geos::distance(unit, far), std::sqrt(5.0));
    auto nearest = geos::nearest_points(unit, far);
    ASSERT_TRUE(nearest.has_value());
    // The pair follows the order of the arguments: first the point on unit, then the point on far.
    EXPECT_EQ(nearest->first, (Pt{1, 1}));
    EXPECT_EQ(nearest->second, (Pt{3, 2}));
    EXPECT_FALSE(geos::nearest_points(unit, geos::empty_polygon()).has_value());
}

TEST(GeosPredicates, BoundaryRulesAndUndecidableTests) {
    geos::Geometry unit = square(0, 0, 1, 1);
    geos::Geometry edge_point = geos::point({1, 0.5}), inner = geos::point({0.5, 0.5});
    // contains needs the interiors to meet, and a point on the edge has none of its interior
    // inside; covers accepts the boundary.
    EXPECT_FALSE(geos::contains(unit, edge_point));
    EXPECT_TRUE(geos::covers(unit, edge_point));
    EXPECT_TRUE(geos::contains(unit, inner));
    EXPECT_TRUE(geos::within(inner, unit));
    // The squares share the edge x = 1 but no interior, which is what touches asks for.
    EXPECT_TRUE(geos::touches(unit, square(1, 0, 2, 1)));
    EXPECT_TRUE(geos::disjoint(unit, square(2, 0, 3, 1)));
    EXPECT_TRUE(geos::overlaps(unit, square(0.5, 0, 2, 1)));
    EXPECT_TRUE(geos::intersects(unit, edge_point));

    // GEOS cannot decide contains for a polygon with a NaN vertex: the answer
    // 2 must become an exception, never "true".
    std::vector<Pt> broken{{0, 0}, {1, 0}, {std::nan(""), 1}};
    EXPECT_THROW(geos::contains(geos::polygon(broken), unit), geos::GeosError);
    EXPECT_THROW(geos::touches(unit, geos::polygon(broken)), geos::GeosError);
}

TEST(GeosPredicates, RingOrientation) {
    const std::vector<Pt> ccw{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
    // The list is already closed, so reading it backwards gives a closed ring that starts at the
    // same point and runs the other way.
    const std::vector<Pt> cw(ccw.rbegin(), ccw.rend());
    EXPECT_TRUE(geos::is_ccw(geos::linear_ring(ccw)));
    EXPECT_FALSE(geos::is_ccw(geos::linear_ring(cw)));
    EXPECT_TRUE(geos::is_ccw(geos::polygon(ccw).exterior()));
}

TEST(GeosPrepared, ProperContainmentAndPoints) {
    geos::PreparedGeometry plate(square(0, 0, 10, 10));
    EXPECT_TRUE(plate.contains_properly(square(1, 1, 2, 2)));
    // This square has its left side on the plate's edge x = 0. Plain containment allows that;
    // proper containment wants it clear of the boundary.
    EXPECT_TRUE(plate.contains(square(0, 1, 2, 2)));
    EXPECT_FALSE(plate.contains_properly(square(0, 1, 2, 2)));
    // Only the corner from (9, 9) to (10, 10) lies on the plate: enough to intersect, not enough
    // to be covered.
    EXPECT_TRUE(plate.intersects(square(9, 9, 11, 11)));
    EXPECT_FALSE(plate.covers(square(9, 9, 11, 11)));
    EXPECT_TRUE(plate.contains(Pt{5, 5}));
    EXPECT_FALSE(plate.contains(Pt{10, 5}));
    EXPECT_TRUE(plate.covers(Pt{10, 5}));
    EXPECT_DOUBLE_EQ(plate.geometry().area(), 100.0);
    // Distance: to the edges, zero inside, to a hole's edge through the hole.
    EXPECT_DOUBLE_EQ(plate.distance(geos::point({13, 14})), 5.0);
    EXPECT_DOUBLE_EQ(plate.distance(square(2, 2, 3, 3)), 0.0);
    const std::vector<std::vector<Pt>> hole{{{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
    geos::PreparedGeometry ring(geos::polygon(std::vector<Pt>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, hole));
    // The point is in the hole, and the nearest steel is the hole's edge at y = 6, 0.5 away.
    EXPECT_DOUBLE_EQ(ring.distance(geos::point({5, 5.5})), 0.5);

    // The prepared form must go on working after a move; plate is not used again.
    geos::PreparedGeometry moved = std::move(plate);
    EXPECT_TRUE(moved.contains(Pt{5, 5}));
}

TEST(GeosStrTree, HitsAreSortedAndIncludeBoundaries) {
    std::vector<Box> boxes;
    // Counting down makes index 0 the largest box, side 10, and index 9 the smallest, side 1.
    for (int i = 9; i >= 0; --i) boxes.push_back({0.0, 0.0, double(i + 1), double(i + 1)});
    boxes.push_back(Box{});  // empty: never hit
    geos::StrTree tree(boxes);
    // The empty box keeps its place in the numbering although no query returns it, so hits stay
    // indices into the caller's list.
    EXPECT_EQ(tree.size(), 11u);

    std::vector<std::size_t> hits = tree.query(Pt{5, 5});
    EXPECT_EQ(hits, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));  // sizes 10..5, 5 on its edge
    EXPECT_TRUE(tree.query(Pt{20, 20}).empty());
    EXPECT_EQ(tree.query(Box{9.5, 0, 12, 1}), (std::vector<std::size_t>{0}));

    std::vector<geos::Geometry> shapes;
    shapes.push_back(square(0, 0, 1, 1));
    shapes.push_back(square(3, 3, 4, 4));
    shapes.push_back(square(0.5, 0.5, 3.5, 3.5));
    geos::StrTree by_shape(shapes);
    shapes.clear();  // the tree keeps envelopes, not the geometries
    EXPECT_EQ(by_shape.query(Pt{3.2, 3.2}), (std::vector<std::size_t>{1, 2}));
}

// Many levels of the tree, with boxes of every kind it must keep or drop:
// points, segments, duplicates, boxes unbounded on a side or both, empty and
// NaN boxes. Each query answers what a walk over every box answers, for a
// tree built on one thread and for one big enough to be built on several.
TEST(GeosStrTree, QueriesAnswerWhatAWalkOverEveryBoxAnswers) {
    // The expected answers are worked out the same way in both cases; only the number of boxes and
    // of building threads changes.
    const struct {
        int count;
        std::size_t threads;
    } cases[] = {{5000, 1}, {60000, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<Box> boxes;
        unsigned seed = 12345;
        const auto next = [&seed] {
            // A fixed seed makes the same boxes on every run. Unsigned arithmetic wraps by
            // definition, and the results run from 0.00 to 99.99 in steps of 0.01.
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) % 10000) / 100.0;
        };
        for (int i = 0; i < c.count; ++i) {
            // Every seventh box has no width and every fifth no height, so every 35th is a point.
            // The others reach at most 5 in a direction.
            const double x = next(), y = next(), w = (i % 7 == 0) ? 0.0 : next() / 20, h = (i % 5 == 0) ? 0.0 : next() / 20;
            boxes.push_back({x, y, x + w, y + h});
            // The copy gets an index of its own, and a query that meets the box must return both.
            if (i % 97 == 0) boxes.push_back(boxes.back());
        }
        const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
        boxes.push_back({-inf, 40, inf, 41});
        boxes.push_back({-inf, -inf, inf, inf});
        boxes.push_back({30, 30, inf, 31});
        boxes.push_back(Box{});
        boxes.push_back({nan, 1, 2, 3});
        const geos::StrTree tree(boxes, c.threads);
        const auto meets = [](const Box& a, const Box& b) {
            // The comparisons are closed, so boxes that share only an edge or a corner meet. A NaN
            // makes its comparison false.
            return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
        };
        std::vector<Box> queries;
        for (int q = 0; q < 300; ++q) {
            // Every third query is a point. The others alternate with q between sizes up to 50,
            // which gather many hits, and up to 2.5, which gather few.
            const double x = next(), y = next(), size = (q % 3 == 0) ? 0.0 : next() / (q % 2 ? 2 : 40);
            queries.push_back({x, y, x + size, y + size});
        }
        queries.push_back(boxes[10]);           // edges shared exactly
        queries.push_back({-1, -1, 101, 101});  // everything: the hits put in order by marks
        queries.push_back(Box{});
        for (const Box& q : queries) {
            std::vector<std::size_t> walk;
            // Walking up the indices also yields them in rising order, the order the tree
            // promises, so the two lists can be compared directly.
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (!q.empty() && !boxes[i].empty() && !std::isnan(boxes[i].x0) && meets(boxes[i], q)) walk.push_back(i);
            // ASSERT ends the test at the first wrong query, so one broken tree does not print
            // hundreds of failures.
            ASSERT_EQ(tree.query(q), walk) << q.x0 << " " << q.y0 << " " << q.x1 << " " << q.y1;
        }
    }
}

TEST(GeosContext, EachThreadHasItsOwnContextAndErrors) {
    auto work = [](double size, double& area, bool& failed_cleanly) {
        // Each round does a good call and then a failing one, so an error left behind in the
        // thread's context would meet the next round's buffer.
        for (int k = 0; k < 200; ++k) {
            geos::Geometry g = geos::buffer(square(0, 0, size, size), 0.1);
            area = g.area();
            try {
                std::vector<Pt> two{{0, 0}, {size, 0}};
                geos::linear_ring(two);
            } catch (const geos::GeosError& e) {
                failed_cleanly = std::string(e.what()).find("at least 4") != std::string::npos;
            }
        }
    };
    double area1 = 0, area2 = 0;
    bool ok1 = false, ok2 = false;
    // std::thread copies its arguments, so std::ref is needed for the results to reach these
    // variables. They are read only after both joins. The sizes differ, so mixed-up results would
    // show in the areas.
    std::thread t1(work, 1.0, std::ref(area1), std::ref(ok1));
    std::thread t2(work, 2.0, std::ref(area2), std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_NEAR(area1, geos::buffer(square(0, 0, 1, 1), 0.1).area(), 1e-12);
    EXPECT_NEAR(area2, geos::buffer(square(0, 0, 2, 2), 0.1).area(), 1e-12);
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// A plate with a grid of holes: many rings, so GEOS's long loops run long
// enough to look for a stop.
geos::Geometry holed_plate(int n) {
    std::vector<geos::Geometry> discs;
    // Discs of radius 0.3 stand one apart, leaving 0.4 between neighbours and 0.2 to the plate's
    // edge, so none merge: n = 30 gives 900 separate holes.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) discs.push_back(geos::buffer(geos::point({i + 0.5, j + 0.5}), 0.3));
    return geos::difference(square(0, 0, n, n), geos::unary_union(std::move(discs)));
}

TEST(GeosStop, ACancelledJobsCallsStopWhileOtherThreadsWorkOn) {
    const geos::Geometry plate = holed_plate(30);
    // The expected area is taken before any cancelled scope exists on this thread.
    const double shrunk_area = geos::buffer(plate, -0.05).area();
    // Holding the calls as functions lets the loop run each one twice, first under the cancelled
    // job and then after its scope.
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"negative buffer", [&] { geos::buffer(plate, -0.05); }},
        {"union", [&] { geos::union_of(plate, geos::buffer(plate, 0.01)); }},
        {"difference", [&] { geos::difference(square(-1, -1, 31, 31), plate); }},
    };
    base::Progress cancelled;
    cancelled.cancel();
    double other_area = 0;
    // This thread has no StopWhenCancelled of its own, so it must finish its buffers while the
    // main thread's calls are being stopped.
    std::thread other([&] {
        for (int k = 0; k < 5; ++k) other_area = geos::buffer(plate, -0.05).area();
    });
    for (const auto& [name, call] : calls) {
        {
            // The inner braces matter: the scope must end before the same call is made again
            // below.
            const geos::StopWhenCancelled stop(&cancelled);
            EXPECT_THROW(call(), base::Cancelled) << name;
        }
        EXPECT_NO_THROW(call()) << name << " after the job's scope";
    }
    // other_area is written by the other thread and may be read only after this join.
    other.join();
    EXPECT_NEAR(other_area, shrunk_area, 1e-9);

    base::Progress running;
    // A job that is not cancelled must not change the result. running is declared first so that it
    // outlives the scope pointing at it.
    const geos::StopWhenCancelled stop(&running);
    EXPECT_NEAR(geos::buffer(plate, -0.05).area(), shrunk_area, 1e-9);
}

}  // namespace
