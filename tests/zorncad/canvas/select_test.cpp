#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "canvas_fixture.h"
#include "geom/entities/entity_text.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Circle;
using geom::Line;
using geom::Poly;

TEST_F(CanvasTest, SetSelectionDropsRepeatsAndUnknownIdsAndAlwaysAnnounces) {
    const auto a = add<Line>(Pt{0, 0}, Pt{1, 0});
    const auto b = add<Line>(Pt{0, 1}, Pt{1, 1});
    Signals sig(*canvas);
    // `sel` keeps the order of first mention, here b then a, while `selected()` answers in drawing
    // order, a then b. One call gives one signal, however many ids it drops.
    canvas->set_selection({b->id, a->id, b->id, "nosuchid0000"});
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{b->id, a->id}));
    EXPECT_EQ(canvas->selected(), (std::vector<geom::EntityPtr>{a, b}));
    EXPECT_EQ(sig.selection, 1);
    canvas->clear_selection();
    canvas->clear_selection();
    // Three calls, three signals: the second clear is announced although the selection was already
    // empty.
    EXPECT_EQ(sig.selection, 3);
    // An id that two entities carry is selected once, even listed in drawing order.
    auto twin = std::make_shared<Line>(Pt{0, 2}, Pt{1, 2});
    twin->id = a->id;
    doc.add({twin});
    canvas->select_all();
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{a->id, b->id}));
    // The selection works by id, so the one entry for a brings back both entities that carry that
    // id. Three entities can therefore come from two selected ids.
    EXPECT_EQ(canvas->selected(), (std::vector<geom::EntityPtr>{a, b, twin}));
}

TEST_F(CanvasTest, SelectedListsDrawingOrderForFewAndForMany) {
    // A few of many entities are looked up through the index, most of them by
    // walking the drawing: both answer in drawing order, after edits too.
    std::vector<geom::EntityPtr> lines;
    for (int k = 0; k < 40; ++k) lines.push_back(add<Line>(Pt{0, 1.0 * k}, Pt{1, 1.0 * k}));
    std::vector<std::size_t> all;
    // The index is unsigned, so it is tested before it is decremented: the body sees 39 down to 0
    // and the loop ends without using a wrapped value.
    for (std::size_t k = 40; k-- > 0;) all.push_back(k);
    // The picks are listed in descending order, so an answer that merely followed the selection
    // would fail. They take 2, 4 and 40 of the 40 entities, to reach both ways of looking up.
    const std::vector<std::vector<std::size_t>> picks = {{30, 3}, {39, 20, 10, 0}, all};
    for (std::vector<std::size_t> pick : picks) {
        std::vector<std::string> ids;
        for (std::size_t k : pick) ids.push_back(lines[k]->id);
        canvas->set_selection(ids);
        std::sort(pick.begin(), pick.end());
        std::vector<geom::EntityPtr> want;
        // Read from the document and not from `lines`, because earlier rounds have replaced
        // entities. By the last pick, entities 3 and 0 are already moved copies.
        for (std::size_t k : pick) want.push_back(doc.entities[k]);
        EXPECT_EQ(canvas->selected(), want) << pick.size();
        auto moved = doc.entities[pick.front()]->transformed(geom::Affine::translate(1, 0));
        moved->id = doc.entities[pick.front()]->id;
        doc.update_entities({{moved->id, moved}});
        // The replacement keeps its id and its place in the drawing, so the selection must yield
        // the new object in the same position without being set again.
        want.front() = moved;
        EXPECT_EQ(canvas->selected(), want) << pick.size();
    }
}

// Ids come back in drawing order with the entities on the hidden and the locked layer left out, so
// only the first and the last line remain.
TEST_F(CanvasTest, SelectAllSkipsHiddenAndLockedLayers) {
    const auto a = add<Line>(Pt{0, 0}, Pt{1, 0});
    add<Line>(Pt{0, 1}, Pt{1, 1}, "HID");
    add<Line>(Pt{0, 2}, Pt{1, 2}, "LOCK");
    const auto d = add<Line>(Pt{0, 3}, Pt{1, 3});
    doc.layers.find("HID")->visible = false;
    doc.layers.find("LOCK")->locked = true;
    canvas->select_all();
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{a->id, d->id}));
}

TEST_F(CanvasTest, DocumentChangesPruneTheSelectionOnlyWhenIdsVanish) {
    const auto a = add<Line>(Pt{0, 0}, Pt{1, 0});
    const auto b = add<Line>(Pt{0, 1}, Pt{1, 1});
    const auto c = add<Line>(Pt{0, 2}, Pt{1, 2});
    canvas->set_selection({c->id, a->id, b->id});
    // This fills the path cache for a before the document changes. The reference is read only
    // here, ahead of the edits that replace and remove a.
    const QPainterPath& cached = canvas->qpath(a);
    EXPECT_FALSE(cached.isEmpty());
    Signals sig(*canvas);
    auto moved = a->transformed(geom::Affine::translate(1, 0));
    moved->id = a->id;
    doc.update_entities({{a->id, moved}});
    // Replacing an entity under its own id loses no selected id, so nothing is announced. This
    // differs from `set_selection`, which signals even when nothing changes.
    EXPECT_EQ(sig.selection, 0);
    doc.remove({b});
    EXPECT_EQ(sig.selection, 1);
    // Pruning takes out b alone and leaves the others in the order they were selected, c before a,
    // not in drawing order.
    EXPECT_EQ(canvas->sel, (std::vector<std::string>{c->id, a->id}));
    doc.clear();
    EXPECT_EQ(sig.selection, 2);
    EXPECT_TRUE(canvas->sel.empty());
    doc.clear();
    // The second clear finds no selected id to drop, so the count stays at 2.
    EXPECT_EQ(sig.selection, 2);
}

// The tolerance is 7 pixels, turned into inches by the scale. At 12 pixels per inch it is 7/12,
// about 0.583, so 0.5 hits and 0.6 misses. At 100 it is 0.07, and a point at exactly that distance
// still hits.
TEST_F(CanvasTest, HitMeasuresWithinTheTolerance) {
    view(12);
    const auto line = add<Line>(Pt{0, 0}, Pt{10, 0});
    EXPECT_EQ(canvas->hit({5, 0.5}), line);
    EXPECT_EQ(canvas->hit({5, 0.6}), nullptr);
    view(100);
    EXPECT_EQ(canvas->hit({5, 0.07}), line);
    EXPECT_EQ(canvas->hit({5, 0.0701}), nullptr);
}

TEST_F(CanvasTest, HitTieGoesToTheLaterEntity) {
    view(50);
    const auto first = add<Line>(Pt{-1, -1}, Pt{1, 1});
    const auto second = add<Line>(Pt{-1, 1}, Pt{1, -1});
    // Both diagonals pass through the origin, so both distances are 0 and drawing order decides:
    // the later one is taken.
    EXPECT_EQ(canvas->hit({0, 0}), second);
    // A strictly nearer earlier entity still wins.
    const auto near = add<Line>(Pt{-1, 0.01}, Pt{1, 0.01});
    // The distance to `near` is 0.001 and to either diagonal 0.011/√2, about 0.008. All are within
    // 7/50 = 0.14 inch, so the smallest distance decides.
    EXPECT_EQ(canvas->hit({0, 0.011}), near);
    EXPECT_EQ(canvas->hit({0.5, 0.5}), first);
}

TEST_F(CanvasTest, HitRespectsHiddenAndLockedLayers) {
    view(50);
    const auto locked = add<Line>(Pt{0, 0}, Pt{1, 0}, "LOCK");
    add<Line>(Pt{0, 1}, Pt{1, 1}, "HID");
    doc.layers.find("HID")->visible = false;
    doc.layers.find("LOCK")->locked = true;
    EXPECT_EQ(canvas->hit({0.5, 0}), nullptr);
    // The second argument is the tolerance in pixels. Passing false as the third lets locked
    // layers be hit, but hidden ones stay out of reach, as the next check shows.
    EXPECT_EQ(canvas->hit({0.5, 0}, 7, false), locked);
    EXPECT_EQ(canvas->hit({0.5, 1}, 7, false), nullptr);
}

TEST_F(CanvasTest, WindowTakesWhatIsInsideCrossingAlsoWhatTouches) {
    view(20);
    const auto inside = add<Circle>(Pt{5, 5}, 1);
    const auto through = add<Line>(Pt{0, 5}, Pt{20, 5});
    // With radius 50 the outline runs far outside the window, whose corners are about 4.2 from the
    // centre. Enclosing the window does not count as touching it, so neither mode takes this
    // circle.
    const auto around = add<Circle>(Pt{5, 5}, 50);
    const auto border = add<Line>(Pt{2, 0}, Pt{2, 2});  // touches the window's left edge from outside
    const auto exact = add<Poly>(std::vector<Pt>{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, std::nullopt, true);
    const auto far = add<Line>(Pt{30, 30}, Pt{31, 31});
    (void)around;
    (void)far;
    const Pt a{2, 2}, b{8, 8};
    const std::vector<std::string> window{inside->id, border->id, exact->id};
    // The window's edges belong to it: the polygon that coincides with them is inside. The border
    // line is not, because it runs from y = 0 up to the corner at (2, 2).
    EXPECT_EQ(canvas->window_select(a, b, false), (std::vector<std::string>{inside->id, exact->id}));
    // The corners may be given in either order. The mode comes from the third argument alone, not
    // from the direction of the drag.
    EXPECT_EQ(canvas->window_select(b, a, false), canvas->window_select(a, b, false));
    EXPECT_EQ(canvas->window_select(a, b, true),
              (std::vector<std::string>{inside->id, through->id, border->id, exact->id}));
}

TEST_F(CanvasTest, GripsAreLimitedAndPickedByManhattanDistance) {
    view(10);
    std::vector<std::string> ids;
    for (int i = 0; i < 41; ++i) ids.push_back(add<Line>(Pt{i * 2.0, 0}, Pt{i * 2.0 + 1, 0})->id);
    canvas->set_selection(std::vector<std::string>(ids.begin(), ids.begin() + 40));
    // A line has three grips, so 40 lines give 120. One more selected entity does not shorten the
    // list but empties it, and `grip_at` then finds nothing either.
    EXPECT_EQ(canvas->grip_list().size(), 120u);
    canvas->set_selection(ids);
    EXPECT_TRUE(canvas->grip_list().empty());
    EXPECT_FALSE(canvas->grip_at(canvas->w2s({0, 0})));

    canvas->set_selection({ids[0]});
    const QPointF p0 = canvas->w2s({0, 0});
    ASSERT_TRUE(canvas->grip_at(p0 - QPointF(9, 0)));
    EXPECT_EQ(canvas->grip_at(p0 - QPointF(9, 0))->key, "p0");
    EXPECT_FALSE(canvas->grip_at(p0 - QPointF(10, 0)));
    // The distance is |dx| + |dy|, so (5, 5) counts as 10 pixels and misses just as (10, 0) does,
    // although it is only about 7.1 away in a straight line.
    EXPECT_FALSE(canvas->grip_at(p0 - QPointF(5, 5)));
}

TEST_F(CanvasTest, GripsStopAtThreeThousandAndSkipLockedLayers) {
    std::vector<Pt> many;
    for (int i = 0; i < 2000; ++i) many.push_back({i * 0.01, (i % 2) * 0.01});
    const auto big = add<Poly>(many);
    const auto second = add<Line>(Pt{0, 5}, Pt{1, 5});
    const auto locked = add<Line>(Pt{0, 6}, Pt{1, 6}, "LOCK");
    doc.layers.find("LOCK")->locked = true;
    canvas->set_selection({big->id, second->id, locked->id});
    const std::vector<CanvasGrip> grips = canvas->grip_list();
    // The polyline fills the limit by itself, so the list is cut at 3000 and the last grip is
    // still the polyline's; the line after it gets none.
    ASSERT_EQ(grips.size(), 3000u);
    EXPECT_EQ(grips.back().ent, big);
    canvas->set_selection({second->id, locked->id});
    // The three grips are those of `second`. The locked line is in the selection but offers no
    // grips.
    EXPECT_EQ(canvas->grip_list().size(), 3u);
}

TEST_F(CanvasTest, CircleQuadrantGripsShareTheirKeyAndTiesGoToTheEarlierEntity) {
    view(50);
    const auto circle = add<Circle>(Pt{0, 0}, 1);
    const auto line = add<Line>(Pt{1, 0}, Pt{3, 0});
    canvas->set_selection({circle->id, line->id});
    // The point (1, 0) is both a quadrant of the circle and the start of the line. Equal distances
    // go to the earlier entity here, the reverse of how `hit` settles a tie.
    const std::optional<CanvasGrip> g = canvas->grip_at(canvas->w2s({1, 0}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ent, circle);
    EXPECT_EQ(g->key, "q");
    EXPECT_EQ(canvas->grip_list().size(), 5u + 3u);
}

}  // namespace
}  // namespace zorncad::canvas::testing

namespace zorncad::canvas::testing {
namespace {

// Texts in these tests are one 2-inch square letter with a 1-inch square hole.
class TextHitTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        // The builder ignores its record, so each text gets the same two rings at the origin: the
        // outer square first, then the hole.
        geom::set_text_builder([](const geom::Record&) {
            return geom::Rings{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}};
        });
    }
    // The builder is installed through a free function and not on the fixture, so it is replaced
    // by an empty one here to keep these rings out of other tests.
    void TearDown() override {
        CanvasTest::TearDown();
        geom::set_text_builder({});
    }
};

TEST_F(TextHitTest, InsideTheLetterHitsInsideItsHoleMeasuresToTheOutline) {
    view(100);  // tolerance 0.07 inch
    const auto text = add<geom::Text>(nullptr);
    EXPECT_EQ(canvas->hit({0.25, 1.0}), text);    // in the fill, 0.25 from the nearest edge
    EXPECT_EQ(canvas->hit({1.0, 1.0}), nullptr);  // in the hole, 0.5 from its edges
    EXPECT_EQ(canvas->hit({1.0, 0.56}), text);    // in the hole, near its edge
    const auto later = add<geom::Text>(nullptr);
    EXPECT_EQ(canvas->hit({0.25, 1.0}), later);  // both contain the point: the later wins
    // Its insertion point snaps, but only near its outline box.
    const std::optional<SnapHit> s = canvas->find_snap({0.01, 0.01});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "insert");
}

TEST_F(TextHitTest, AMovedTextIsFoundAndSnappedWhereItNowStands) {
    view(100);
    canvas->snaps.set("nearest", true);
    const auto text = add<geom::Text>(nullptr);
    // Hitting the text before the move gives anything remembered about its shape a chance to go
    // stale, which the checks after the update would reveal.
    ASSERT_EQ(canvas->hit({0.25, 1.0}), text);
    const geom::EntityPtr moved = text->transformed(geom::Affine::translate(10, 0));  // same id
    doc.update_entities({{text->id, moved}});
    EXPECT_EQ(canvas->hit({0.25, 1.0}), nullptr);
    // The builder returns the same rings for any text, so the shift by 10 has to be applied
    // outside it.
    EXPECT_EQ(canvas->hit({10.25, 1.0}), moved);
    EXPECT_EQ(canvas->hit({11.0, 0.56}), moved);
    // The insertion corner is 1 inch away, far beyond reach, so only `nearest` can answer. It
    // gives the point on the moved left edge, x = 10.
    const std::optional<SnapHit> s = canvas->find_snap({10.02, 1.0});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, "nearest");
    EXPECT_NEAR(s->pt.x, 10.0, 1e-12);
    ASSERT_TRUE(doc.undo());
    // The pointers are compared, so undo must bring back the original object and not an equal
    // copy.
    EXPECT_EQ(canvas->hit({0.25, 1.0}), text) << "undo gives back the text where it stood";
}

TEST_F(CanvasTest, CutColoursDefaultWithoutSettings) {
    EXPECT_EQ(canvas->cut_colors.at("inside"), QColor(0xff, 0x3b, 0x3b));
    EXPECT_EQ(canvas->cut_colors.at("outside"), QColor(0x3f, 0x8c, 0xff));
    EXPECT_EQ(canvas->cut_colors.at("online"), QColor(0x33, 0xdd, 0x66));
}

TEST_F(CanvasTest, PainterPathsAreCachedPerEntityObjectAndFollowArcs) {
    const auto arc = add<geom::Arc>(Pt{0, 0}, 1.0, 0.0, M_PI / 2);
    const QPainterPath& first = canvas->qpath(arc);
    // Comparing addresses shows that the second call returns the stored path and does not build
    // another.
    EXPECT_EQ(&first, &canvas->qpath(arc));
    EXPECT_NEAR(first.pointAtPercent(0).x(), 1.0, 1e-9);
    EXPECT_NEAR(first.pointAtPercent(1).y(), 1.0, 1e-9);
    // The middle of the quarter circle is at x = √0.5, about 0.707. The margin is wider than at
    // the ends because a QPainterPath holds only lines and cubic curves, which approximate an arc.
    EXPECT_NEAR(first.pointAtPercent(0.5).x(), std::sqrt(0.5), 1e-6);
    QPainterPath path;
    // No segments must add nothing to the path, even with the last argument true.
    segs_qpath(path, {}, true);
    EXPECT_TRUE(path.isEmpty());
    // A negative angle runs clockwise: from (1, 0) the arc ends at (0, -1), so the direction
    // survives the conversion to a path.
    const geom::Seg cw = geom::ArcSeg{{0, 0}, 1.0, 0.0, -M_PI / 2};
    segs_qpath(path, {cw}, false);
    EXPECT_NEAR(path.pointAtPercent(1).y(), -1.0, 1e-9);
}

}  // namespace
}  // namespace zorncad::canvas::testing
