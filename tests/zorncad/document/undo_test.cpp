// Undo and redo: snapshots, the 300-step limit, restores that fail, text outlines.
#include <gtest/gtest.h>

#include "zorncad/document/document.h"
#include "zorncad/geom/entity_kinds.h"

namespace zorncad::document {
namespace {

using geom::Line;
using geom::Pt;
using geom::Record;
using geom::Text;

std::vector<std::string> ids_of(const Document& doc) {
    std::vector<std::string> out;
    for (const auto& e : doc.entities) out.push_back(e->id);
    return out;
}

TEST(Undo, NothingToUndoOrRedo) {
    Document doc;
    int told = 0;
    doc.listeners.push_back([&] { ++told; });
    EXPECT_FALSE(doc.undo());
    EXPECT_FALSE(doc.redo());
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(doc.modified);
}

TEST(Undo, SnapshotTextHasRecordsWithIdsThenLayersThenCurrentLayer) {
    Document doc;
    auto line = std::make_shared<Line>(Pt{0, 0}, Pt{1, 2});
    doc.entities = {line};
    std::string snap = doc.snapshot();
    EXPECT_TRUE(snap.starts_with(R"({"e":[{"cut":"auto","t":"line","layer":"CUT","p0":[0.0,0.0],"p1":[1.0,2.0],"id":")" +
                                 line->id + R"("}],"l":{"CUT":)"))
        << snap;
    EXPECT_EQ(snap.substr(snap.size() - 13), R"(},"cl":"CUT"})");
}

TEST(Undo, ThreeHundredStepsKept) {
    Document doc;
    for (int i = 0; i < 301; ++i) doc.add({std::make_shared<Line>(Pt{double(i), 0}, Pt{double(i), 1})});
    EXPECT_EQ(doc.undo_stack.size(), 300u);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(doc.undo()) << i;
    EXPECT_FALSE(doc.undo());
    // The earliest state kept is the one of the second checkpoint: one line.
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0]->as<Line>()->p0, (Pt{0, 0}));
    EXPECT_EQ(doc.redo_stack.size(), 300u);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.entities.size(), 301u);
}

TEST(Undo, UndoRedoRoundTripKeepsIdsOrderLayersAndCurrentLayer) {
    Document doc;
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0}, "EXTRA"), std::make_shared<geom::Circle>(Pt{1, 1}, 2),
             std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::vector<double>{0.3}, true)});
    doc.current_layer = "EXTRA";
    auto ids = ids_of(doc);
    auto layers = doc.layers;
    std::string before = doc.snapshot();

    doc.checkpoint();
    doc.layers.erase("EXTRA");
    doc.current_layer = "CUT";
    doc.units = "mm";
    doc.meta["note"] = "kept";
    doc.entities.pop_back();
    doc.modified = false;

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ids_of(doc), ids);
    EXPECT_EQ(doc.layers, layers);
    EXPECT_EQ(doc.current_layer, "EXTRA");
    EXPECT_EQ(doc.units, "mm");
    EXPECT_EQ(doc.meta["note"], "kept");
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.snapshot(), before);

    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_FALSE(doc.layers.contains("EXTRA"));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.snapshot(), before);

    doc.checkpoint();
    EXPECT_TRUE(doc.redo_stack.empty());
    EXPECT_FALSE(doc.redo());
}

TEST(Undo, FailingRestoreChangesNothing) {
    Document doc;
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0})});
    doc.add({std::make_shared<Line>(Pt{2, 0}, Pt{3, 0})});
    ASSERT_TRUE(doc.undo());
    const std::string drawing = doc.snapshot();

    for (std::string bad : {std::string("{broken"),
                            std::string(R"({"e":[{"t":"circle","c":[0,0],"r":"x"}],"l":{},"cl":"CUT"})"),
                            std::string(R"({"e":[],"l":{"CUT":7},"cl":"CUT"})"),
                            std::string(R"({"e":[],"l":{}})")}) {
        for (SnapshotStack* stack : {&doc.undo_stack, &doc.redo_stack}) {
            stack->push_back(bad);
            const std::size_t undo_size = doc.undo_stack.size();
            const std::size_t redo_size = doc.redo_stack.size();
            if (stack == &doc.undo_stack) {
                EXPECT_ANY_THROW(doc.undo()) << bad;
            } else {
                EXPECT_ANY_THROW(doc.redo()) << bad;
            }
            EXPECT_EQ(doc.snapshot(), drawing);
            EXPECT_EQ(doc.undo_stack.size(), undo_size);
            EXPECT_EQ(doc.redo_stack.size(), redo_size);
            EXPECT_EQ(stack->back(), bad);  // still there to try again
            stack->pop_back();
        }
    }
    // The good history still works.
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_TRUE(doc.undo());
    EXPECT_TRUE(doc.undo());
    EXPECT_TRUE(doc.entities.empty());
}

TEST(Undo, InvalidUtf8DoesNotBlockEditing) {
    Document doc;
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0}, "BAD\xff")});
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0})});
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0]->layer, "BAD\xef\xbf\xbd");
}

TEST(Undo, RecordsWithoutIdOrOfUnknownKind) {
    Document doc;
    doc.restore(R"({"e":[{"t":"line","p0":[0,0],"p1":[1,0]},{"t":"blob"},)"
                R"({"t":"line","p0":[0,0],"p1":[1,0],"id":"0123456789ab"}],"l":{"CUT":{}},"cl":"CUT"})");
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities[0]->id.size(), 12u);
    EXPECT_EQ(doc.entities[1]->id, "0123456789ab");
    EXPECT_EQ(*doc.layers.find("CUT"), Layer{});
}

class UndoTextOutlines : public ::testing::Test {
protected:
    void SetUp() override {
        geom::set_text_builder([this](const Record& params) {
            ++builds;
            return geom::Rings{{{0, 0}, {1, 0}, {1, double(params["text"].get<std::string>().size())}}};
        });
    }
    void TearDown() override { geom::set_text_builder(nullptr); }
    int builds = 0;
};

TEST_F(UndoTextOutlines, MovedTextKeepsOutlinesEditedTextDoesNot) {
    Document doc;
    auto text = std::make_shared<Text>(Record{{"text", "AB"}});
    doc.add({text});
    text->local_rings();
    ASSERT_EQ(builds, 1);

    auto moved = std::static_pointer_cast<Text>(text->transformed(geom::Affine::translate(5, 0)));
    doc.update_entities({{text->id, moved}});
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.undo());
    const auto* back = doc.entities[0]->as<Text>();
    EXPECT_EQ(back->id, text->id);
    EXPECT_EQ(back->M.tolist(), geom::Affine{}.tolist());
    EXPECT_EQ(back->cached_local(), text->cached_local());
    back->paths();
    EXPECT_EQ(builds, 1);

    auto edited = std::static_pointer_cast<Text>(back->copy());
    edited->id = back->id;
    edited->params["text"] = "ABC";
    edited->invalidate();
    doc.update_entities({{back->id, edited}});
    edited->local_rings();
    EXPECT_EQ(builds, 2);
    ASSERT_TRUE(doc.undo());  // back to "AB": the "ABC" outlines must not be taken over
    EXPECT_EQ(doc.entities[0]->as<Text>()->cached_local(), nullptr);
}

TEST_F(UndoTextOutlines, OnlyTextsLendTheirOutlines) {
    Document doc;
    auto line = std::make_shared<Line>(Pt{0, 0}, Pt{1, 0});
    doc.entities = {line};
    doc.restore(R"({"e":[{"t":"text","id":")" + line->id + R"("}],"l":{},"cl":"CUT"})");
    EXPECT_EQ(doc.entities[0]->as<Text>()->cached_local(), nullptr);
}

}  // namespace
}  // namespace zorncad::document
