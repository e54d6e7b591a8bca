// Grips of every entity kind and the entities their drags make.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_text.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/grips.h"
#include "zorncad/annotate/underlay.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::annotate {
namespace {

using geom::Arc;
using geom::Circle;
using geom::Line;
using geom::Poly;
using geom::Record;
using geom::Text;

// Checks the two halves of grip editing: grips() lists an entity's handles as point and key, and
// apply_grip() takes a key, the drop point and the point where the drag began, and returns a new
// entity. The key is the link between the two, so its spelling and numbering must agree on both
// sides. The result keeps the source's type and id, and also its cut and lead except for
// dimensions, whose cut is reset.
constexpr double PI = 3.141592653589793;

std::vector<std::string> keys_of(const std::vector<Grip>& grips) {
    std::vector<std::string> keys;
    for (const Grip& g : grips) keys.push_back(g.key);
    return keys;
}

// Gives e a recognisable identity so the drag results can be checked against it.
template <class T>
std::shared_ptr<T> marked(std::shared_ptr<T> e) {
    e->cut = "inside";
    e->lead = Record{{"len", 0.3}};
    return e;
}

// Not used for dimensions, because dragging one of their grips sets the cut back to "online".
void expect_same_identity(const geom::Entity& result, const geom::Entity& source) {
    EXPECT_EQ(result.type(), source.type());
    EXPECT_EQ(result.id, source.id);
    EXPECT_EQ(result.cut, source.cut);
    EXPECT_EQ(result.lead, source.lead);
}

TEST(Grips, KeysAndPlacesOfEveryKind) {
    EXPECT_EQ(grips(Line({0, 0}, {2, 4})), (std::vector<Grip>{{{0, 0}, "p0"}, {{2, 4}, "p1"}, {{1, 2}, "mid"}}));
    // The four rim grips share the key "q", since a drag needs only the distance from the centre
    // to the drop point and not which grip was taken.
    EXPECT_EQ(grips(Circle({1, 1}, 2)),
              (std::vector<Grip>{{{1, 1}, "c"}, {{3, 1}, "q"}, {{1, 3}, "q"}, {{-1, 1}, "q"}, {{1, -1}, "q"}}));
    auto arc = grips(Arc({0, 0}, 1, 0, PI / 2));
    EXPECT_EQ(keys_of(arc), (std::vector<std::string>{"c", "a0", "a1", "rad"}));
    EXPECT_NEAR(geom::dist(arc[3].pt, {std::sqrt(0.5), std::sqrt(0.5)}), 0, 1e-12);  // on the arc

    // A bulge of 1 makes the segment from (2, 0) to (2, 2) a half circle around (2, 1), so its
    // middle is (3, 1). The middle grips follow the four vertices, which puts segment 1 at index
    // 5.
    Poly square({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, std::vector<double>{0, 1, 0, 0}, true);
    EXPECT_EQ(keys_of(grips(square)), (std::vector<std::string>{"v0", "v1", "v2", "v3", "m0", "m1", "m2", "m3"}));
    EXPECT_NEAR(geom::dist(grips(square)[5].pt, {3, 1}), 0, 1e-12);  // arc middle, not chord middle
    EXPECT_EQ(grips(square)[7].pt, (Pt{0, 1}));                      // the closing segment
    Poly open({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_EQ(keys_of(grips(open)), (std::vector<std::string>{"v0", "v1", "v2", "v3", "m0", "m1", "m2"}));

    EXPECT_EQ(grips(Text(nullptr, geom::Affine::translate(3, 4))), (std::vector<Grip>{{{3, 4}, "move"}}));
    EXPECT_EQ(keys_of(grips(Dim("aligned", {0, 0}, {1, 0}, {0, 1}))), (std::vector<std::string>{"d0", "d1", "dpos"}));
    EXPECT_EQ(grips(Underlay("a.png", 1, 2, 4, 2)),
              (std::vector<Grip>{{{1, 2}, "ll"}, {{5, 4}, "ur"}, {{3, 3}, "move"}}));
}

TEST(ApplyGrip, LineCircleArc) {
    auto line = marked(std::make_shared<Line>(Pt{0, 0}, Pt{2, 0}));
    struct LineCase {
        const char* key;
        Pt p;
        Pt p0, p1;
    };
    // An end grip goes straight to the drop point. The middle grip moves the line by drop minus
    // start, here (2, 1) - (1, 0) = (1, 1), and an unknown key does the same.
    for (LineCase c : {LineCase{"p0", {5, 5}, {5, 5}, {2, 0}},
                       {"p1", {5, 5}, {0, 0}, {5, 5}},
                       {"mid", {2, 1}, {1, 1}, {3, 1}},
                       {"other", {2, 1}, {1, 1}, {3, 1}}}) {
        auto result = apply_grip(*line, c.key, c.p, {1, 0});
        expect_same_identity(*result, *line);
        EXPECT_EQ(result->as<Line>()->p0, c.p0) << c.key;
        EXPECT_EQ(result->as<Line>()->p1, c.p1) << c.key;
    }
    EXPECT_EQ(line->p1, (Pt{2, 0}));

    auto circle = marked(std::make_shared<Circle>(Pt{1, 1}, 2));
    auto moved = apply_grip(*circle, "c", {4, 4}, {1, 1});
    expect_same_identity(*moved, *circle);
    EXPECT_EQ(moved->as<Circle>()->c, (Pt{4, 4}));
    EXPECT_EQ(moved->as<Circle>()->r, 2);
    // The new radius is the distance from the centre: (1, 1) to (1, 6) gives 5. A drop on the
    // centre itself would give 0 and is held at 0.0001.
    EXPECT_EQ(apply_grip(*circle, "q", {1, 6}, {3, 1})->as<Circle>()->r, 5);
    EXPECT_EQ(apply_grip(*circle, "q", {1, 1}, {3, 1})->as<Circle>()->r, 0.0001);

    auto arc = marked(std::make_shared<Arc>(Pt{0, 0}, 1, 0.25, 2.0));
    // Only the direction of the drop point counts for an end angle: it lies 3 from the centre, yet
    // the radius stays 1.
    auto same = apply_grip(*arc, "a0", {3 * std::cos(0.25), 3 * std::sin(0.25)}, {1, 0});
    expect_same_identity(*same, *arc);
    EXPECT_EQ(same->as<Arc>()->r, 1);
    EXPECT_NEAR(same->as<Arc>()->a0, 0.25, 1e-15);
    EXPECT_EQ(same->as<Arc>()->a1, 2.0);
    // The angle is stored as measured, so it may be negative and smaller than the start angle.
    EXPECT_NEAR(apply_grip(*arc, "a1", {-1, -1}, {0, 1})->as<Arc>()->a1, -3 * PI / 4, 1e-15);
    EXPECT_EQ(apply_grip(*arc, "rad", {0, 0}, {0, 1})->as<Arc>()->r, 0.0001);
    auto shifted = apply_grip(*arc, "c", {5, 5}, {0, 0});
    EXPECT_EQ(shifted->as<Arc>()->c, (Pt{5, 5}));
    EXPECT_EQ(shifted->as<Arc>()->a0, 0.25);
}

TEST(ApplyGrip, PolylineVerticesAndSegments) {
    auto poly = marked(std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 2}, {0, 2}},
                                              std::vector<double>{0, 0.5, 0, 0}, true, "MARK"));
    // Moving a vertex changes the chords beside it but leaves the bulges alone, so the curved
    // segment that ends at this vertex keeps its proportions.
    auto vertex = apply_grip(*poly, "v2", {3, 3}, {2, 2});
    expect_same_identity(*vertex, *poly);
    EXPECT_EQ(vertex->as<Poly>()->pts[2], (Pt{3, 3}));
    EXPECT_EQ(vertex->as<Poly>()->bulges, poly->bulges);
    EXPECT_EQ(vertex->layer, "MARK");

    // A straight segment moves as a whole: its ends (0, 2) and (0, 0) both shift, and the
    // neighbouring segments stretch to follow.
    auto straight = apply_grip(*poly, "m3", {1, 1}, {0, 1});  // the closing segment, moved by (1, 0)
    EXPECT_EQ(straight->as<Poly>()->pts, (std::vector<Pt>{{1, 0}, {2, 0}, {2, 2}, {1, 2}}));
    EXPECT_EQ(straight->as<Poly>()->bulges, poly->bulges);

    // Segment 1 is curved, so dragging its middle changes the bulge and not the ends. A drop on
    // the chord would flatten it to 0, and such a drag is ignored.
    Pt on_chord{2, 1};
    auto unchanged = apply_grip(*poly, "m1", on_chord, grips(*poly)[5].pt);
    EXPECT_EQ(unchanged->as<Poly>()->bulges, poly->bulges);
    EXPECT_EQ(unchanged->as<Poly>()->pts, poly->pts);
    // The half chord is 1, so the bulge equals the distance from the chord to the drop point: (3,
    // 1) gives 1, while (1.5, 1) lies on the other side and turns the sign negative.
    auto flipped = apply_grip(*poly, "m1", {1.5, 1}, grips(*poly)[5].pt);
    EXPECT_LT(flipped->as<Poly>()->bulges[1], 0);
    auto bigger = apply_grip(*poly, "m1", {3, 1}, grips(*poly)[5].pt);
    EXPECT_NEAR(bigger->as<Poly>()->bulges[1], 1.0, 1e-12);

    // Dropping a vertex on its neighbour merges the two, leaving three points in the same entity.
    auto merged = apply_grip(*poly, "v1", {0, 0}, {2, 0});
    EXPECT_EQ(merged->as<Poly>()->pts.size(), 3u);
    EXPECT_EQ(merged->id, poly->id);

    // Valid indices are 0 to 3, written as digits only. A bad index, stray letters or an unknown
    // prefix throws, unlike the line and text grips, which accept any key as a move.
    for (const char* bad : {"v4", "m-1", "vx", "v", "x1", "v01a", ""}) {
        EXPECT_THROW(apply_grip(*poly, bad, {0, 0}, {0, 0}), base::ValueError) << bad;
    }
    Poly open({{0, 0}, {1, 0}});
    // An open polyline of two points has a single segment, "m0", because no segment closes it.
    EXPECT_THROW(apply_grip(open, "m1", {0, 0}, {0, 0}), base::ValueError);
}

TEST(ApplyGrip, TextDimUnderlay) {
    // The builder is shared by all texts, so it is set back to null once the text checks are done.
    geom::set_text_builder([](const Record&) { return geom::Rings{{{0, 0}, {1, 0}, {1, 1}}}; });
    auto text = marked(std::make_shared<Text>(nullptr, geom::Affine::rotate(0.5)));
    // Asking for the rings first builds them, so the moved text can be checked for carrying the
    // same outlines along.
    auto outlines = text->local_rings();
    auto moved = apply_grip(*text, "anything", {3, 4}, {1, 1});
    expect_same_identity(*moved, *text);
    // The first outline point is the origin, which the rotation leaves in place, so it shows the
    // pure shift: (3, 4) - (1, 1) = (2, 3).
    EXPECT_EQ(moved->snap_points()[0].pt, (Pt{2, 3}));
    EXPECT_EQ(moved->as<Text>()->cached_local(), outlines);
    geom::set_text_builder(nullptr);

    auto dim = std::make_shared<Dim>("aligned", Pt{0, 0}, Pt{1, 0}, Pt{0, 1});
    dim->cut = "auto";
    auto dragged = apply_grip(*dim, "d1", {5, 0}, {1, 0});
    EXPECT_EQ(dragged->id, dim->id);
    EXPECT_EQ(dragged->cut, "online");
    EXPECT_EQ(dragged->as<Dim>()->p1, (Pt{5, 0}));

    // The placement of a grip result, read while the result is still held.
    const auto placement = [](const geom::MutableEntityPtr& e) {
        const auto* u = e->as<Underlay>();
        // The box merely carries four numbers to compare: the last two are width and height here,
        // not the far corner.
        return geom::Box{u->x, u->y, u->w, u->h};
    };
    auto picture = marked(std::make_shared<Underlay>("a.png", 0, 0, 2, 1));
    // The horizontal drag alone sets the scale: the width goes from 2 to 3, so the height becomes
    // 1.5.
    auto bigger = apply_grip(*picture, "ur", {3, 1}, {2, 1});
    expect_same_identity(*bigger, *picture);
    EXPECT_EQ(placement(bigger), (geom::Box{0, 0, 3, 1.5}));
    // The right edge stays as well: the width becomes 4 and the height 2, and with the top at 1
    // the bottom lands at -1. The -5 is not used.
    EXPECT_EQ(placement(apply_grip(*picture, "ll", {-2, -5}, {0, 0})), (geom::Box{-2, -1, 4, 2}));  // top edge stays
    // This drop would leave a width of only 0.0005, so the picture stays as it was.
    EXPECT_EQ(placement(apply_grip(*picture, "ll", {1.9995, 0.5}, {0, 0})), (geom::Box{0, 0, 2, 1}));
    EXPECT_EQ(placement(apply_grip(*picture, "move", {2, 2}, {1, 0.5})), (geom::Box{1, 1.5, 2, 1}));
    // A width of zero gives no ratio to keep, so the height is taken from the drop point as well.
    Underlay flat("a.png", 0, 0, 0, 1);
    EXPECT_EQ(placement(apply_grip(flat, "ur", {2, 3}, {0, 1})), (geom::Box{0, 0, 2, 3}));
    EXPECT_EQ(picture->w, 2);
}

}  // namespace
}  // namespace zorncad::annotate
