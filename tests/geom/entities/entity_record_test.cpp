// Entity records: exact member order, round trips, the reader slot and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "geom/entities/entity_kinds.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_record.h"

namespace zorncad::geom {
namespace {

constexpr double PI = 3.141592653589793;

// Compares dumped text because the order of the members matters here: a lead comes first if there
// is one, then cut, t and layer, then the members of the kind. Whole coordinates are written as
// doubles, such as 0.0.
TEST(EntityRecord, MemberOrderAsText) {
    Poly poly({{0, 0}, {1, 0.5}}, std::vector<double>{0.25, 0});
    EXPECT_EQ(poly.to_dict().dump(),
              R"({"cut":"auto","t":"poly","layer":"CUT","pts":[[0.0,0.0],[1.0,0.5]],"b":[0.25,0.0],"closed":false})");
    poly.lead = Record{{"type", "arc"}};
    EXPECT_EQ(poly.to_dict().dump().substr(0, 33), R"({"lead":{"type":"arc"},"cut":"aut)");
    // An empty lead is left out just like a missing one, so the record starts with cut again.
    poly.lead = Record::object();
    EXPECT_EQ(poly.to_dict().dump().substr(0, 7), R"({"cut":)");

    EXPECT_EQ(Line({0, 0}, {1, 2}, "MARK").to_dict().dump(),
              R"({"cut":"auto","t":"line","layer":"MARK","p0":[0.0,0.0],"p1":[1.0,2.0]})");
    EXPECT_EQ(Circle({1, 1}, 0.5).to_dict().dump(),
              R"({"cut":"auto","t":"circle","layer":"CUT","c":[1.0,1.0],"r":0.5})");
    EXPECT_EQ(Arc({0, 0}, 2, 0.5, 1.5).to_dict().dump(),
              R"({"cut":"auto","t":"arc","layer":"CUT","c":[0.0,0.0],"r":2.0,"a0":0.5,"a1":1.5})");
    // Only the head and the tail are compared, since the default parameters are written out
    // between them. The tail also pins the identity matrix as six numbers.
    std::string text = Text(Record{{"text", "Hi"}}).to_dict().dump();
    EXPECT_EQ(text.substr(0, 57), R"({"cut":"auto","t":"text","layer":"CUT","params":{"text":")");
    EXPECT_NE(text.find(R"("word_spacing":0.0},"M":[1.0,0.0,0.0,1.0,0.0,0.0]})"), std::string::npos);
}

TEST(EntityRecord, EveryKindRoundTrips) {
    auto text = std::make_shared<Text>(Record{{"text", "X"}, {"custom", true}}, Affine::rotate(0.25), "MARK");
    std::vector<MutableEntityPtr> originals = {
        std::make_shared<Line>(Pt{0.1, 0.2}, Pt{3, 4}, "MARK"),
        std::make_shared<Circle>(Pt{1, 1}, 0.3, "DRILL"),
        std::make_shared<Arc>(Pt{1, 2}, 3, -PI, 7.5),
        std::make_shared<Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::vector<double>{0.1, -0.2, 0.3}, true),
        text,
    };
    for (const auto& e : originals) {
        e->cut = "inside";
        e->lead = Record{{"len", 0.25}};
        MutableEntityPtr back = entity_from_dict(e->to_dict());
        ASSERT_TRUE(back) << e->kind();
        EXPECT_EQ(back->type(), e->type());
        // The id is not part of the record, so reading makes a new entity with an id of its own.
        EXPECT_NE(back->id, e->id);
        EXPECT_EQ(back->cut, "inside");
        EXPECT_EQ(back->lead, e->lead);
        // Writing the copy again compares everything a record holds, including layer and geometry,
        // without a separate check for each kind.
        EXPECT_EQ(back->to_dict(), e->to_dict()) << e->kind();
    }
}

TEST(EntityRecord, DefaultsForMissingKeys) {
    auto line = entity_from_dict(Record{{"t", "line"}, {"p0", {0, 0}}, {"p1", {1, 2}}});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->layer, "CUT");
    EXPECT_EQ(line->cut, "auto");
    EXPECT_FALSE(line->lead);
    EXPECT_EQ(line->as<Line>()->p1, (Pt{1, 2}));

    auto poly = entity_from_dict(Record{{"t", "poly"}, {"pts", {{0, 0}, {0, 0}, {1, 0}}}});
    // Of two equal neighbouring points one is dropped, so three points become two, and the missing
    // bulges are filled with a zero for each point that is left.
    EXPECT_EQ(poly->as<Poly>()->pts.size(), 2u);
    EXPECT_EQ(poly->as<Poly>()->bulges, (std::vector<double>{0, 0}));
    EXPECT_FALSE(poly->as<Poly>()->closed);

    auto text = entity_from_dict(Record{{"t", "text"}});
    EXPECT_EQ(*text->as<Text>()->params, Text::DEFAULTS());
    EXPECT_EQ(text->as<Text>()->M.tolist(), Affine{}.tolist());

    auto lead_text =
        entity_from_dict(Record{{"t", "line"}, {"p0", {0, 0}}, {"p1", {1, 2}}, {"lead", "x"}, {"cut", "inside"}});
    // A lead that is not an object is ignored without an error, and the rest of the record is
    // still read. Other members of the wrong type make the read fail.
    EXPECT_FALSE(lead_text->lead);
    EXPECT_EQ(lead_text->cut, "inside");

    auto with_id = entity_from_dict(Record{{"t", "circle"}, {"c", {0, 0}}, {"r", 1}, {"id", "aaaaaaaaaaaa"}});
    // An id in the record is not taken over, so reading one record twice cannot give two entities
    // with the same id.
    EXPECT_NE(with_id->id, "aaaaaaaaaaaa");
    // Extra coordinates of a point are ignored.
    EXPECT_EQ(entity_from_dict(Record{{"t", "circle"}, {"c", {1, 2, 3}}, {"r", 1}})->as<Circle>()->c, (Pt{1, 2}));
}

// An unknown or missing kind gives a null pointer and not an exception, so callers must test the
// result. Exceptions are kept for known kinds with bad members.
TEST(EntityRecord, UnknownKindsReadAsNothing) {
    EXPECT_EQ(entity_from_dict(Record{{"t", "spline"}}), nullptr);
    EXPECT_EQ(entity_from_dict(Record{{"layer", "CUT"}}), nullptr);
    EXPECT_EQ(entity_from_dict(Record{{"t", "dim"}, {"p0", {0, 0}}, {"p1", {1, 0}}, {"pos", {0, 1}}}), nullptr);
}

TEST(EntityRecord, BadRecordsFailNamingTheKey) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Record record;
        bool missing;  // KeyError rather than ValueError
        std::string key;
    };
    // A required member that is absent is a KeyError; one that is present but of the wrong type,
    // length or range is a ValueError. Nothing is converted: "1" and true are refused as a radius,
    // and infinity and NaN are refused even deep inside params.
    std::vector<Case> cases = {
        {"missing r", {{"t", "circle"}, {"c", {0, 0}}}, true, "\"r\""},
        {"missing p0", {{"t", "line"}, {"p1", {0, 0}}}, true, "\"p0\""},
        {"missing a1", {{"t", "arc"}, {"c", {0, 0}}, {"r", 1}, {"a0", 0}}, true, "\"a1\""},
        {"missing pts", {{"t", "poly"}}, true, "\"pts\""},
        {"infinite radius", {{"t", "circle"}, {"c", {0, 0}}, {"r", inf}}, false, "\"r\""},
        {"nan coordinate", {{"t", "line"}, {"p0", {0, nan}}, {"p1", {0, 0}}}, false, "\"p0\""},
        {"text radius", {{"t", "circle"}, {"c", {0, 0}}, {"r", "1"}}, false, "\"r\""},
        {"boolean radius", {{"t", "circle"}, {"c", {0, 0}}, {"r", true}}, false, "\"r\""},
        {"short point", {{"t", "circle"}, {"c", {0}}, {"r", 1}}, false, "\"c\""},
        {"point of text", {{"t", "poly"}, {"pts", {{0, 0}, "x"}}}, false, "\"pts\""},
        {"bulge text", {{"t", "poly"}, {"pts", {{0, 0}}}, {"b", {"a"}}}, false, "\"b\""},
        {"closed text", {{"t", "poly"}, {"pts", {{0, 0}}}, {"closed", "yes"}}, false, "\"closed\""},
        {"layer number", {{"t", "circle"}, {"c", {0, 0}}, {"r", 1}, {"layer", 5}}, false, "\"layer\""},
        {"cut number", {{"t", "circle"}, {"c", {0, 0}}, {"r", 1}, {"cut", 5}}, false, "\"cut\""},
        {"M too long", {{"t", "text"}, {"M", {1, 0, 0, 1, 0, 0, 7}}}, false, "\"M\""},
        {"M infinite", {{"t", "text"}, {"M", {1, 0, 0, 1, inf, 0}}}, false, "\"M\""},
        {"M null", {{"t", "text"}, {"M", nullptr}}, false, "\"M\""},
        {"params list", {{"t", "text"}, {"params", {1, 2}}}, false, "\"params\""},
        {"params nan", {{"t", "text"}, {"params", {{"height", nan}}}}, false, "\"params\""},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped on purpose: a return without an exception is the failure, and
            // the next line records it and lets the remaining cases run.
            entity_from_dict(c.record);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const base::KeyError& error) {
            EXPECT_TRUE(c.missing) << c.name;
            // The key is searched for with its quotes, so a stray letter r elsewhere in the
            // message does not count as naming "r".
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << c.name << ": " << error.what();
        } catch (const base::ValueError& error) {
            EXPECT_FALSE(c.missing) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << c.name << ": " << error.what();
        }
    }
    // A record that is not an object at all has no key to name, so only the type of the error is
    // checked.
    EXPECT_THROW(entity_from_dict(Record::array({1})), base::ValueError);
}

TEST(EntityRecord, TextsPassTheInstalledCheck) {
    std::vector<Record> checked;
    // The check is kept in a slot outside this test and the lambda holds a reference to the local
    // vector, so it has to be taken out again before the test ends.
    set_text_builder(nullptr, [&checked](const Record& params) {
        checked.push_back(params);
        // Throwing from the check is how a text is refused; the error passes through
        // entity_from_dict to the caller.
        if (params["height"] == "") throw base::ValueError("Text parameter 'height' is not a number: \"\"");
    });
    EXPECT_TRUE(entity_from_dict(Record{{"t", "text"}, {"params", {{"text", "A"}}}}));
    EXPECT_THROW(entity_from_dict(Record{{"t", "text"}, {"params", {{"height", ""}}}}), base::ValueError);
    // Removed ahead of the fatal size check below, which could otherwise leave the test with the
    // lambda still installed.
    set_text_builder(nullptr);
    // Two reads happened while the check was installed, and the refused one counts as well because
    // it was recorded before the throw.
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0]["family"], "Arial") << "the check sees the parameters with the defaults laid under them";
    EXPECT_TRUE(entity_from_dict(Record{{"t", "text"}, {"params", {{"height", ""}}}})) << "no check, no refusal";
}

TEST(EntityRecord, ReaderSlotIsReadAtEveryCall) {
    int seen = 0;
    // The lambda refers to previous while that variable is still being set. This works because the
    // lambda runs only on later reads, when previous holds the reader that was replaced. Kinds
    // other than "dot" are handed on to it.
    EntityReader previous = set_entity_reader([&seen, &previous](const Record& d) -> MutableEntityPtr {
        ++seen;
        if (d.value("t", "") == "dot") return std::make_shared<Circle>(Pt{0, 0}, 0.01);
        return previous(d);
    });
    auto dot = entity_from_dict(Record{{"t", "dot"}, {"cut", "online"}});
    ASSERT_TRUE(dot);
    // The replacement reader never sets cut, so entity_from_dict itself must fill in the shared
    // members after the reader returns.
    EXPECT_EQ(dot->cut, "online");
    EXPECT_TRUE(entity_from_dict(Record{{"t", "line"}, {"p0", {0, 0}}, {"p1", {1, 0}}})->is<Line>());
    // Both reads went through the slot, including the line that the previous reader built.
    EXPECT_EQ(seen, 2);
    // Puts the old reader back, since the installed one refers to locals of this test. After that
    // "dot" is an unknown kind again and reads as null.
    set_entity_reader(previous);
    EXPECT_EQ(entity_from_dict(Record{{"t", "dot"}}), nullptr);
}

}  // namespace
}  // namespace zorncad::geom
