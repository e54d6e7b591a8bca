// The annotation record reader chained into the entity reader slot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "zorncad/annotate/annotation_reader.h"
#include "zorncad/annotate/dim.h"
#include "zorncad/annotate/part_tables.h"
#include "zorncad/annotate/underlay.h"
#include "zorncad/document/document.h"
#include "geom/entities/entity_kinds.h"

namespace zorncad::annotate {
namespace {

using geom::Record;

// Checks that geom::entity_from_dict turns "dim" and "image" records into annotation entities once
// the reader is installed, while other tags still reach the reader behind it. The fixture installs
// it before each of its tests, so the call is repeated within one process and must not stack up.
// Records go in as JSON and come back out through to_dict(), and one test takes the entities
// through a document's remove and undo. The plain tests at the end need no reader.
class AnnotationReader : public ::testing::Test {
protected:
    void SetUp() override { install_annotation_reader(); }
};

TEST_F(AnnotationReader, ReadsDimsAndImagesWithDefaults) {
    // Only the required keys are given, so kind, layer and cut must come from the reader. A
    // missing cut reads as "auto", whereas an entity built directly starts as "online".
    auto dim = geom::entity_from_dict(Record{{"t", "dim"}, {"p0", {0, 0}}, {"p1", {3, 4}}, {"pos", {1, 1}}});
    ASSERT_TRUE(dim && dim->is<Dim>());
    EXPECT_EQ(dim->as<Dim>()->dkind, "aligned");
    EXPECT_EQ(dim->layer, "DIMS");
    EXPECT_EQ(dim->cut, "auto");  // no "cut" in the record

    auto image =
        geom::entity_from_dict(Record{{"t", "image"}, {"path", "a.png"}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}});
    ASSERT_TRUE(image && image->is<Underlay>());
    EXPECT_EQ(image->as<Underlay>()->opacity, 0.5);
    EXPECT_EQ(image->layer, "REFERENCE");
    EXPECT_EQ(image->cut, "auto");
}

TEST_F(AnnotationReader, RoundTripsAndHandsOtherKindsOn) {
    // Opacity and layer differ from their defaults, so a key lost on the way would show up in the
    // comparison.
    Underlay picture("pics/a.png", 1, 2, 3, 4, 0.25, "PICS");
    auto back = geom::entity_from_dict(picture.to_dict());
    EXPECT_EQ(back->to_dict(), picture.to_dict());
    EXPECT_EQ(back->cut, "online");
    // The id is not restored from the record, so reading a record back makes a new entity.
    EXPECT_NE(back->id, picture.id);
    Dim dim("diameter", {0, 0}, {1, 0}, {2, 2}, "NOTES");
    EXPECT_EQ(geom::entity_from_dict(dim.to_dict())->to_dict(), dim.to_dict());

    geom::Line line({0, 0}, {1, 2}, "MARK");
    auto line_back = geom::entity_from_dict(line.to_dict());
    EXPECT_EQ(line_back->to_dict(), line.to_dict());
    // Tags are matched by exact case. An unknown tag, or a record with no tag at all, gives null
    // and does not throw.
    for (const char* tag : {"Image", "DIM", "spline"}) {
        EXPECT_EQ(geom::entity_from_dict(Record{{"t", tag}}), nullptr) << tag;
    }
    EXPECT_EQ(geom::entity_from_dict(Record{{"layer", "CUT"}}), nullptr);
}

TEST_F(AnnotationReader, BadRecordsNameTheFirstMissingKey) {
    struct Case {
        Record record;
        const char* key;
    };
    // Several records lack more than one key, and the error must name the first in reading order:
    // the first case lacks both "p0" and "pos" and must report "p0".
    std::vector<Case> missing = {
        {{{"t", "dim"}, {"p1", {0, 0}}}, "\"p0\""},
        {{{"t", "dim"}, {"p0", {0, 0}}, {"p1", {0, 0}}}, "\"pos\""},
        {{{"t", "image"}, {"x", 0}}, "\"path\""},
        {{{"t", "image"}, {"path", "a"}, {"x", 0}, {"y", 0}, {"w", 1}}, "\"h\""},
    };
    for (const Case& c : missing) {
        try {
            geom::entity_from_dict(c.record);
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message itself is examined.
            ADD_FAILURE() << c.key;
        } catch (const base::KeyError& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
    }
    // A key that is present but has the wrong type is a ValueError, not a KeyError: here a text
    // for "x", and below a number for "k".
    EXPECT_THROW(
        geom::entity_from_dict(Record{{"t", "image"}, {"path", "a"}, {"x", "0"}, {"y", 0}, {"w", 1}, {"h", 1}}),
        base::ValueError);
    EXPECT_THROW(
        geom::entity_from_dict(Record{{"t", "dim"}, {"k", 3}, {"p0", {0, 0}}, {"p1", {0, 0}}, {"pos", {0, 0}}}),
        base::ValueError);
}

TEST_F(AnnotationReader, InstallingTwiceChainsOnce) {
    install_annotation_reader();
    // SetUp has already installed the reader once. A reader chained to itself would pass a foreign
    // tag round without end, so a circle is the telling record.
    EXPECT_TRUE(geom::entity_from_dict(Record{{"t", "circle"}, {"c", {0, 0}}, {"r", 1}})->is<geom::Circle>());
}

TEST_F(AnnotationReader, UndoBringsAnnotationsBack) {
    document::Document doc;
    auto dim = std::make_shared<Dim>("radius", geom::Pt{0, 0}, geom::Pt{1, 0}, geom::Pt{2, 2});
    auto picture = std::make_shared<Underlay>("a.png", 0, 0, 1, 1);
    doc.add({dim, picture});
    doc.remove({dim, picture});
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(doc.entities.size(), 2u);
    // Unlike a plain read of a record, undo must restore the old id, and one undo must bring back
    // both entities in their former order.
    EXPECT_EQ(doc.entities[0]->id, dim->id);
    EXPECT_TRUE(doc.entities[0]->is<Dim>());
    EXPECT_EQ(doc.entities[1]->to_dict(), picture->to_dict());
}

TEST(Annotations, IsAnnotation) {
    EXPECT_TRUE(is_annotation(std::make_shared<Dim>("aligned", geom::Pt{}, geom::Pt{}, geom::Pt{}).get()));
    EXPECT_TRUE(is_annotation(std::make_shared<Underlay>("a", 0, 0, 1, 1).get()));
    geom::Line line({0, 0}, {1, 1});
    geom::Circle circle({0, 0}, 1);
    geom::Arc arc({0, 0}, 1, 0, 1);
    geom::Poly poly({});
    geom::Text text;
    // The list type is spelled out because pointers to different classes do not deduce to one
    // type. The null entry pins that is_annotation() accepts null and answers false.
    for (const geom::Entity* e :
         std::initializer_list<const geom::Entity*>{&line, &circle, &arc, &poly, &text, nullptr}) {
        EXPECT_FALSE(is_annotation(e));
    }
}

TEST(PartTables, RowsInOrder) {
    EXPECT_EQ(ANSI_CHAIN.front().first, "25");
    EXPECT_EQ(ANSI_CHAIN[3].first, "41");
    EXPECT_EQ(ANSI_CHAIN[3].second.roller_dia, 0.306);
    EXPECT_EQ(ANSI_CHAIN.back().first, "140");
    std::vector<std::string_view> types;
    for (const auto& [name, sizes] : WASHER_SIZES) types.push_back(name);
    // The names are compared as a whole list because the checks below index the rows by position:
    // 2 is "Fender" and 3 is "Square plate".
    EXPECT_EQ(types, (std::vector<std::string_view>{"USS flat", "SAE flat", "Fender", "Square plate"}));
    EXPECT_EQ(WASHER_SIZES[2].second.size(), 6u);
    EXPECT_EQ(WASHER_SIZES[2].second[3].bolt, "1/2");
    EXPECT_EQ(WASHER_SIZES[3].second.back().od, 4.0);
    EXPECT_EQ(MATERIALS[2].first, "Aluminum");
    EXPECT_EQ(GAUGES[10].first, "3/16\"");
    EXPECT_EQ(GAUGES.back().second, 1.0);
    EXPECT_EQ(HOLE_SHAPES[3], "Slot");
}

}  // namespace
}  // namespace zorncad::annotate
