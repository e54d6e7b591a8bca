// The spatial index must give exactly the answers of a walk over every entity.
#include <cmath>
#include <limits>
#include <random>
#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "canvas_fixture.h"
#include "zorncad/canvas/entity_index.h"
#include "zorncad/annotate/annotation_reader.h"
#include "geom/entities/drill.h"
#include "geom/core/paths.h"

namespace zorncad::canvas::testing {
namespace {

using geom::Arc;
using geom::Circle;
using geom::Line;

// hit() as a plain walk over the document, newest first.
geom::EntityPtr hit_by_walk(const Canvas& cv, Pt wp, double tol_px) {
    // The reach is given in pixels and turned into world units here, so the same pick covers more
    // of the drawing when zoomed out.
    const double tol = cv.px(tol_px);
    geom::EntityPtr best;
    double best_d = 0;
    // Walking from the back and replacing the best only on a strictly smaller distance means that
    // of two equally near entities the later one in the document wins. The index has to settle
    // ties the same way.
    for (auto it = cv.doc.entities.rbegin(); it != cv.doc.entities.rend(); ++it) {
        const geom::EntityPtr& e = *it;
        if (!cv.doc.editable(*e)) continue;
        const geom::Box b = e->bbox();
        // The box is grown by the tolerance before the point is tested, so a point just outside an
        // entity but within reach is still measured.
        if (wp.x < b.x0 - tol || wp.x > b.x1 + tol || wp.y < b.y0 - tol || wp.y > b.y1 + tol) continue;
        // An entity without segments keeps the infinite distance and so cannot be picked.
        double d = std::numeric_limits<double>::infinity();
        for (const geom::Seg& s : e->all_segs()) d = std::min(d, geom::project(s, wp).distance);
        if (d <= tol && (!best || d < best_d)) {
            best = e;
            best_d = d;
        }
    }
    return best;
}

// Compares picks and window selections with plain walks over a random drawing. The walks read
// doc.entities and not ents, because ents goes on holding the objects that the updates below
// replace.
TEST_F(CanvasTest, IndexedQueriesMatchAFullWalk) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 40.0), size(0.05, 3.0), angle(-3.0, 3.0);
    std::vector<geom::EntityPtr> ents;
    for (int i = 0; i < 1500; ++i) {
        const Pt p{coord(rng), coord(rng)};
        switch (i % 3) {
        // The angle range doubles as the y offset, so lines slope up or down by up to 3. The x
        // offset is at least 0.05, which keeps a line from shrinking to a point.
        case 0: ents.push_back(std::make_shared<Line>(p, Pt{p.x + size(rng), p.y + angle(rng)})); break;
        case 1: ents.push_back(std::make_shared<Circle>(p, size(rng))); break;
        // The order in which these arguments draw from rng is up to the compiler, so the drawing
        // may differ between builds. The test compares two answers for the same drawing and does
        // not rest on particular numbers.
        default: ents.push_back(std::make_shared<Arc>(p, size(rng), angle(rng), angle(rng))); break;
        }
    }
    doc.add(ents);
    doc.layers.set("LOCKED", {"#ffffff", true, true, true});
    // Steps of 11 touch 137 of the 1500 entities (0, 11, ... 1496). As 11 and 3 share no factor,
    // lines, circles and arcs are all among them, and both the walk and the canvas must apply
    // doc.editable to them.
    for (std::size_t i = 0; i < ents.size(); i += 11) {
        auto moved = ents[i]->copy();
        moved->layer = "LOCKED";
        // The update finds its target by id, so the copy must carry the id of the entity it
        // replaces.
        moved->id = ents[i]->id;
        doc.update_entities({{ents[i]->id, moved}});
    }
    view(30, 0, 1300);
    int hits = 0;
    for (int k = 0; k < 3000; ++k) {
        const Pt wp{coord(rng), coord(rng)};
        const geom::EntityPtr walked = hit_by_walk(*canvas, wp, 7);
        // Shared pointers compare by address, so the canvas must return the very same object. The
        // 7 pixels given to the walk have to equal the reach hit() uses when none is passed, or
        // the two would differ near its edge.
        EXPECT_EQ(canvas->hit(wp), walked) << wp.x << ", " << wp.y;
        hits += walked != nullptr;
    }
    EXPECT_GT(hits, 300);  // the sample exercises real picks, not only misses

    // Window selection: every entity whose box lies inside, in document order.
    for (int k = 0; k < 200; ++k) {
        // The corners are drawn independently, so the second is as likely to lie left of or below
        // the first. With false as the last argument the answer must not depend on that order.
        const Pt a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        std::vector<std::string> walked;
        for (const geom::EntityPtr& e : doc.entities) {
            if (!doc.editable(*e)) continue;
            const geom::Box bb = e->bbox();
            // The comparisons include equality: a box that just touches the window's edge counts
            // as inside.
            if (bb.x0 >= std::min(a.x, b.x) && bb.x1 <= std::max(a.x, b.x) && bb.y0 >= std::min(a.y, b.y) &&
                bb.y1 <= std::max(a.y, b.y))
                walked.push_back(e->id);
        }
        EXPECT_EQ(canvas->window_select(a, b, false), walked);
    }
}

TEST_F(CanvasTest, DrillQueriesMatchAWalk) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0.0, 40.0), dia(0.01, 6.0);
    std::vector<geom::EntityPtr> ents;
    double largest = 0.0;
    for (int i = 0; i < 600; ++i) {
        const Pt p{coord(rng), coord(rng)};
        // A third of the entities, 200 of 600, are plain circles, which drills_near() and the
        // largest radius must leave out. The other 400 are drill marks.
        if (i % 3 == 0) {
            ents.push_back(std::make_shared<Circle>(p, 1.0));  // a circle, not a drill mark
            continue;
        }
        const double d = dia(rng);
        ents.push_back(geom::drill_mark(p, d));
        // drill_mark() takes a diameter while the index reports a radius, hence the halving.
        largest = std::max(largest, d / 2);
    }
    doc.add(ents);
    EXPECT_NEAR(canvas->index().largest_drill_radius(), largest, 1e-12);
    for (int k = 0; k < 300; ++k) {
        const Pt a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        const geom::Box q{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        std::vector<std::size_t> walked;
        for (std::size_t i = 0; i < doc.entities.size(); ++i)
            if (geom::is_drill(*doc.entities[i]) && geom::bbox_overlap(doc.entities[i]->bbox(), q)) walked.push_back(i);
        // Both sides are lists of positions in the document, so a wrong order or a position given
        // twice fails as well as a missing one.
        EXPECT_EQ(canvas->index().drills_near(q), walked);
    }
}

// An index that followed a run of edits answers as one built for the result.
TEST(EntityIndexFollow, AnswersAsAnIndexBuiltAnew) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(0.0, 40.0), size(0.05, 3.0);
    // The kind is taken modulo 4, so the 800 calls below with a running number give 200 of each
    // sort, and any non-negative number is a valid kind.
    const auto random_entity = [&](int kind) -> geom::EntityPtr {
        const Pt p{coord(rng), coord(rng)};
        switch (kind % 4) {
        case 0: return std::make_shared<Line>(p, Pt{p.x + size(rng), p.y - size(rng)});
        case 1: return std::make_shared<Circle>(p, size(rng));
        case 2: return std::make_shared<Arc>(p, size(rng), 0.2, 2.0);
        default: return geom::drill_mark(p, size(rng));
        }
    };
    std::vector<geom::EntityPtr> list;
    for (int i = 0; i < 800; ++i) list.push_back(random_entity(i));
    // This one index is carried through all the rounds, so an error left by one edit can show up
    // in a later round.
    EntityIndex followed(list);
    const auto boxes = [&] {
        std::vector<geom::Box> out;
        for (int k = 0; k < 60; ++k) {
            const Pt a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
            out.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        }
        return out;
    };
    // Copies the pointers, so going back restores the same entity objects, as an undo would, and
    // not equal new ones.
    const std::vector<geom::EntityPtr> first = list;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Replace a few, sometimes append one, sometimes go back to the first list.
        if (round % 13 == 12) {
            // Happens in rounds 12, 25 and 38. Each time four entities have been appended since
            // the last return, so the list shrinks from 804 to 800. Round 12 is also divisible by
            // 3, but this branch comes first and nothing is appended.
            list = first;
        } else {
            // The same position may be drawn twice, so a round replaces at most three entities.
            for (int k = 0; k < 3; ++k) list[rng() % list.size()] = random_entity(int(rng() % 4));
            if (round % 3 == 0) list.push_back(random_entity(round));
        }
        // A refusal is accepted only while the list holds no more than the first 800, which is the
        // case from a return to the first list until the next append. In the other rounds the
        // index has to follow. After a refusal it is rebuilt, so that the next round starts from
        // the current list.
        if (!followed.follow(list)) {
            ASSERT_LE(list.size(), first.size()) << "only a shorter list is built anew";
            followed = EntityIndex(list);
        }
        const EntityIndex fresh(list);
        EXPECT_EQ(followed.drills(), fresh.drills());
        EXPECT_EQ(followed.without_geometry(), fresh.without_geometry());
        for (const geom::Box& q : boxes()) {
            EXPECT_EQ(followed.near(q), fresh.near(q));
            EXPECT_EQ(followed.centres_near(q), fresh.centres_near(q));
            EXPECT_EQ(followed.drills_near(q), fresh.drills_near(q));
        }
        const geom::EntityPtr& some = list[rng() % list.size()];
        EXPECT_EQ(followed.positions_of(some->id), fresh.positions_of(some->id));
        for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(followed.box(i), fresh.box(i)) << i;
    }
    // Round 39 appends and makes the list 801 long, where a refusal would already have failed
    // above. Its edits must therefore still be listed here.
    EXPECT_FALSE(followed.changes().empty()) << "the last rounds were followed, not built anew";
}

// A move of every entity keeps the trees: queries answer as an index built anew.
TEST(EntityIndexFollow, AMoveOfEverythingAnswersAsAnIndexBuiltAnew) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> coord(0.0, 40.0), size(0.05, 3.0);
    std::vector<geom::EntityPtr> list;
    for (int i = 0; i < 600; ++i) {
        const Pt p{coord(rng), coord(rng)};
        switch (i % 4) {
        case 0: list.push_back(std::make_shared<Line>(p, Pt{p.x + size(rng), p.y - size(rng)})); break;
        case 1: list.push_back(std::make_shared<Circle>(p, size(rng))); break;
        case 2: list.push_back(std::make_shared<Arc>(p, size(rng), 0.2, 2.0)); break;
        default: list.push_back(geom::drill_mark(p, size(rng))); break;
        }
    }
    // Builds the moved image of a list in the same order, with id and cut carried over, so that
    // position k before and after the move is the same entity.
    const auto moved = [](const std::vector<geom::EntityPtr>& from, Pt d) {
        std::vector<geom::EntityPtr> out;
        for (const geom::EntityPtr& e : from) {
            geom::MutableEntityPtr image = e->transformed(geom::Affine::translate(d.x, d.y));
            image->id = e->id;
            image->cut = e->cut;
            out.push_back(std::move(image));
        }
        return out;
    };
    EntityIndex followed(list);
    std::vector<geom::EntityPtr> partly = moved(list, {1, 1});
    partly[7] = list[7];
    // Position 7 keeps its old object, so this is no move of everything. The refusal must also
    // leave the index usable, since the loop below goes on with it.
    EXPECT_FALSE(followed.follow_move(partly)) << "some moved, one stayed";
    const std::vector<geom::EntityPtr> first = list;
    for (const Pt d : {Pt{0.1, -0.3}, Pt{-12.5, 7.25}, Pt{1e3, 0.0}}) {
        SCOPED_TRACE(d.x);
        // Each offset applies to the result of the one before, so the moves add up: after the
        // third the drawing lies 987.6 right of and 6.95 above its start.
        list = moved(list, d);
        ASSERT_TRUE(followed.follow_move(list));
        const EntityIndex fresh(list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const geom::Box &a = followed.box(i), &b = fresh.box(i);
            ASSERT_NEAR(a.x0, b.x0, 1e-9);
            ASSERT_NEAR(a.y1, b.y1, 1e-9);
        }
        for (int k = 0; k < 80; ++k) {
            // The query boxes are shifted by the x of the first entity. After the last move the
            // drawing lies near x = 1000, where boxes left at 0 to 40 would find nothing and two
            // empty answers would agree without proving anything. In y the total shift is small
            // enough to need no correction.
            const Pt a{coord(rng) + list[0]->bbox().x0, coord(rng)}, b{coord(rng) + list[0]->bbox().x0, coord(rng)};
            const geom::Box q{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            EXPECT_EQ(followed.near(q), fresh.near(q));
            EXPECT_EQ(followed.centres_near(q), fresh.centres_near(q));
            EXPECT_EQ(followed.drills_near(q), fresh.drills_near(q));
        }
        // The ids are kept by the moves, so the lookup must still give position 5 and no second
        // entry.
        EXPECT_EQ(followed.positions_of(list[5]->id), std::vector<std::size_t>{5});
    }
    // Edits of a few after a move are followed too, and undo goes back.
    std::vector<geom::EntityPtr> edited = list;
    // One drill mark is moved up by 5 while the rest keep their objects. The query at its new
    // place would miss it if the index still had the old box.
    edited[3] = moved({list[3]}, {0, 5})[0];
    ASSERT_TRUE(followed.follow(edited));
    const geom::Box q = edited[3]->bbox();
    EXPECT_EQ(followed.near(q), EntityIndex(edited).near(q));
    ASSERT_TRUE(followed.follow(list));
}

TEST_F(CanvasTest, IndexFollowsEveryDocumentChange) {
    view(50);
    const auto line = add<Line>(Pt{0, 0}, Pt{2, 0});
    EXPECT_EQ(canvas->hit({1, 0}), line);
    // The image gets the line's id so that the update replaces the line in place of adding a
    // second one.
    auto moved = line->transformed(geom::Affine::translate(0, 5));
    moved->id = line->id;
    doc.update_entities({{line->id, moved}});
    EXPECT_EQ(canvas->hit({1, 0}), nullptr);
    EXPECT_EQ(canvas->hit({1, 5}), moved);
    doc.undo();
    EXPECT_NE(canvas->hit({1, 0}), nullptr);
}

// A big drawing opened over a small one: its index is made on a worker, and
// every question asked before it arrives answers for the new drawing, not
// from the old index.
TEST_F(CanvasTest, ABigDrawingAnswersWhileItsIndexIsBuilt) {
    view(50);
    const auto old_line = add<Line>(Pt{0, 0}, Pt{2, 0});
    ASSERT_EQ(canvas->hit({1, 0}), old_line);
    // The builder is shared by the whole program and has to be set before a text is asked for its
    // box. Whatever its record says, each text here becomes a square of side 0.5.
    geom::set_text_builder(
        [](const geom::Record&) { return geom::Rings{{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}}; });
    std::vector<geom::EntityPtr> ents;
    for (std::size_t k = 0; k < Canvas::BACKGROUND_INDEX_MIN; ++k) {
        // Unit squares in rows of 200, 0.3 apart, so neighbours overlap: k = 201 lands at x =
        // 10.3, y = 0.3. They start at x = 10 and stay clear of the points probed near x = 1.
        const double x = 10 + 0.3 * double(k % 200), y = 0.3 * double(k / 200);
        ents.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}},
                                                    std::nullopt, true));
    }
    const auto new_line = std::make_shared<Line>(Pt{0, 0.5}, Pt{2, 0.5});
    // The text lies far below and left of everything else, so a fit that left it out would miss
    // the corner checked below.
    const auto text = std::make_shared<geom::Text>(geom::Record{{"text", "A"}}, geom::Affine::translate(-40, -30));
    ents.push_back(new_line);
    ents.push_back(text);
    doc.clear();
    doc.add(ents);
    // If the index were already there, the questions that follow would not test the waiting state,
    // so the test stops here.
    ASSERT_TRUE(canvas->index_pending());
    EXPECT_EQ(canvas->hit({1, 0}), nullptr);
    EXPECT_EQ(canvas->hit({1, 0.5}), new_line);
    EXPECT_EQ(canvas->window_select({-1, 0.4}, {3, 0.6}, false), std::vector<std::string>{new_line->id});
    // The middle of the text's bottom edge, which runs from x = -40 to -39.5 at y = -30.
    EXPECT_EQ(canvas->hit({-39.75, -30}), text);
    canvas->zoom_extents();
    const Pt corner = canvas->s2w(QPointF(0, canvas->height()));
    EXPECT_LT(corner.x, -40);
    EXPECT_LT(corner.y, -30);
    canvas->finish_index();
    EXPECT_EQ(canvas->hit({1, 0.5}), hit_by_walk(*canvas, {1, 0.5}, 7.0));
    // Filed in runs on several threads, the text settled afterwards: the
    // index answers as a walk over every box.
    const auto meets = [](const geom::Box& a, const geom::Box& b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    // The first box surrounds the text and the second only the new line, as the squares begin at x
    // = 10.
    for (const geom::Box& q : {geom::Box{-41, -31, -39, -29}, geom::Box{0, 0, 2, 1}, geom::Box{30, 10.1, 31.1, 12.1},
                               geom::Box{-100, -100, 100, 100}}) {
        std::vector<std::size_t> walk;
        for (std::size_t i = 0; i < doc.entities.size(); ++i)
            if (meets(doc.entities[i]->bbox(), q)) walk.push_back(i);
        EXPECT_EQ(canvas->index().near(q), walk) << q.x0;
    }
    geom::set_text_builder({});
}

// A drawing of more texts than the index keeps apart, opened: the texts are
// laid out on the index's workers, not on the window's thread, a fit asked
// for meanwhile is made once their boxes are known, and the index then
// answers as a walk over every box.
TEST_F(CanvasTest, ADrawingOfManyTextsIsLaidOutOffTheWindowsThread) {
    QCoreApplication::processEvents();  // the new canvas's fit to the sheet
    view(50);
    const std::thread::id gui = std::this_thread::get_id();
    // The builder may run on several threads at once, so the count is atomic.
    std::atomic<int> on_window{0};
    geom::set_text_builder([&](const geom::Record& params) {
        if (std::this_thread::get_id() == gui) ++on_window;
        // The width is 0.1 for each character, so T0 is 0.2 wide and T139 is 0.4.
        const double w = params.value("text", std::string()).size() * 0.1;
        return geom::Rings{{{0, 0}, {w, 0}, {w, 0.2}, {0, 0.2}}};
    });
    std::vector<geom::EntityPtr> texts;
    const int count = int(EntityIndex::FOLLOW_LIMIT) + 100;
    for (int k = 0; k < count; ++k)
        texts.push_back(std::make_shared<geom::Text>(geom::Record{{"text", "T" + std::to_string(k)}},
                                                     geom::Affine::translate(20 + 3.0 * (k % 40), 0.5 * (k / 40))));
    doc.add(texts);
    ASSERT_TRUE(canvas->index_pending());
    canvas->zoom_extents();
    // As the window would: the index arrives through the event loop (a wait
    // on the window's thread may run a job not yet started right there).
    while (canvas->index_pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Read before the walks below ask for boxes on this thread, so that only the work done up to
    // the index's arrival is counted.
    EXPECT_EQ(on_window, 0);
    const Pt low = canvas->s2w(QPointF(0, canvas->height())), high = canvas->s2w(QPointF(canvas->width(), 0));
    EXPECT_LT(low.x, 20);
    EXPECT_LT(low.y, 0);
    // The last of the 40 columns starts at 20 + 3 * 39 = 137, and 0.5 is the width of a text of
    // five characters.
    EXPECT_GT(high.x, 20 + 3.0 * 39 + 0.5);
    EXPECT_GT(high.y, 0.5 * ((count - 1) / 40) + 0.2);
    const geom::Box last = texts.back()->bbox();
    EXPECT_EQ(canvas->hit({last.x0, (last.y0 + last.y1) / 2}), texts.back());
    // Touching counts: the first box ends at y = 1, where the third row begins, so it holds
    // positions 0, 40 and 80.
    for (const geom::Box& q : {geom::Box{19, -1, 21, 1}, geom::Box{60, 5, 80, 9}, geom::Box{-100, -100, 500, 500}}) {
        std::vector<std::size_t> walk;
        for (std::size_t i = 0; i < doc.entities.size(); ++i) {
            const geom::Box b = doc.entities[i]->bbox();
            if (b.x0 <= q.x1 && q.x0 <= b.x1 && b.y0 <= q.y1 && q.y0 <= b.y1) walk.push_back(i);
        }
        EXPECT_EQ(canvas->index().near(q), walk) << q.x0;
    }
    // The builder refers to gui and on_window, which end with this test, so it must be removed
    // before they do.
    geom::set_text_builder({});
}

}  // namespace
}  // namespace zorncad::canvas::testing
