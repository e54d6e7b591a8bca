// The cut sides the canvas paints with: carried over to the entities that
// stay while the exact table is made on a worker, and then always equal to
// a classification made afresh.
#include <QElapsedTimer>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "canvas_fixture.h"
#include "geom/core/affine.h"
#include "zorncad/canvas/cut_side_table.h"
#include "support/peak_memory.h"
#include "support/shapes.h"
#include "zorncad/canvas/entity_index.h"

namespace zorncad::canvas::testing {
namespace {

using geom::EntityPtr;

// Plates with a round hole and a part standing in the hole, in a row; the
// parts on a layer of their own.
std::vector<EntityPtr> plates(int n) {
    std::vector<EntityPtr> ents;
    for (int k = 0; k < n; ++k) {
        const double x = 5.0 * k;
        ents.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{x, 0}, {x + 4, 0}, {x + 4, 4}, {x, 4}},
                                                    std::nullopt, true, "CUT"));
        ents.push_back(std::make_shared<geom::Circle>(Pt{x + 2, 2}, 1.5, "CUT"));
        ents.push_back(std::make_shared<geom::Circle>(Pt{x + 2, 2}, 0.5, "PARTS"));
    }
    return ents;
}

std::vector<CutSide> sides_of(const CutSideTable& t, std::size_t i) {
    std::vector<CutSide> out;
    for (std::size_t k = 0; t.side(i, k) != CutSide::None; ++k) out.push_back(t.side(i, k));
    return out;
}

TEST(CutSideTable, CarriedTableKeepsTheSidesOfTheEntitiesThatStayed) {
    const std::vector<EntityPtr> ents = plates(4);
    const CutSideTable before(ents, {});
    ASSERT_EQ(before.first(0), CutSide::Outside);
    ASSERT_EQ(before.first(1), CutSide::Inside);
    const EntityPtr moved = ents[4]->transformed(geom::Affine::translate(0, 9));
    struct Case {
        const char* name;
        std::vector<EntityPtr> after;
    };
    std::vector<Case> cases = {
        {"one replaced in place", ents}, {"one removed", ents},
        {"one appended", ents},          {"reversed", {ents.rbegin(), ents.rend()}},
        {"all new", plates(4)},
    };
    cases[0].after[4] = moved;
    cases[1].after.erase(cases[1].after.begin() + 2);
    cases[2].after.push_back(moved);
    for (const Case& c : cases) {
        const CutSideTable carried(before, c.after);
        std::size_t stayed = 0;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const auto found = std::find(ents.begin(), ents.end(), c.after[i]);
            if (found == ents.end()) {
                EXPECT_EQ(carried.first(i), CutSide::None) << c.name << ", " << i;
                continue;
            }
            ++stayed;
            EXPECT_EQ(sides_of(carried, i), sides_of(before, std::size_t(found - ents.begin()))) << c.name << ", " << i;
        }
        EXPECT_EQ(carried.carried(), stayed) << c.name;
    }
}

std::set<std::string> excluded(const document::Document& doc) {
    std::set<std::string> out;
    for (const auto& [name, layer] : doc.layers)
        if (!layer.exported || !layer.visible) out.insert(name);
    return out;
}

// A few hundred points that cross each other thousands of times cost as much
// as a big drawing; the same number of points in a plain outline do not.
// A speck too small for the engine to cut is painted as drawn, with no cut
// side, whatever side it was given: the screen shows what the G-code cuts.
TEST(CutSideTable, ASpeckHasNoCutSide) {
    std::vector<EntityPtr> ents = plates(1);
    ents.push_back(std::make_shared<geom::Poly>(std::vector<Pt>{{1, 1}, {1.008, 1}, {1.008, 1.008}, {1, 1.008}},
                                                std::nullopt, true, "CUT"));
    ents.push_back(std::make_shared<geom::Circle>(Pt{9, 1}, 0.004, "CUT"));
    auto given = std::make_shared<geom::Circle>(Pt{1, 3}, 0.004, "CUT");
    given->cut = "outside";
    ents.push_back(given);
    const CutSideTable table(ents, {});
    EXPECT_EQ(table.first(0), CutSide::Outside);
    EXPECT_EQ(table.first(1), CutSide::Inside);
    for (std::size_t i = 3; i < ents.size(); ++i) EXPECT_EQ(table.first(i), CutSide::None) << i;
}

// A hole narrower than the cut file's kerf is not cut, and the screen shows
// it as not cut; without a kerf, or with a narrower one, it is a hole again.
TEST_F(CanvasTest, AHoleNarrowerThanTheCutKerfHasNoCutSide) {
    doc.add({test_support::rect_size(0, 0, 4, 3), test_support::circle_diameter({1, 1.5}, 1.0),
             test_support::circle_diameter({3, 1.5}, 0.04)});
    for (const auto& [kerf, small] : {std::pair{0.06, CutSide::None}, std::pair{0.0, CutSide::Inside},
                                      std::pair{0.03, CutSide::Inside}, std::pair{0.06, CutSide::None}}) {
        canvas->cut_kerf = kerf;
        const CutSideTable* table = canvas->side_table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->first(0), CutSide::Outside) << kerf;
        EXPECT_EQ(table->first(1), CutSide::Inside) << kerf;
        EXPECT_EQ(table->first(2), small) << kerf;
    }
}

TEST_F(CanvasTest, AnOutlineCrossingItselfGetsItsSidesFromAWorker) {
    std::vector<Pt> across, round;
    for (int i = 0; i < 100; ++i) across.push_back({(i % 2) * 10.0, i * 0.1});
    for (int i = 0; i < 100; ++i) across.push_back({i * 0.1, (i % 2) * 10.0});
    for (int i = 0; i < 200; ++i) round.push_back({5 + 4 * std::cos(i * M_PI / 100), 5 + 4 * std::sin(i * M_PI / 100)});
    for (const auto& [pts, on_worker] : {std::pair{across, true}, std::pair{round, false}}) {
        doc.remove(doc.entities);
        doc.add({std::make_shared<geom::Poly>(pts, std::nullopt, true, "CUT")});
        ASSERT_NE(canvas->side_table(), nullptr);
        EXPECT_EQ(canvas->cut_sides_pending(), on_worker);
        canvas->finish_cut_sides();
        EXPECT_FALSE(sides_of(*canvas->side_table(), 0).empty()) << on_worker;
    }
}

TEST_F(CanvasTest, BigDrawingEditsShowAtOnceAndGetTheirExactSidesFromAWorker) {
    doc.add(plates(int(Canvas::BACKGROUND_SIDES_MIN / 3) + 10));
    // A drawing just opened shows at once, on the line, while its table is made on a worker.
    const CutSideTable& first = *canvas->side_table();
    EXPECT_TRUE(canvas->cut_sides_pending());
    for (std::size_t i = 0; i < doc.entities.size(); ++i) ASSERT_TRUE(sides_of(first, i).empty()) << i;
    canvas->finish_cut_sides();
    ASSERT_FALSE(sides_of(*canvas->side_table(), 0).empty());
    std::mt19937 gen(17);
    const auto any = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        std::map<const geom::Entity*, std::vector<CutSide>> known;
        const CutSideTable& exact = *canvas->side_table();
        for (std::size_t i = 0; i < doc.entities.size(); ++i) known[doc.entities[i].get()] = sides_of(exact, i);
        // One edit, or two before the worker is waited for.
        for (int edit = 0; edit < 1 + step % 2; ++edit) {
            const EntityPtr e = doc.entities[any(doc.entities.size())];
            switch ((step + edit) % 5) {
            case 0: doc.update_entities({{e->id, e->transformed(geom::Affine::translate(2.5, 0.5))}}); break;
            case 1: doc.remove({e}); break;
            case 2:
                doc.add({std::make_shared<geom::Poly>(
                    std::vector<Pt>{
                        {e->bbox().x0 - 6, -1}, {e->bbox().x0 + 6, -1}, {e->bbox().x0 + 6, 5}, {e->bbox().x0 - 6, 5}},
                    std::nullopt, true, "CUT")});
                break;
            case 3: doc.undo(), doc.changed(); break;
            default: {
                document::Layer* parts = doc.layers.find("PARTS");
                parts->exported = !parts->exported;
                break;
            }
            }
            // The change shows at once, with the sides of what stayed.
            const CutSideTable& now = *canvas->side_table();
            EXPECT_TRUE(canvas->cut_sides_pending());
            for (std::size_t i = 0; i < doc.entities.size(); ++i) {
                const auto found = known.find(doc.entities[i].get());
                ASSERT_EQ(sides_of(now, i), found == known.end() ? std::vector<CutSide>{} : found->second) << i;
            }
            for (std::size_t i = 0; i < doc.entities.size(); ++i) known[doc.entities[i].get()] = sides_of(now, i);
        }
        if (step % 4 == 0) {
            // The event loop brings the table in, as it does in the window.
            QElapsedTimer waited;
            waited.start();
            while (canvas->cut_sides_pending() && waited.elapsed() < 20000) QCoreApplication::processEvents();
        } else {
            canvas->finish_cut_sides();
        }
        ASSERT_FALSE(canvas->cut_sides_pending());
        const CutSideTable afresh(doc.entities, excluded(doc));
        const CutSideTable& shown = *canvas->side_table();
        for (std::size_t i = 0; i < doc.entities.size(); ++i) ASSERT_EQ(sides_of(shown, i), sides_of(afresh, i)) << i;
    }
}

// The entities of the drawing that `pick` takes, moved by d as the move
// commands move them: one move the history keeps as its vector.
void move_where(document::Document& doc, const std::function<bool(const geom::Entity&)>& pick, Pt d) {
    document::EntityMove move{{}, d};
    for (std::size_t i = 0; i < doc.entities.size(); ++i)
        if (pick(*doc.entities[i])) move.positions.push_back(i);
    doc.move_entities(std::move(move));
}

// The same as a tool that replaces entities does it: their moved images swapped in.
void swap_in_moved(document::Document& doc, const std::function<bool(const geom::Entity&)>& pick, Pt d) {
    std::vector<std::pair<EntityPtr, EntityPtr>> swaps;
    for (const EntityPtr& e : doc.entities) {
        if (!pick(*e)) continue;
        geom::MutableEntityPtr image = e->transformed(geom::Affine::translate(d.x, d.y));
        image->id = e->id;
        image->cut = e->cut;
        swaps.emplace_back(e, std::move(image));
    }
    doc.update_entities(swaps);
}

// What a table costs is counted in points, not objects: one outline of very
// many points (a traced or crafted file) waits on the worker as well.
TEST_F(CanvasTest, OneOutlineOfManyPointsGetsItsSidesFromAWorker) {
    std::vector<Pt> ring;
    const int n = int(Canvas::BACKGROUND_SIDES_MIN) + 5;
    for (int k = 0; k < n; ++k) ring.push_back({10 * std::cos(2 * M_PI * k / n), 10 * std::sin(2 * M_PI * k / n)});
    doc.add({std::make_shared<geom::Poly>(std::move(ring), std::nullopt, true, "CUT")});
    EXPECT_TRUE(sides_of(*canvas->side_table(), 0).empty());
    EXPECT_TRUE(canvas->cut_sides_pending());
    canvas->finish_cut_sides();
    EXPECT_EQ(sides_of(*canvas->side_table(), 0), std::vector<CutSide>{CutSide::Outside});
}

TEST_F(CanvasTest, AMoveOfEveryContourKeepsItsSidesAMoveOfSomeMakesThemAgain) {
    // Big enough that sides made again come from a worker.
    doc.add(plates(int(Canvas::BACKGROUND_SIDES_MIN / 3) + 10));
    canvas->side_table();
    canvas->finish_cut_sides();
    const auto any = [](const geom::Entity&) { return true; };
    const auto cut_layer = [](const geom::Entity& e) { return e.layer == "CUT"; };
    const auto holes = [](const geom::Entity& e) {
        const auto* c = e.as<geom::Circle>();
        return c != nullptr && c->r > 1.0 && c->c.x < 50;  // the holes of the first plates
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
        bool carried;  // the exact sides at once, without a worker
    };
    const Step steps[] = {
        {"everything moved", [&] { move_where(doc, any, {0.1, -0.3}); }, true},
        {"that undone", [&] { doc.undo(); }, true},
        {"redone", [&] { doc.redo(); }, true},
        {"everything swapped for moved images", [&] { swap_in_moved(doc, any, {0.25, 0.5}); }, true},
        {"that undone too", [&] { doc.undo(); }, true},
        {"the parts' layer hidden", [&] { doc.layers.find("PARTS")->visible = false; }, false},
        {"all but the hidden parts moved", [&] { move_where(doc, cut_layer, {0.0, 0.6}); }, true},
        {"all but the hidden parts swapped for moved images", [&] { swap_in_moved(doc, cut_layer, {0.0, 0.5}); }, true},
        {"the parts shown again", [&] { doc.layers.find("PARTS")->visible = true; }, false},
        {"some holes moved off their plates", [&] { move_where(doc, holes, {0.0, 9.0}); }, false},
        {"everything moved again", [&] { move_where(doc, any, {3.0, 3.0}); }, true},
        {"and undone", [&] { doc.undo(); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        canvas->side_table();
        EXPECT_EQ(canvas->cut_sides_pending(), !step.carried);
        canvas->finish_cut_sides();
        const CutSideTable afresh(doc.entities, excluded(doc));
        const CutSideTable& shown = *canvas->side_table();
        for (std::size_t i = 0; i < doc.entities.size(); ++i) ASSERT_EQ(sides_of(shown, i), sides_of(afresh, i)) << i;
        const EntityIndex fresh(doc.entities);
        for (const geom::Box& q : {geom::Box{0, 0, 3, 3}, geom::Box{40, -5, 60, 1}, geom::Box{2, 1, 200, 14}})
            ASSERT_EQ(canvas->index().near(q), fresh.near(q)) << q.x0;
    }
    // The holes moved off their plates are contours of their own now.
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        if (holes(*doc.entities[i])) {
            EXPECT_EQ(canvas->side_table()->first(i), CutSide::Outside) << i;
        }
    }
}

// A move of everything leaves the entities from before it to the drawing
// alone, so that each is freed as its image is made: the canvas, its picture
// and the history let go of them first. The canvas then follows the move.
TEST_F(CanvasTest, AMoveOfEverythingLetsGoOfTheEntitiesFromBeforeIt) {
    doc.add(plates(30));
    doc.update_entities({{doc.entities[4]->id, doc.entities[4]->transformed(geom::Affine::translate(0, 0.1))}});
    view(20);
    canvas->grab();
    long held_elsewhere = -1;
    doc.before_move.push_back([&](const document::EntityMove&) {
        held_elsewhere = 0;
        for (const EntityPtr& e : doc.entities) held_elsewhere += e.use_count() - 1;
    });
    const std::vector<std::function<void()>> steps{[&] { doc.move_entities({{}, {1.5, -2}}); }, [&] { doc.undo(); },
                                                   [&] { doc.redo(); }};
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps.data());
        held_elsewhere = -1;
        step();
        EXPECT_EQ(held_elsewhere, 0);
        canvas->grab();
        const EntityIndex fresh(doc.entities);
        EXPECT_EQ(canvas->index().near({0, -3, 30, 5}), fresh.near({0, -3, 30, 5}));
    }
    EXPECT_EQ(doc.entities[0]->bbox().x0, 1.5);
}

// On a big drawing with its canvas, a move of everything and its undo take a
// small part of the memory of the drawing's entities, which they used to hold
// twice.
TEST_F(CanvasTest, AMoveOfEverythingTakesLittleMemory) {
    long long drawing = 0;
    {
        const test_support::PeakMemory made;
        std::vector<EntityPtr> ents;
        for (int k = 0; k < 40000; ++k) {
            const double x = 0.5 * (k % 200), y = 0.5 * (k / 200);
            ents.push_back(std::make_shared<geom::Poly>(
                std::vector<Pt>{{x, y}, {x + 0.4, y}, {x + 0.4, y + 0.2}, {x + 0.2, y + 0.4}, {x, y + 0.4}},
                std::nullopt, true, "CUT"));
        }
        drawing = made.growth();
        doc.add(ents, false);
    }
    ASSERT_GT(drawing, 4 << 20);
    canvas->side_table();
    canvas->finish_cut_sides();
    const std::vector<std::function<void()>> steps{[&] { doc.move_entities({{}, {2, 1}}); }, [&] { doc.undo(); }};
    // A first round brings the code of both steps into memory (the process's
    // count includes its program's pages), so that the second measures data.
    for (const auto& step : steps) step();
    for (const auto& step : steps) {
        const test_support::PeakMemory peak;
        step();
        EXPECT_LT(peak.growth(), drawing / 4);
    }
    EXPECT_FALSE(canvas->cut_sides_pending()) << "the sides moved with their contours";
}

}  // namespace
}  // namespace zorncad::canvas::testing
