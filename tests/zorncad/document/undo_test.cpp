// Undo and redo: the record text, the 300-step limit, restores that fail, text outlines.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "geom/entities/entity.h"
#include "zorncad/document/document.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::document {
namespace {

using geom::Line;
using geom::Pt;
using geom::Record;
using geom::Text;

// Lists the ids in drawing order, so comparing two lists checks both which entities are present
// and their order, without comparing the objects themselves.
std::vector<std::string> ids_of(const Document& doc) {
    std::vector<std::string> out;
    for (const auto& e : doc.entities) out.push_back(e->id);
    return out;
}

TEST(Undo, NothingToUndoOrRedo) {
    Document doc;
    int told = 0;
    // Counts notifications: an undo or redo that returns false must not call the listeners.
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
    // The prefix fixes the key order inside a record, with the id last, and stops after the first
    // layer name, so the attributes of the layers stay open.
    EXPECT_TRUE(
        snap.starts_with(R"({"e":[{"cut":"auto","t":"line","layer":"CUT","p0":[0.0,0.0],"p1":[1.0,2.0],"id":")" +
                         line->id + R"("}],"l":{"CUT":)"))
        << snap;
    // 13 is the length of the expected tail, from the brace that closes the layer table to the one
    // that closes the whole text.
    EXPECT_EQ(snap.substr(snap.size() - 13), R"(},"cl":"CUT"})");
}

TEST(Undo, ThreeHundredStepsKept) {
    Document doc;
    // Each add makes one checkpoint of the state before it. The first of the 301 holds the empty
    // drawing and is the one dropped at the limit.
    for (int i = 0; i < 301; ++i) doc.add({std::make_shared<Line>(Pt{double(i), 0}, Pt{double(i), 1})});
    EXPECT_EQ(doc.undo_stack.size(), 300u);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(doc.undo()) << i;
    EXPECT_FALSE(doc.undo());
    // The earliest state kept is the one of the second checkpoint: one line.
    ASSERT_EQ(doc.entities.size(), 1u);
    // The line left over is the one made with i = 0; undo cannot go back past it to the empty
    // drawing.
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

    // The edits below write to the fields directly, so the state to return to has to be recorded
    // by hand first.
    doc.checkpoint();
    doc.layers.erase("EXTRA");
    doc.current_layer = "CUT";
    // Units and meta are no part of the record text. Changed after the checkpoint, they must keep
    // their new values through the undo.
    doc.units = "mm";
    (*doc.meta)["note"] = "kept";
    doc.entities.pop_back();
    // Cleared so that the check after the undo shows that undo itself sets the flag.
    doc.modified = false;

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(ids_of(doc), ids);
    EXPECT_EQ(doc.layers, layers);
    EXPECT_EQ(doc.current_layer, "EXTRA");
    EXPECT_EQ(doc.units, "mm");
    EXPECT_EQ((*doc.meta)["note"], "kept");
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.snapshot(), before);

    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_FALSE(doc.layers.contains("EXTRA"));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.snapshot(), before);

    // A new checkpoint after an undo starts another branch, so the steps that could be redone are
    // dropped.
    doc.checkpoint();
    EXPECT_TRUE(doc.redo_stack.empty());
    EXPECT_FALSE(doc.redo());
}

TEST(Undo, RestoreOfABadTextChangesNothing) {
    Document doc;
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0})});
    // The bad texts name CUT or no current layer at all, so a restore that had applied part of one
    // could show up in the snapshot.
    doc.current_layer = "MARK";
    // These are shared pointers, so the comparison below asks for the very same objects, not for
    // equal ones rebuilt from text.
    const std::vector<EntityPtr> entities = doc.entities;
    const std::string drawing = doc.snapshot();

    // The texts fail at different depths: broken JSON, a radius that is a string, an id that is a
    // number, a layer that is a number, and a missing current layer.
    for (std::string bad :
         {std::string("{broken"), std::string(R"({"e":[{"t":"circle","c":[0,0],"r":"x"}],"l":{},"cl":"CUT"})"),
          std::string(R"({"e":[{"t":"line","p0":[0,0],"p1":[1,0],"id":7}],"l":{},"cl":"CUT"})"),
          std::string(R"({"e":[],"l":{"CUT":7},"cl":"CUT"})"), std::string(R"({"e":[],"l":{}})")}) {
        EXPECT_ANY_THROW(doc.restore(bad)) << bad;
        EXPECT_EQ(doc.entities, entities) << bad;
        EXPECT_EQ(doc.snapshot(), drawing) << bad;
    }
}

// Entities and layer names keep their exact bytes through undo, even where
// they are not valid UTF-8 (a layer name from a damaged file, say); only the
// record text shows replacement characters.
TEST(Undo, TextThatIsNotUtf8ComesBackUnchanged) {
    Document doc;
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0}, "BAD\xff")});
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, standing where the byte FF
    // was.
    EXPECT_NE(doc.snapshot().find("BAD\xef\xbf\xbd"), std::string::npos);
    doc.add({std::make_shared<Line>(Pt{0, 0}, Pt{1, 0})});
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0]->layer, "BAD\xff");
    EXPECT_TRUE(doc.layers.contains("BAD\xff"));
}

TEST(Undo, RecordsWithoutIdOrOfUnknownKind) {
    Document doc;
    // The unknown kind "blob" is skipped without failing the restore, the first line is given a
    // new id of 12 characters, and the empty layer object yields a default Layer.
    doc.restore(R"({"e":[{"t":"line","p0":[0,0],"p1":[1,0]},{"t":"blob"},)"
                R"({"t":"line","p0":[0,0],"p1":[1,0],"id":"0123456789ab"}],"l":{"CUT":{}},"cl":"CUT"})");
    ASSERT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(doc.entities[0]->id.size(), 12u);
    EXPECT_EQ(doc.entities[1]->id, "0123456789ab");
    EXPECT_EQ(*doc.layers.find("CUT"), Layer{});
}

// Installs a text builder that counts its calls, so a test can tell outlines that were kept from
// outlines built again. The builder is global and captures this fixture, so it has to be removed
// before the fixture is destroyed.
class UndoTextOutlines : public ::testing::Test {
protected:
    void SetUp() override {
        geom::set_text_builder([this](const Record& params) {
            ++builds;
            // The height of the ring is the length of the words, 2 for "AB" and 3 for "ABC", so
            // different texts get different outlines.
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
    // Undo, redo, undo ends at the text before the move, having passed through both states.
    ASSERT_TRUE(doc.undo());
    const auto* back = doc.entities[0]->as<Text>();
    EXPECT_EQ(back->id, text->id);
    EXPECT_EQ(back->M.tolist(), geom::Affine{}.tolist());
    EXPECT_EQ(back->cached_local(), text->cached_local());
    // Asking for the paths would call the builder if the outlines had been lost on the way.
    back->paths();
    EXPECT_EQ(builds, 1);

    auto edited = std::static_pointer_cast<Text>(back->copy());
    // The update is keyed by id, so the edited copy has to carry the id of the text it replaces.
    edited->id = back->id;
    (*edited->params)["text"] = "ABC";
    // Writing into the params does not by itself drop outlines the copy may hold, so they are
    // discarded here; the next request then builds the "ABC" ones.
    edited->invalidate();
    doc.update_entities({{back->id, edited}});
    edited->local_rings();
    EXPECT_EQ(builds, 2);
    ASSERT_TRUE(doc.undo());  // back to "AB", with the "AB" outlines
    const auto* ab = doc.entities[0]->as<Text>();
    EXPECT_EQ(ab->params->at("text"), "AB");
    EXPECT_NE(ab->cached_local(), edited->cached_local());
    ab->paths();
    EXPECT_EQ(builds, 2);
}

TEST_F(UndoTextOutlines, RestoreHandsOnOutlinesOfUnchangedTextsOnly) {
    auto text = std::make_shared<Text>(Record{{"text", "AB"}});
    text->local_rings();
    auto line = std::make_shared<Line>(Pt{0, 0}, Pt{1, 0});
    auto text_record = [](const char* words, const std::string& id) {
        // The matrix shifts the text by 5 in x, so even the record with the same words differs in
        // position from the live text.
        return R"({"t":"text","params":{"text":")" + std::string(words) + R"("},"M":[1.0,0.0,0.0,1.0,5.0,0.0],"id":")" +
               id + R"("})";
    };
    struct Case {
        const char* name;
        std::string record;
        // True when the rebuilt text should share the outlines of the live one, which needs the
        // same id, the same words and a text behind that id.
        bool takes_outlines;
    };
    for (const Case& c : {Case{"moved", text_record("AB", text->id), true},
                          {"edited", text_record("ABC", text->id), false},
                          {"other id", text_record("AB", "0123456789ab"), false},
                          {"id of a line", text_record("AB", line->id), false}}) {
        Document doc;
        // The entities present before the restore are where outlines can be taken from; the line
        // is there to offer an id of the wrong kind.
        doc.entities = {text, line};
        doc.restore(R"({"e":[)" + c.record + R"(],"l":{},"cl":"CUT"})");
        ASSERT_EQ(doc.entities.size(), 1u) << c.name;
        const auto* rebuilt = doc.entities[0]->as<Text>();
        ASSERT_NE(rebuilt, nullptr) << c.name;
        EXPECT_NE(rebuilt, text.get()) << c.name;
        EXPECT_EQ(rebuilt->cached_local(), c.takes_outlines ? text->cached_local() : nullptr) << c.name;
    }
    // The one build is the request made before the loop; restoring builds no outlines, even for
    // the texts that take none over.
    EXPECT_EQ(builds, 1);
}

}  // namespace
}  // namespace zorncad::document
