// Numbered copies: the grid layout, the renumbered texts and the limits.
#include "zorncad/generators/paths/numbered_copies.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_text.h"

namespace zorncad::generators::paths {
namespace {

using geom::EntityPtr;
using geom::Pt;
using geom::Record;
using geom::Text;

// Texts are outlined by a stand-in builder: one box 0.5 wide per character
// that is not a space, 1 high, so tests need no fonts.
class SequenceCopies : public ::testing::Test {
protected:
    // The builder is installed through a free function and so outlives the fixture object, which
    // is why TearDown has to take it out again. Install it before any Text is asked for its
    // outline.
    void SetUp() override {
        geom::set_text_builder([](const Record& params) {
            geom::Rings rings;
            const std::string t = params.value("text", "");
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t[i] == ' ') continue;
                // The position comes from the character's index, so a space still takes up 0.5 of
                // width but adds no box: "A B" gives boxes at 0 and 1.0. A text made only of
                // spaces therefore has no rings at all, which GroupWithoutOutlineGivesNoCopies
                // depends on.
                const double x = 0.5 * static_cast<double>(i);
                rings.push_back({{x, 0}, {x + 0.4, 0}, {x + 0.4, 1}, {x, 1}});
            }
            return rings;
        });
    }
    void TearDown() override { geom::set_text_builder({}); }

    static std::shared_ptr<Text> tag_text(const std::string& t, Pt at = {0, 0}) {
        return std::make_shared<Text>(Record{{"text", t}, {"height", 1.0}}, geom::Affine::translate(at.x, at.y));
    }
    // Passes everything after the entities straight on, in the order first number, count, step,
    // columns, horizontal gap, vertical gap and, optionally, the padding width. It is meant for
    // calls that should succeed: a reported problem fails the test, but the copies are still
    // returned so that the caller's checks run too. Calls expected to report a problem or throw
    // use sequence_copies directly.
    template <class... Args>
    static std::vector<geom::MutableEntityPtr> copies_of(const std::vector<EntityPtr>& ents, Args... args) {
        NumberedCopies made = sequence_copies(ents, args...);
        EXPECT_EQ(made.problem, "");
        return std::move(made.copies);
    }
    static std::string text_of(const geom::MutableEntityPtr& e) { return e->as<Text>()->params->at("text"); }
};

TEST(NumberedText, RunsAndPadding) {
    struct Case {
        const char* txt;
        long long n;
        std::optional<long long> pad;
        const char* want;
    };
    // The longest run of # takes the number, and the first one wins when lengths are equal; other
    // runs stay as they are. The run length is a minimum width, so 1000 in ### grows to four
    // digits, and a minus sign counts towards it, so -5 gives "-05". A text without # is replaced
    // as a whole. A given padding overrides the run length, even downwards (#### with 2 gives
    // "07"), while 0 leaves the run length in force.
    const std::vector<Case> cases = {
        {"TAG ###", 1, std::nullopt, "TAG 001"},
        {"TAG ###", 1000, std::nullopt, "TAG 1000"},
        {"SN ##-####", 7, std::nullopt, "SN ##-0007"},
        {"A## B##", 7, std::nullopt, "A07 B##"},
        {"ACME", 7, std::nullopt, "7"},
        {"ACME", 7, 3, "007"},
        {"####", 7, 2, "07"},
        {"##", 7, 0, "07"},
        {"###", -5, std::nullopt, "-05"},
        {"###", -1, std::nullopt, "-01"},
        {"#", 42, std::nullopt, "42"},
        {"Nº #", 3, std::nullopt, "Nº 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbered_text(c.txt, c.n, c.pad), c.want) << c.txt << " " << c.n;
    }
    // A runaway fill width is refused instead of allocating it.
    EXPECT_THROW(numbered_text("TAG #", 1, 1LL << 40), base::ValueError);
}

// An empty group and a count of zero or less are ordinary empty results: nothing is thrown and,
// through copies_of, no problem text is allowed either.
TEST_F(SequenceCopies, EmptyGroupsAndCounts) {
    EXPECT_TRUE(copies_of({}, 1, 5, 1, 1, 0, 0).empty());
    const EntityPtr tag = tag_text("T#");
    EXPECT_TRUE(copies_of({tag}, 1, 0, 1, 1, 0, 0).empty());
    EXPECT_TRUE(copies_of({tag}, 1, -3, 1, 1, 0, 0).empty());
}

TEST_F(SequenceCopies, GridLayout) {
    auto plate =
        std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, std::nullopt, true, "TAGS");
    plate->cut = "outside";
    plate->lead = Record{{"lead_in", 0.1}};
    // The plate is 2 by 1, so the gaps of 0.5 and 0.25 make a pitch of 2.5 across and 1.25 down.
    // Copies fill a row of three from left to right, then move down: copy 5 is column 2 of row 1,
    // at (5, -1.25), and copy 6 starts the third row at (0, -2.5).
    const auto copies = copies_of({plate}, 1, 7, 1, 3, 0.5, 0.25);
    ASSERT_EQ(copies.size(), 7u);
    const std::vector<Pt> origins = {{0, 0}, {2.5, 0}, {5, 0}, {0, -1.25}, {2.5, -1.25}, {5, -1.25}, {0, -2.5}};
    // Starting the set with the plate's own id makes the test fail for a copy that keeps the
    // source's id as well as for two copies that share one.
    std::set<std::string> ids{plate->id};
    for (std::size_t i = 0; i < 7; ++i) {
        const auto* p = copies[i]->as<geom::Poly>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pts[0], origins[i]) << i;
        EXPECT_EQ(p->pts[2], (Pt{origins[i].x + 2, origins[i].y + 1})) << i;
        EXPECT_EQ(p->layer, "TAGS");
        EXPECT_EQ(p->cut, "outside");
        EXPECT_EQ(p->lead, plate->lead);
        EXPECT_TRUE(ids.insert(p->id).second) << "id reused";
    }
}

TEST_F(SequenceCopies, TextsCarryTheCopyNumber) {
    auto plate = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, std::nullopt, true);
    auto label = tag_text("TAG ###", {0.5, 0.5});
    auto second = tag_text("#", {3, 0.5});
    label->cut = "online";
    // Taken before the copies are made, so the last check can tell whether renumbering has touched
    // the outline held by the source text.
    const auto source_cache = label->local_rings();
    // The numbers run from 998 to 1000 so that the last one outgrows the three marks. The result
    // is flat, copy after copy, each in the order of the source group; with three entities, copy i
    // has its plate at 3i, its label at 3i + 1 and its second text at 3i + 2.
    const auto copies = copies_of({plate, label, second}, 998, 3, 1, 1, 0, 0.5);
    ASSERT_EQ(copies.size(), 9u);
    const std::vector<std::string> labels = {"TAG 998", "TAG 999", "TAG 1000"};
    const std::vector<std::string> seconds = {"998", "999", "1000"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(copies[3 * i]->is<geom::Poly>());
        EXPECT_EQ(text_of(copies[3 * i + 1]), labels[i]);
        EXPECT_EQ(text_of(copies[3 * i + 2]), seconds[i]);
        EXPECT_NE(copies[3 * i + 1]->id, label->id);
        EXPECT_EQ(copies[3 * i + 1]->cut, "online");
        // Rows step by the group's height plus the gap.
        EXPECT_EQ(copies[3 * i + 1]->as<Text>()->M.f, 0.5 - 2.5 * static_cast<double>(i));
    }
    // The copies build their outlines from the new text; the source keeps its own.
    const geom::Rings first = copies[1]->as<Text>()->rings();
    EXPECT_EQ(first.size(), 6u);  // "TAG 998": six characters that are not spaces
    EXPECT_EQ(label->params->at("text"), "TAG ###");
    EXPECT_EQ(label->cached_local(), source_cache);
}

TEST_F(SequenceCopies, StepsAndPadding) {
    const EntityPtr tag = tag_text("###");
    std::vector<std::string> got;
    // A negative step counts down through zero, and the sign uses one of the three places, so -1
    // becomes "-01".
    for (const auto& c : copies_of({tag}, 3, 5, -1, 5, 0, 0)) got.push_back(text_of(c));
    EXPECT_EQ(got, (std::vector<std::string>{"003", "002", "001", "000", "-01"}));
    got.clear();
    // A step of 0 is allowed and repeats the number on each copy. The final argument, 5, widens it
    // beyond the three marks.
    for (const auto& c : copies_of({tag}, 7, 3, 0, 2, 0, 0, 5)) got.push_back(text_of(c));
    EXPECT_EQ(got, (std::vector<std::string>{"00007", "00007", "00007"}));
}

TEST_F(SequenceCopies, TextsWithoutMarkStayWhenAnotherTextIsMarked) {
    const EntityPtr maker = tag_text("ACME", {0, 2});
    const EntityPtr serial = tag_text("SN ###");
    std::vector<std::string> got;
    // One marked text is enough to protect the unmarked ones: "ACME" is copied unchanged beside
    // the serial. The second half of the test uses the same unmarked text without a marked
    // neighbour, and there it is replaced.
    for (const auto& c : copies_of({maker, serial}, 5, 2, 1, 2, 0, 0)) got.push_back(text_of(c));
    EXPECT_EQ(got, (std::vector<std::string>{"ACME", "SN 005", "ACME", "SN 006"}));
    // Without any mark in the group, every text becomes the number.
    got.clear();
    for (const auto& c : copies_of({maker, tag_text("NO")}, 5, 1, 1, 1, 0, 0)) got.push_back(text_of(c));
    EXPECT_EQ(got, (std::vector<std::string>{"5", "5"}));
}

TEST_F(SequenceCopies, GroupWithoutOutlineGivesNoCopies) {
    // Three spaces produce no boxes, so there is no width or height to derive the pitch from. This
    // comes back as a message in problem, not as an exception, and the dialog shows the same
    // sentence.
    const NumberedCopies made = sequence_copies({tag_text("   ")}, 1, 4, 1, 2, 0.5, 0.5);
    EXPECT_TRUE(made.copies.empty());
    EXPECT_EQ(made.problem, "The tag has no outline to measure.");
    EXPECT_EQ(sequence_copies({tag_text("T#")}, 1, 4, 1, 2, 0.5, 0.5).problem, "");
}

TEST_F(SequenceCopies, RefusesWhatItCannotLayOut) {
    const EntityPtr tag = tag_text("#");
    EXPECT_THROW(sequence_copies({tag}, 1, 3, 1, 0, 0, 0), base::ValueError);
    EXPECT_THROW(sequence_copies({tag}, 1, 3, 1, -2, 0, 0), base::ValueError);
    // The group holds a single entity, so here the number of copies equals the number of entities
    // made, and one above the limit is refused. The next case uses the largest count there is,
    // where multiplying before checking could overflow.
    EXPECT_THROW(sequence_copies({tag}, 1, MAX_NUMBERED_ENTITIES + 1, 1, 10, 0, 0), base::ValueError);
    EXPECT_THROW(sequence_copies({tag}, 1, LLONG_MAX, 1, 10, 0, 0), base::ValueError);
    EXPECT_THROW(sequence_copies({tag}, 1, 3, 1, 1, INFINITY, 0), base::ValueError);
    EXPECT_THROW(sequence_copies({tag}, 1, 3, 1, 1, 0, NAN), base::ValueError);
    // The gap is finite and so is the pitch, but the column with index 2 would stand at about
    // 2e308, beyond the largest double of roughly 1.8e308. Checking the gaps alone would not catch
    // this.
    EXPECT_THROW(sequence_copies({tag}, 1, 3, 1, 3, 1e308, 0), base::ValueError);  // second column overflows
    // The first number still fits in a long long, but the second would not, so the whole series
    // has to be checked and not just its start.
    EXPECT_THROW(sequence_copies({tag}, LLONG_MAX, 3, 1, 1, 0, 0), base::ValueError);
}

}  // namespace
}  // namespace zorncad::generators::paths
