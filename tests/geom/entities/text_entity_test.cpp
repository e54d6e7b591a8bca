// Text entity: parameters, placement, the shared outline cache.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"

namespace zorncad::geom {
namespace {

// A stand-in for the real text builder: one unit square per character of
// "text" (a space gives a 2-point ring, a '.' a 1-point ring), counting calls.
class TextBuilderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        calls = 0;
        // The builder is shared by all Text objects and captures this fixture by pointer, so it
        // must be removed again before the fixture is destroyed.
        set_text_builder([this](const Record& params) {
            ++calls;
            Rings rings;
            double x = 0;
            for (char ch : params["text"].get<std::string>()) {
                if (ch == ' ') {
                    rings.push_back({{x, 0}, {x + 1, 0}});
                } else if (ch == '.') {
                    rings.push_back({{x, 0}});
                } else {
                    rings.push_back({{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}});
                }
                // Each character is 1 wide and advances x by 2, so neighbouring rings never touch.
                x += 2;
            }
            return rings;
        });
    }
    // Without this reset, the builder would keep a dangling pointer to a finished fixture, and a
    // later test could call it.
    void TearDown() override { set_text_builder(nullptr); }
    int calls = 0;
};

TEST(TextEntity, DefaultsAndDescription) {
    Text text;
    EXPECT_EQ(*text.params, Text::DEFAULTS());
    EXPECT_EQ(text.M.tolist(), Affine{}.tolist());
    EXPECT_EQ(text.layer, "CUT");
    EXPECT_EQ(text.snap_points(), (std::vector<SnapPoint>{{{0, 0}, "insert"}}));
    EXPECT_EQ(text.describe(), "Text \"TEXT\"  Arial Bold");
    // An empty object is filled up with the defaults, the same as giving no parameters.
    EXPECT_EQ(*Text(Record::object()).params, Text::DEFAULTS());

    Record given{{"text", "ABCDEFGHIJKLMNOPQRSTUV\nXYZ"}, {"extra", 7}};
    Text two_lines(given);
    // The newline is shown as a slash, and the text is cut to 24 characters: 22 letters, a space
    // and the slash.
    EXPECT_EQ(two_lines.describe(), "Text \"ABCDEFGHIJKLMNOPQRSTUV /\"  Arial Bold");
    // Unknown keys are kept next to the defaults, and to_dict writes them out as well.
    EXPECT_EQ(two_lines.params->size(), Text::DEFAULTS().size() + 1);
    EXPECT_EQ(two_lines.params->at("height"), 1.0);
    EXPECT_EQ(two_lines.to_dict()["params"]["extra"], 7);
    (*two_lines.params)["family"] = "Other";
    // The line before changed the entity's own parameters; the shared defaults must not see it.
    EXPECT_EQ(Text::DEFAULTS()["family"], "Arial");

    // Characters, not bytes: 24 code points of a text of accented letters.
    Text accented(Record{{"text", std::string(30, 'a').replace(0, 1, "\u00e9")}});
    // The accented letter takes two bytes, so the 24 characters kept here fill 25. Cutting by
    // bytes would lose one letter.
    EXPECT_EQ(accented.describe(), "Text \"\u00e9" + std::string(23, 'a') + "\"  Arial Bold");
    // Parameters must be a JSON object; an array is refused.
    EXPECT_THROW(Text(Record::array({1, 2})), std::invalid_argument);
}

TEST_F(TextBuilderFixture, OutlinesAreBuiltOnceAndShared) {
    Text text(Record{{"text", "AB"}});
    // Constructing a Text does not call the builder; the first request for outlines does.
    EXPECT_EQ(calls, 0);
    auto local = text.local_rings();
    EXPECT_EQ(local->size(), 2u);
    // This compares pointers, not contents: the same ring list must come back, not an equal one.
    EXPECT_EQ(text.local_rings(), local);
    auto clone = copy_of(text);
    EXPECT_EQ(clone->local_rings(), local);
    EXPECT_EQ(calls, 1);
    (*clone->params)["text"] = "ABC";
    // The parameters were edited in place, so the clone has to give up its cached outline before
    // it can build the new text. The original keeps the old rings, as the check on text shows.
    clone->invalidate();
    EXPECT_EQ(clone->local_rings()->size(), 3u);
    EXPECT_EQ(text.local_rings(), local);
    EXPECT_EQ(calls, 2);
}

TEST_F(TextBuilderFixture, BuilderFailureLeavesCacheEmpty) {
    // Replaces the builder installed by SetUp with one that counts its calls and then throws.
    set_text_builder([this](const Record&) -> Rings {
        ++calls;
        throw std::runtime_error("font missing");
    });
    Text text;
    EXPECT_THROW(text.paths(), std::runtime_error);
    EXPECT_EQ(text.cached_local(), nullptr);
    // A failure is not remembered: the second request runs the builder again, which brings the
    // count to 2.
    EXPECT_THROW(text.paths(), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

TEST_F(TextBuilderFixture, TransformedComposesPlacementAndKeepsIdentity) {
    Text text(Record{{"text", "A"}}, Affine::translate(1, 0));
    text.cut = "inside";
    text.lead = Record{{"len", 1}};
    // Fills the cache before transforming, so both images can take over the same rings and the
    // builder runs just once.
    auto local = text.local_rings();
    Affine A = Affine::rotate(0.5);
    Affine B = Affine::scale(2, 3);
    auto once = std::static_pointer_cast<Text>(text.transformed(A));
    auto twice = std::static_pointer_cast<Text>(once->transformed(B));
    // Each new map is multiplied on the left, so the first placement acts first, then A, then B.
    EXPECT_EQ(twice->M.tolist(), (B * A * Affine::translate(1, 0)).tolist());
    // A Text keeps its id through a transform, even an uneven scale, because only its matrix
    // changes.
    EXPECT_EQ(twice->id, text.id);
    EXPECT_EQ(twice->cut, "inside");
    EXPECT_EQ(twice->lead, text.lead);
    EXPECT_EQ(twice->cached_local(), local);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text.M.tolist(), Affine::translate(1, 0).tolist());
}

TEST_F(TextBuilderFixture, PathsAndExplodeSkipShortRings) {
    // The three characters give rings of 4, 2 and 1 points.
    Text text(Record{{"text", "A ."}}, Affine::translate(10, 0), "MARK");
    text.cut = "outside";
    auto paths = text.paths();
    ASSERT_EQ(paths.size(), 2u);  // the square and the two-point ring; the one-point ring is skipped
    EXPECT_TRUE(paths[0].closed);
    ASSERT_EQ(paths[0].segs.size(), 4u);
    EXPECT_EQ(start(paths[0].segs[0]), (Pt{10, 0}));
    EXPECT_EQ(end(paths[0].segs[3]), (Pt{10, 0}));
    auto polys = text.explode();
    // explode() is stricter than paths(): the two-point ring encloses nothing and is left out too,
    // so only the square becomes a Poly.
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_TRUE(polys[0]->closed);
    EXPECT_EQ(polys[0]->layer, "MARK");
    EXPECT_EQ(polys[0]->cut, "auto");
    EXPECT_NE(polys[0]->id, text.id);
    EXPECT_TRUE(Text(Record{{"text", ""}}).explode().empty());
}

TEST(TextEntity, WithoutBuilderOutlinesFailClearly) {
    // Clears the builder here rather than rely on which test ran before.
    set_text_builder(nullptr);
    Text text;
    // The missing builder is a logic_error, distinct from the runtime_error thrown by the failing
    // builder above.
    EXPECT_THROW(text.local_rings(), std::logic_error);
}

}  // namespace
}  // namespace zorncad::geom
