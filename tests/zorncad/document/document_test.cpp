// Document: layers, editing operations, listeners, layer queries, extents, clear.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zorncad/document/document.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::document {
namespace {

using geom::Circle;
using geom::Line;
using geom::Pt;

// Each call makes a separate object with an id of its own, which the tests rely on: a second line
// on CUT is a stranger to the drawing even when its points and layer match one already there.
EntityPtr line_on(std::string layer, Pt a = {0, 0}, Pt b = {1, 1}) {
    return std::make_shared<Line>(a, b, std::move(layer));
}

// Counts snapshots and notifications of one document.
struct Watched {
    Document doc;
    int told = 0;
    Watched() {
        // The listener captures this, so a Watched must stay where it was built; a copy's listener
        // would still count into the original.
        doc.listeners.push_back([this] { ++told; });
    }
    // Ids come out in drawing order, so comparing them checks position as well as membership.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& e : doc.entities) out.push_back(e->id);
        return out;
    }
};

TEST(Document, NewDocumentState) {
    Document doc;
    std::vector<std::string> names;
    for (const auto& [name, layer] : doc.layers) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"CUT", "MARK", "DRILL", "REFERENCE", "DIMS"}));
    EXPECT_EQ(doc.current_layer, "CUT");
    EXPECT_EQ(doc.units, "in");
    EXPECT_EQ(doc.sheet, (Sheet{48.0, 96.0}));
    EXPECT_FALSE(doc.path);
    EXPECT_TRUE(doc.meta->is_object() && doc.meta->empty());
    EXPECT_FALSE(doc.modified);
    EXPECT_FALSE(doc.layers.find("DIMS")->exported);
    // The 66 characters end on the t of CUT's "export":true. They pin the row order and key order
    // of the written record, and that the field exported is written under the key export.
    EXPECT_EQ(doc.layers.to_dict().dump().substr(0, 66),
              R"({"CUT":{"color":"#ffb23f","visible":true,"locked":false,"export":t)");

    // Recolouring one document's layer must reach neither the shared defaults nor the next
    // document, so each document needs its own copy of the table.
    doc.layers.find("CUT")->color = "#000000";
    EXPECT_EQ(DEFAULT_LAYERS[0].second.color, "#ffb23f");
    EXPECT_EQ(Document().layers.find("CUT")->color, "#ffb23f");
}

TEST(Document, AddSkipsNothingAndCreatesLayers) {
    Watched w;
    // With nothing but nulls there is nothing to add, so no undo step is taken and no listener
    // hears of it.
    EXPECT_TRUE(w.doc.add({nullptr, nullptr}).empty());
    EXPECT_EQ(w.told, 0);
    EXPECT_EQ(w.doc.undo_stack.size(), 0u);

    EntityPtr a = line_on("WELD");
    EntityPtr b = line_on("CUT");
    auto added = w.doc.add({a, nullptr, b});
    EXPECT_EQ(added, (std::vector<EntityPtr>{a, b}));
    EXPECT_EQ(w.doc.entities, added);
    EXPECT_EQ(w.told, 1);
    EXPECT_EQ(w.doc.undo_stack.size(), 1u);
    EXPECT_TRUE(w.doc.modified);
    // A layer name unknown to the table and the defaults gets a white, visible, unlocked, exported
    // row, placed after the existing ones.
    EXPECT_EQ(*w.doc.layers.find("WELD"), (Layer{"#ffffff", true, false, true}));
    EXPECT_EQ((w.doc.layers.end() - 1)->first, "WELD");

    // A default layer that was erased comes back with its default record, here not exported,
    // instead of the generic white row. The false argument skips the checkpoint, so the stack
    // stays at one step.
    w.doc.layers.erase("DIMS");
    w.doc.add({line_on("DIMS")}, false);
    EXPECT_EQ(*w.doc.layers.find("DIMS"), (Layer{"#ffd27a", true, false, false}));
    EXPECT_EQ(w.doc.undo_stack.size(), 1u);
}

TEST(Document, RemoveReplaceUpdateByIdAndOrder) {
    Watched w;
    EntityPtr a = line_on("CUT"), b = line_on("CUT"), c = line_on("CUT");
    // Adding without a checkpoint leaves the undo stack empty, and the reset drops whatever the
    // setup reported, so the counts below start from zero.
    w.doc.add({a, b, c}, false);
    w.told = 0;

    w.doc.remove({});
    w.doc.remove({nullptr});
    EXPECT_EQ(w.told, 0);
    EXPECT_EQ(w.doc.undo_stack.size(), 0u);

    w.doc.remove({line_on("CUT")});  // not in the drawing: still a step
    EXPECT_EQ(w.told, 1);
    EXPECT_EQ(w.doc.undo_stack.size(), 1u);
    EXPECT_EQ(w.doc.entities.size(), 3u);

    // A copy with b's id stands for b.
    auto b_twin = b->copy();
    b_twin->id = b->id;
    EntityPtr d = line_on("NEW");
    // Here b goes because its id matches, and d is appended at the end instead of taking b's
    // place. The null is skipped, and d's missing layer is created.
    w.doc.replace({b_twin}, {d, nullptr});
    EXPECT_EQ(w.ids(), (std::vector<std::string>{a->id, c->id, d->id}));
    EXPECT_TRUE(w.doc.layers.contains("NEW"));

    // Unlike an empty remove, an empty replace is still a step. The total of 3 is the remove of a
    // stranger, the replace of b, and this one.
    w.doc.replace({}, {});
    EXPECT_EQ(w.told, 3);
    EXPECT_EQ(w.doc.undo_stack.size(), 3u);

    // The new entity takes c's position and keeps its own id. Its layer is not created, unlike
    // with add and replace.
    EntityPtr c2 = line_on("ELSEWHERE");
    w.doc.update_entities({{c->id, c2}});
    EXPECT_EQ(w.doc.entities, (std::vector<EntityPtr>{a, c2, d}));
    EXPECT_FALSE(w.doc.layers.contains("ELSEWHERE"));
    // A null replacement throws before listeners are told, so the count of 4 includes only the
    // successful update above.
    EXPECT_THROW(w.doc.update_entities({{a->id, nullptr}}), std::invalid_argument);
    EXPECT_EQ(w.told, 4);
    // An id that matches nothing leaves the list alone, yet listeners are still told.
    w.doc.update_entities({{"nothing", c}});
    EXPECT_EQ(w.doc.entities, (std::vector<EntityPtr>{a, c2, d}));
    EXPECT_EQ(w.told, 5);
}

TEST(Document, UpdateByObjectKeepsPositionsWhateverTheOrderOfThePairs) {
    Watched w;
    EntityPtr a = line_on("CUT"), b = line_on("CUT"), c = line_on("CUT");
    geom::MutableEntityPtr copied = a->copy();
    copied->id = a->id;
    const EntityPtr twin = copied;  // a's id, another object: no pair names it
    w.doc.add({a, b, c, twin});
    const EntityPtr a2 = line_on("CUT"), b2 = line_on("CUT"), c2 = line_on("CUT");
    struct Case {
        const char* name;
        std::vector<std::pair<EntityPtr, EntityPtr>> swaps;
        std::vector<EntityPtr> after;
    };
    // In the third case the middle pair names a line outside the drawing: b2 must appear nowhere,
    // and the pair after it must still apply.
    const std::vector<Case> cases = {
        {"drawing order", {{a, a2}, {c, c2}}, {a2, b, c2, twin}},
        {"reversed", {{c, c2}, {a, a2}}, {a2, b, c2, twin}},
        {"one not in the drawing", {{a, a2}, {line_on("CUT"), b2}, {c, c2}}, {a2, b, c2, twin}},
        {"none", {}, {a, b, c, twin}},
    };
    for (const Case& test : cases) {
        // Assigning the list directly restores the start without touching the history, so the step
        // counted below belongs to the update alone. Even the case with no pairs takes one.
        w.doc.entities = {a, b, c, twin};
        const std::size_t steps = w.doc.undo_stack.size();
        const int told = w.told;
        w.doc.update_entities(test.swaps);
        EXPECT_EQ(w.doc.entities, test.after) << test.name;
        EXPECT_EQ(w.doc.undo_stack.size(), steps + 1) << test.name;
        EXPECT_EQ(w.told, told + 1) << test.name;
    }
    const std::size_t steps = w.doc.undo_stack.size();
    // The first pair is valid, but it must not be applied when a later one is null.
    EXPECT_THROW(w.doc.update_entities({{a, a2}, {b, nullptr}}), std::invalid_argument);
    EXPECT_EQ(w.doc.undo_stack.size(), steps) << "refused before any change";
    EXPECT_EQ(w.doc.entities, (std::vector<EntityPtr>{a, b, c, twin}));
}

TEST(Document, ListenersAllRunAndFailuresAreReported) {
    Document doc;
    std::vector<int> order;
    doc.listeners.push_back([&] { order.push_back(1); });
    doc.listeners.push_back([&] {
        order.push_back(2);
        throw std::runtime_error("canvas broke");
    });
    // This listener follows one that throws, so its entry in the order shows that a failure does
    // not stop the rest. Both messages must arrive in a single ListenerError.
    doc.listeners.push_back([&] { order.push_back(3); });
    doc.listeners.push_back([&] {
        order.push_back(4);
        throw std::runtime_error("title broke");
    });
    EntityPtr e = line_on("CUT");
    try {
        doc.add({e});
        ADD_FAILURE() << "no error";
    } catch (const ListenerError& error) {
        std::string what = error.what();
        EXPECT_NE(what.find("canvas broke"), std::string::npos);
        EXPECT_NE(what.find("title broke"), std::string::npos);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(doc.entities, (std::vector<EntityPtr>{e}));  // the change stands
}

TEST(Document, LayerQueries) {
    Document doc;
    doc.layers.set("HIDDEN", {"#ffffff", false, false, true});
    doc.layers.set("LOCKED", {"#ffffff", true, true, true});
    struct Case {
        const char* layer;
        bool editable, visible;
    };
    // A layer missing from the table counts as visible and editable. HIDDEN is unlocked but still
    // not editable, while LOCKED can be seen but not edited.
    for (Case c :
         {Case{"MISSING", true, true}, {"HIDDEN", false, false}, {"LOCKED", false, true}, {"CUT", true, true}}) {
        Line e({0, 0}, {1, 1}, c.layer);
        EXPECT_EQ(doc.editable(e), c.editable) << c.layer;
        EXPECT_EQ(doc.visible(e), c.visible) << c.layer;
    }
    EntityPtr cut = line_on("CUT"), ref = line_on("REFERENCE"), dims = line_on("DIMS"), hidden = line_on("HIDDEN"),
              missing = line_on("MISSING");
    // Direct assignment bypasses add, which would have created the MISSING layer.
    doc.entities = {cut, ref, dims, hidden, missing};
    // HIDDEN is marked for export but is left out because it is not visible; DIMS is left out
    // because it is not exported.
    EXPECT_EQ(doc.export_entities(), (std::vector<EntityPtr>{cut, missing}));
    // An empty list means no entities; only leaving the argument out means the whole drawing.
    EXPECT_TRUE(doc.export_entities(std::vector<EntityPtr>{}).empty());
    EXPECT_EQ(doc.export_entities(std::vector<EntityPtr>{ref, cut}), (std::vector<EntityPtr>{cut}));
}

TEST(Document, Extents) {
    Document doc;
    EXPECT_FALSE(doc.extents());
    doc.entities = {line_on("CUT", {1, 2}, {3, 5})};
    EXPECT_EQ(doc.extents(), (geom::Box{1, 2, 3, 5}));
    doc.layers.find("CUT")->visible = false;  // hidden entities count
    doc.entities.push_back(std::make_shared<Circle>(Pt{10, 10}, 1));
    // The circle at (10, 10) with radius 1 reaches 11 on both axes, while the line still sets the
    // lower corner at (1, 2).
    EXPECT_EQ(doc.extents(), (geom::Box{1, 2, 11, 11}));
    // A polygon without points has no box, so a list that is not empty can still have no extents.
    EXPECT_FALSE(doc.extents(std::vector<EntityPtr>{std::make_shared<geom::Poly>(std::vector<Pt>{})}));
}

TEST(Document, ClearKeepsUnitsSheetAndListeners) {
    Watched w;
    w.doc.units = "mm";
    w.doc.sheet = {60, 120};
    w.doc.path = "/tmp/a.zorncad";
    (*w.doc.meta)["job"] = 1;
    w.doc.current_layer = "MARK";
    w.doc.add({line_on("EXTRA")});
    w.doc.undo();
    w.doc.add({line_on("EXTRA")});
    w.told = 0;
    w.doc.clear();
    EXPECT_TRUE(w.doc.entities.empty());
    EXPECT_EQ(w.doc.layers, default_layer_table());
    EXPECT_EQ(w.doc.current_layer, "CUT");
    EXPECT_EQ(w.doc.units, "mm");
    EXPECT_EQ(w.doc.sheet, (Sheet{60, 120}));
    EXPECT_TRUE(w.doc.undo_stack.empty());
    EXPECT_TRUE(w.doc.redo_stack.empty());
    EXPECT_FALSE(w.doc.modified);
    EXPECT_FALSE(w.doc.path);
    EXPECT_TRUE(w.doc.meta->empty());
    // One notification for the whole clear also shows that the listener is still attached.
    EXPECT_EQ(w.told, 1);
}

TEST(Layers, RecordsFromOutsideAreChecked) {
    // Absent keys take the defaults: visible, unlocked and exported. A value of the wrong type is
    // refused, not converted.
    EXPECT_EQ(Layer::from_dict({{"color", "#123456"}}), (Layer{"#123456", true, false, true}));
    EXPECT_THROW(Layer::from_dict({{"visible", "yes"}}), std::invalid_argument);
    EXPECT_THROW(Layer::from_dict(nlohmann::ordered_json::array()), std::invalid_argument);
    EXPECT_THROW(LayerTable::from_dict({{"CUT", 5}}), std::invalid_argument);
    LayerTable table = LayerTable::from_dict(default_layer_table().to_dict());
    EXPECT_EQ(table, default_layer_table());
}

// Names are found by an index beside the rows: it must follow every set and
// erase, wherever in the table, and a table read back keeps its order.
TEST(Layers, NamesAreFoundAfterEverySetAndEraseInTableOrder) {
    LayerTable table = default_layer_table();
    for (int i = 0; i < 1000; ++i) table.set("L" + std::to_string(i), Layer{"#00000" + std::to_string(i % 10)});
    // These names cover the first row, the last row and rows between, since each erase shifts the
    // rows after it and the index must follow.
    for (const char* gone : {"MARK", "L500", "L999", "CUT", "L0"}) EXPECT_TRUE(table.erase(gone)) << gone;
    EXPECT_FALSE(table.erase("L500"));
    table.set("L1", Layer{"#abcdef"});  // an existing name keeps its place
    table.set("CUT", Layer{});          // a name given back goes to the end
    ASSERT_EQ(table.size(), 5u + 1000 - 5 + 1);
    std::size_t row = 0;
    for (const auto& [name, layer] : table) {
        // Comparing addresses demands the very row being walked, so an index pointing at another
        // row with an equal layer would fail.
        ASSERT_EQ(table.find(name), &layer) << name;
        ++row;
    }
    EXPECT_EQ(row, table.size());
    EXPECT_EQ(table.begin()->first, "DRILL");
    // With CUT, MARK and L0 gone, the table starts DRILL, REFERENCE, DIMS, L1, so L1 is at offset
    // 3 although it was set again later.
    EXPECT_EQ((table.begin() + 3)->first, "L1");
    EXPECT_EQ(table.find("L1")->color, "#abcdef");
    EXPECT_EQ((table.end() - 1)->first, "CUT");
    // CUT is left out of this list because it was set again after its erase.
    for (const char* gone : {"MARK", "L500", "L999", "L0"}) EXPECT_EQ(table.find(gone), nullptr) << gone;

    EXPECT_EQ(LayerTable::from_dict(table.to_dict()), table);
}

}  // namespace
}  // namespace zorncad::document
