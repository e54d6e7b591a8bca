// Undo history as a whole: random edit, undo and redo sequences against the
// states they passed through, sharing between stored states, and steps that
// run out of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <unordered_map>

#include "zorncad/document/document.h"
#include "geom/entities/entity_kinds.h"

namespace {

// Allocation failure on demand: while this is n >= 0, the allocation after n
// more fails.
thread_local long allocations_before_failure = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (allocations_before_failure == 0) {
        allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0) --allocations_before_failure;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace zorncad::document {
namespace {

using geom::Line;
using geom::Pt;

// A state as the test saw it: the entity objects, and the record of the
// whole state (entities with ids, layers, current layer).
struct Seen {
    std::vector<EntityPtr> entities;
    std::string record;
};

Seen seen(const Document& doc) { return {doc.entities, doc.snapshot()}; }

// Random entities on a few layers, some of them missing from the table.
class RandomDrawing {
public:
    explicit RandomDrawing(unsigned seed) : engine(seed) {}

    std::mt19937 engine;

    int below(int n) { return static_cast<int>(engine() % static_cast<unsigned>(n)); }
    const std::string& layer() { return LAYERS[static_cast<std::size_t>(below(5))]; }

    EntityPtr fresh() {
        const Pt at{below(800) / 8.0, below(800) / 8.0};
        switch (below(3)) {
        case 0: return std::make_shared<Line>(at, Pt{at.x + 1, at.y + 2}, layer());
        case 1: return std::make_shared<geom::Circle>(at, 1 + below(4), layer());
        default: return std::make_shared<geom::Arc>(at, 2, 0.5, 2.5, layer());
        }
    }
    // A drawing of `count` new entities, with no history.
    void fill(Document& doc, int count) {
        std::vector<EntityPtr> ents;
        for (int i = 0; i < count; ++i) ents.push_back(fresh());
        doc.add(ents, false);
    }
    // Up to `most` entities of the drawing, repeats possible; none when it is empty.
    std::vector<EntityPtr> some(const Document& doc, int most) {
        std::vector<EntityPtr> out;
        if (doc.entities.empty()) return out;
        for (int k = 1 + below(most); k > 0; --k) {
            out.push_back(doc.entities[static_cast<std::size_t>(below(static_cast<int>(doc.entities.size())))]);
        }
        return out;
    }
    // Moved images of `ents`, each under the id of the entity it replaces.
    std::unordered_map<std::string, EntityPtr> moved(const std::vector<EntityPtr>& ents) {
        std::unordered_map<std::string, EntityPtr> mapping;
        for (const EntityPtr& e : ents) {
            auto image = e->transformed(geom::Affine::translate(below(3) + 1, 0));
            image->id = e->id;
            mapping[e->id] = image;
        }
        return mapping;
    }

private:
    inline static const std::array<std::string, 5> LAYERS{"CUT", "MARK", "L1", "L2", "L3"};
};

// Each step edits the drawing the way commands do (one checkpoint per
// command), or undoes or redoes, possibly many times in a row. A model of the
// two stacks holds what the drawing was before each checkpoint and step;
// every undo and redo must give back that very state: the same entity
// objects and the same record. Enough edits happen for the 300-step limit to
// drop old states.
// Moves (kept as their vectors) give back states equal to the record, as the
// entities move back into new objects; the vectors here move the drawing's
// eighths exactly.
class UndoHistoryWithMoves : public testing::TestWithParam<bool> {};

TEST_P(UndoHistoryWithMoves, RandomEditsUndoAndRedoGiveBackEachEarlierState) {
    const bool with_moves = GetParam();
    RandomDrawing random(20240518);
    Document doc;
    random.fill(doc, 500);
    std::deque<Seen> undo, redo;
    std::size_t dropped = 0;
    // Weights of the cases below: edits outweigh undos, so the limit is reached.
    std::discrete_distribution<int> next_step({6, 6, 6, 6, 6, 6, 8, 4, 1, 1, with_moves ? 4.0 : 0.0, 3});

    for (int step = 0; step < 2000; ++step) {
        Seen before = seen(doc);
        auto checkpointed = [&] {
            undo.push_back(before);
            if (undo.size() > UNDO_LIMIT) {
                undo.pop_front();
                ++dropped;
            }
            redo.clear();
        };
        auto step_back = [&](std::deque<Seen>& from, std::deque<Seen>& to, bool (Document::*move)()) {
            ASSERT_EQ((doc.*move)(), !from.empty()) << step;
            if (from.empty()) return;
            to.push_back(std::move(before));
            if (!with_moves) {
                ASSERT_EQ(doc.entities, from.back().entities) << step;
            }
            ASSERT_EQ(doc.snapshot(), from.back().record) << step;
            from.pop_back();
            before = seen(doc);
        };
        switch (next_step(random.engine)) {
        case 0:
            doc.add({random.fresh(), random.fresh()});
            checkpointed();
            break;
        case 1: {
            auto gone = random.some(doc, 3);
            doc.remove(gone);
            if (!gone.empty()) checkpointed();
            break;
        }
        case 2:
            doc.replace(random.some(doc, 2), {random.fresh()});
            checkpointed();
            break;
        case 3:
            doc.update_entities(random.moved(random.some(doc, 4)));
            checkpointed();
            break;
        case 4:  // a layer command: one checkpoint, several changes
            doc.checkpoint();
            checkpointed();
            doc.layers.erase(random.layer());
            doc.layers.set(random.layer(),
                           Layer{random.below(2) ? "#123456" : "#ffffff", true, random.below(2) == 0, true});
            doc.current_layer = random.layer();
            doc.add({random.fresh()}, false);
            doc.remove(random.some(doc, 1), false);
            break;
        case 5:  // a command that changed nothing takes its checkpoint back
            doc.checkpoint();
            checkpointed();
            doc.undo_stack.pop_back();
            undo.pop_back();
            break;
        case 6: step_back(undo, redo, &Document::undo); break;
        case 7: step_back(redo, undo, &Document::redo); break;
        case 8:
            for (int k = random.below(20); k > 0 && !HasFatalFailure(); --k) step_back(undo, redo, &Document::undo);
            break;
        case 9:
            for (int k = random.below(20); k > 0 && !HasFatalFailure(); --k) step_back(redo, undo, &Document::redo);
            break;
        case 10: {  // some entities, or all, moved by one vector
            if (doc.entities.empty()) break;
            EntityMove move{{}, {double(random.below(3) + 1), -double(random.below(2) + 1)}};
            if (random.below(2))
                for (std::size_t i = 0; i < doc.entities.size(); ++i)
                    if (random.below(3) == 0) move.positions.push_back(i);
            doc.move_entities(move);
            checkpointed();
            break;
        }
        case 11: {  // a drawing-order command: a stretch of the list turned round
            if (doc.entities.size() < 3) break;
            doc.checkpoint();
            checkpointed();
            const int n = static_cast<int>(doc.entities.size());
            const int first = random.below(n - 2), last = first + 2 + random.below(n - first - 1);
            std::rotate(doc.entities.begin() + first, doc.entities.begin() + first + 1 + random.below(last - first - 1),
                        doc.entities.begin() + last);
            doc.changed();
            break;
        }
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(doc.undo_stack.size(), undo.size()) << step;
        ASSERT_EQ(doc.redo_stack.size(), redo.size()) << step;
    }
    EXPECT_GT(dropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(EditsOnly, UndoHistoryWithMoves, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(EditsAndMoves, UndoHistoryWithMoves, testing::Values(true));

// After a move of everything, neither stack holds an entity from before the
// move, whatever edits came before it: the drawing's memory does not double.
// Undo and redo of the move keep that so.
TEST(UndoHistory, AMoveOfEverythingKeepsNoEntityFromBeforeIt) {
    RandomDrawing random(3);
    Document doc;
    random.fill(doc, 2000);
    doc.remove({doc.entities[10]});
    doc.update_entities(random.moved({doc.entities[20]}));
    doc.add({random.fresh()});
    ASSERT_TRUE(doc.undo());
    const auto held = [&](const std::vector<std::weak_ptr<const geom::Entity>>& ents) {
        return std::count_if(ents.begin(), ents.end(), [](const auto& e) { return !e.expired(); });
    };
    const auto weak = [&] { return std::vector<std::weak_ptr<const geom::Entity>>(doc.entities.begin(), doc.entities.end()); };
    const std::string first = doc.snapshot();
    std::vector<std::weak_ptr<const geom::Entity>> before = weak();
    doc.move_entities({{}, {2, 1}});
    EXPECT_EQ(held(before), 0);
    ASSERT_TRUE(doc.entities[0]->bbox().x0 >= 2.0);
    before = weak();
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(held(before), 0) << "undo";
    EXPECT_EQ(doc.snapshot(), first);
    before = weak();
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(held(before), 0) << "redo";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(doc.undo()) << i;
    EXPECT_EQ(doc.entities.size(), 2000u) << "the edits before the move undo as before";
    EXPECT_FALSE(doc.undo());
}

// A drawing of 20000 entities: the newest state of each stack holds the whole
// list of them; every older state, after an edit anywhere in the drawing,
// keeps a small part of that, whether it is on the undo or the redo stack,
// and each state gives back exactly the entities it was taken of.
TEST(UndoHistory, StatesShareWhatDidNotChange) {
    RandomDrawing random(7);
    Document doc;
    random.fill(doc, 20000);
    doc.checkpoint();
    const long whole = static_cast<long>(doc.undo_stack.stored_bytes());
    ASSERT_GT(whole, static_cast<long>(20000 * sizeof(EntityPtr)));
    auto middle = [&] { return doc.entities[doc.entities.size() / 2]; };

    struct Edit {
        const char* name;
        std::function<void()> run;  // takes a checkpoint, then changes the drawing
    };
    const std::vector<Edit> edits{
        {"add at the end", [&] { doc.add({random.fresh()}); }},
        {"remove in the middle", [&] { doc.remove({middle()}); }},
        {"move in the middle", [&] { doc.update_entities(random.moved({middle()})); }},
        {"replace the first", [&] { doc.replace({doc.entities.front()}, {random.fresh()}); }},
        {"insert at the front",
         [&] {
             doc.checkpoint();
             doc.entities.insert(doc.entities.begin(), random.fresh());
         }},
        {"recolour a layer",
         [&] {
             doc.checkpoint();
             doc.layers.find("CUT")->color = "#000000";
         }},
    };
    for (const Edit& edit : edits) {
        auto adds_little = [&](const char* what, const std::function<void()>& step) {
            step();
            const long stored = static_cast<long>(doc.undo_stack.stored_bytes(&doc.redo_stack));
            EXPECT_LT(stored, 2 * whole + whole / 4) << edit.name << ", " << what;
        };
        const std::vector<EntityPtr> before = doc.entities;
        adds_little("edit", edit.run);
        adds_little("checkpoint", [&] { doc.checkpoint(); });
        const std::vector<EntityPtr> after = doc.entities;
        adds_little("undo to the edited state", [&] { ASSERT_TRUE(doc.undo()); });
        adds_little("undo the edit", [&] { ASSERT_TRUE(doc.undo()); });
        EXPECT_EQ(doc.entities, before) << edit.name;
        adds_little("redo the edit", [&] { ASSERT_TRUE(doc.redo()); });
        adds_little("redo the checkpoint", [&] { ASSERT_TRUE(doc.redo()); });
        EXPECT_EQ(doc.entities, after) << edit.name;
    }
}

// Taking a checkpoint, undoing and redoing either complete or, when an
// allocation fails at any point on the way, leave the drawing, both stacks,
// the modified flag and the listeners as they were.
TEST(UndoHistory, RunningOutOfMemoryChangesNothing) {
    Document doc;
    int told = 0;
    doc.listeners.push_back([&] { ++told; });
    for (int i = 0; i < 6; ++i) doc.add({std::make_shared<Line>(Pt{double(i), 0}, Pt{double(i), 1})});
    doc.layers.set("EXTRA", Layer{});
    doc.current_layer = "EXTRA";
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());

    auto top = [](const SnapshotStack& stack) {
        return stack.empty() ? std::vector<EntityPtr>{} : stack.back().entities;
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    for (const Step& step : {Step{"undo", [&] { doc.undo(); }}, Step{"redo", [&] { doc.redo(); }},
                             Step{"checkpoint", [&] { doc.checkpoint(); }}}) {
        for (long allocations = 0;; ++allocations) {
            doc.modified = false;
            const Seen before = seen(doc);
            const std::size_t undo_size = doc.undo_stack.size(), redo_size = doc.redo_stack.size();
            const std::vector<EntityPtr> undo_top = top(doc.undo_stack), redo_top = top(doc.redo_stack);
            const int told_before = told;
            bool failed = false;
            allocations_before_failure = allocations;
            try {
                step.run();
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allocations_before_failure = -1;
            if (!failed) break;
            ASSERT_EQ(doc.entities, before.entities) << step.name << " " << allocations;
            ASSERT_EQ(doc.snapshot(), before.record) << step.name << " " << allocations;
            ASSERT_EQ(doc.undo_stack.size(), undo_size) << step.name << " " << allocations;
            ASSERT_EQ(doc.redo_stack.size(), redo_size) << step.name << " " << allocations;
            ASSERT_EQ(top(doc.undo_stack), undo_top) << step.name << " " << allocations;
            ASSERT_EQ(top(doc.redo_stack), redo_top) << step.name << " " << allocations;
            ASSERT_FALSE(doc.modified) << step.name << " " << allocations;
            ASSERT_EQ(told, told_before) << step.name << " " << allocations;
        }
        EXPECT_TRUE(doc.modified) << step.name;
    }
    EXPECT_EQ(doc.undo_stack.size(), 5u);
    EXPECT_TRUE(doc.redo_stack.empty());
}

// A move, or its undo, that runs out of memory keeps every entity with its
// id, each where it was or moved; when some moved, no undo step is left
// that would lead elsewhere than where the drawing was.
TEST(UndoHistory, AMoveRunningOutOfMemoryKeepsEveryEntity) {
    for (const bool undoing : {false, true}) {
        for (long allocations = 0;; ++allocations) {
            Document doc;
            for (int i = 0; i < 6; ++i) doc.add({std::make_shared<Line>(Pt{double(i), 0}, Pt{double(i), 1})});
            if (undoing) doc.move_entities({{}, {-10, 0}});
            const std::vector<EntityPtr> before = doc.entities;
            bool failed = false;
            allocations_before_failure = allocations;
            try {
                undoing ? (void)doc.undo() : doc.move_entities({{}, {10, 0}});
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allocations_before_failure = -1;
            ASSERT_EQ(doc.entities.size(), before.size());
            std::size_t moved = 0;
            for (std::size_t i = 0; i < before.size(); ++i) {
                ASSERT_EQ(doc.entities[i]->id, before[i]->id);
                const double shift = doc.entities[i]->bbox().x0 - before[i]->bbox().x0;
                ASSERT_TRUE(shift == 0.0 || shift == 10.0) << shift;
                moved += shift == 10.0 ? 1 : 0;
            }
            if (!failed) {
                EXPECT_EQ(moved, before.size());
                break;
            }
            if (moved > 0) {
                EXPECT_TRUE(doc.undo_stack.empty() && doc.redo_stack.empty()) << allocations;
            }
        }
    }
}

}  // namespace
}  // namespace zorncad::document
