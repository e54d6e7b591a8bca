// Laying a triangle strip flat: the third-vertex construction with and
// without a side to avoid, true edge lengths, fans that open out, skipped
// triangles, opened seams, and broken strips.
#include "zorncad/generators/fabrication/strip_unfolding.h"

#include <cmath>
#include <numbers>

#include "base/errors.h"
#include "fabrication_test_support.h"

namespace zorncad::generators::fabrication {
namespace {

using namespace testing;

StripVertex v(const char* key, double x, double y, double z = 0) { return {key, {x, y, z}}; }

TEST(Third, ThePointAtTwoDistancesAwayFromASide) {
    struct Case {
        const char* what;
        Pt a, b;
        double ra, rb;
        std::optional<Pt> away;
        Pt want;
    };
    const Case cases[] = {
        {"left with nothing to avoid", {0, 0}, {4, 0}, 3, 5, std::nullopt, {0, 3}},
        {"away from a point on the left", {0, 0}, {4, 0}, 3, 5, Pt{1, 1}, {0, -3}},
        {"away from a point on the right", {0, 0}, {4, 0}, 3, 5, Pt{1, -1}, {0, 3}},
        {"a tie goes right", {0, 0}, {4, 0}, 3, 5, Pt{2, 0}, {0, -3}},
        {"lengths that cannot close land on the edge", {0, 0}, {10, 0}, 3, 3, std::nullopt, {5, 0}},
        {"or on its extension", {0, 0}, {2, 0}, 1, 4, std::nullopt, {-2.75, 0}},
        {"no edge: the first point", {1, 2}, {1, 2}, 3, 7, Pt{0, 0}, {1, 2}},
        {"left of an upward edge", {0, 0}, {0, 4}, 3, 5, std::nullopt, {-3, 0}},
    };
    for (const Case& c : cases) {
        const Pt got = detail::_third(c.a, c.b, c.ra, c.rb, c.away);
        EXPECT_NEAR(got.x, c.want.x, 1e-12) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-12) << c.what;
    }
    EXPECT_EQ(d3({0, 0, 0}, {1, 2, 2}), 3);
}

TEST(Unfold, FirstTriangleThenEachAcrossItsHinge) {
    // A triangle with sides 5, 3 and sqrt(10), tilted in space.
    const FlatLayout one = detail::_unfold({{v("A", 1, 1, 1), v("B", 1, 4, 5), v("C", 1, 1, 4)}});
    ASSERT_EQ(one.in_order().size(), 3u);
    EXPECT_EQ(one.in_order()[2].first, "C");
    EXPECT_TRUE(same_points({one.at("A"), one.at("B"), one.at("C")}, {{0, 0}, {5, 0}, {2.4, 1.8}}, 1e-12));

    // A flat unit square split along b-c comes back as itself.
    const FlatLayout square =
        detail::_unfold({{v("a", 0, 0), v("b", 1, 0), v("c", 0, 1)}, {v("b", 1, 0), v("c", 0, 1), v("d", 1, 1)}});
    EXPECT_TRUE(same_points({square.at("d")}, {{1, 1}}, 1e-12));
    EXPECT_THROW(square.at("e"), base::KeyError);
}

TEST(Unfold, SkippedTrianglesLeaveTheReferenceAlone) {
    const std::vector<StripTriangle> tris = {
        {v("a", 0, 0), v("b", 1, 0), v("c", 0, 1)},
        {v("b", 1, 0), v("c", 0, 1), v("d", 1, 1)},
        {v("c", 0, 1), v("a", 0, 0), v("b", 1, 0)},  // lays nothing
        // Hinge a-d: folded away from b (the last triangle that laid a
        // vertex), so e lands on c's side of the diagonal, where it is in 3D.
        {v("a", 0, 0), v("d", 1, 1), v("e", 0, 2)},
    };
    const FlatLayout flat = detail::_unfold(tris);
    EXPECT_EQ(flat.in_order().size(), 5u);
    EXPECT_TRUE(same_points({flat.at("e")}, {{0, 2}}, 1e-12));
}

TEST(Unfold, ConeFanOpensWithTrueLengths) {
    // A right cone of base radius 3 and height 4 (slant 5), fanned from its
    // apex over 12 chords of its base circle: the flat fan keeps every base
    // point 5 from the apex and opens by each triangle's true apex angle.
    const int steps = 12;
    std::vector<std::string> keys;
    for (int i = 0; i <= steps; ++i) keys.push_back("p" + std::to_string(i));
    const auto base = [&](int i) {
        const double a = 2 * std::numbers::pi * i / steps;
        return StripVertex{keys[static_cast<std::size_t>(i)], {3 * std::cos(a), 3 * std::sin(a), 0}};
    };
    std::vector<StripTriangle> fan;
    for (int i = 0; i < steps; ++i) fan.push_back({StripVertex{"apex", {0, 0, 4}}, base(i), base(i + 1)});
    const FlatLayout flat = detail::_unfold(fan);
    const Pt apex = flat.at("apex");
    double previous = -1;
    for (int i = 0; i <= steps; ++i) {
        const Pt p = flat.at(keys[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(dist(apex, p), 5, 1e-12) << i;
        // Each triangle lies beyond the one before it: the angle only grows.
        const double turned = std::acos(std::clamp((p.x - apex.x) / 5, -1.0, 1.0));
        const double a = p.y >= apex.y ? turned : 2 * std::numbers::pi - turned;
        if (i > 0) {
            EXPECT_GT(a, previous) << i;
            const Pt q = flat.at(keys[static_cast<std::size_t>(i) - 1]);
            EXPECT_NEAR(dist(p, q), 2 * 3 * std::sin(std::numbers::pi / steps), 1e-12) << i;
        }
        previous = a;
    }
    const double chord = 2 * 3 * std::sin(std::numbers::pi / steps);
    EXPECT_NEAR(previous, steps * 2 * std::asin(chord / 2 / 5), 1e-12);
}

TEST(Unfold, SeamKeysAreLaidApartAndBrokenStripsRefused) {
    // One 3D point under two keys opens a seam: s2 is s1 mirrored across a-b.
    const FlatLayout opened =
        detail::_unfold({{v("s1", 0, 1), v("a", 0, 0), v("b", 1, 0)}, {v("a", 0, 0), v("b", 1, 0), v("s2", 0, 1)}});
    EXPECT_TRUE(same_points({opened.at("s1"), opened.at("a"), opened.at("b"), opened.at("s2")},
                            {{0, 0}, {1, 0}, {1, 1}, {2, 0}}, 1e-12));

    EXPECT_THROW(detail::_unfold({}), base::ValueError);
    EXPECT_THROW(
        detail::_unfold({{v("a", 0, 0), v("b", 1, 0), v("c", 0, 1)}, {v("c", 0, 1), v("x", 5, 5), v("y", 6, 5)}}),
        base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::fabrication
