// The writer's files open cleanly in an independent reader and read back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dxf/error.h"
#include "dxf/reader.h"
#include "dxf/writer.h"
#include "python_oracle.h"

namespace {

using namespace dxf;

// The order in which entities are added is part of the contract: the test looks them up by index
// (0 line, 1 circle, 2 arc, 3 polyline, 5 text) and the Python script takes the second from last.
// Insert new ones with care.
Document sample(Version version) {
    Document doc = Document::new_document(version);
    doc.set_units(4);
    doc.set_header("$MEASUREMENT", std::int64_t{1});
    Layer& inside = doc.add_layer("INSIDE");
    inside.color = 1;
    inside.true_color = Rgb{255, 16, 0};
    doc.add_layer("Café €");
    // Neither 1/3 nor 1e-300 survives a fixed number of decimals, so these coordinates show
    // whether numbers are written with enough digits.
    doc.add_line({0.1, 0.2}, {1.0 / 3.0, 1e-300}, {"INSIDE", 1});
    doc.add_circle({1, 1}, 0.1 + 0.2, {"Café €", std::nullopt});
    // Angles outside 0 to 360 on purpose: they must come back as -90 and 450, not normalised.
    doc.add_arc({2, 1}, 1, -90, 450);
    // Each vertex is x, y, start width, end width and bulge, the tangent of a quarter of the arc's
    // angle. So 0.4142 is a quarter circle and -1 a clockwise half circle.
    doc.add_lwpolyline({{0, 0, 0, 0, 0.41421356237309503}, {2, 0, 0.5, 0.25, -1}, {2, 2, 0, 0, 0}}, true,
                       {"INSIDE", std::nullopt});
    doc.add_lwpolyline({{5, 5}, {6, 5}}, false);
    doc.add_text("Ø 25.40 €", {1, 2}, {3.81, 30, 1, 1});
    // Names other programs refuse or an old code page lacks, and a layer the table does not list.
    doc.add_layer("Ω a/b");
    doc.add_line({0, 0}, {1, 1}, {"Ω a/b", std::nullopt});
    doc.add_line({0, 0}, {1, 1}, {"Unlisted", std::nullopt});
    return doc;
}

class WriterVersions : public ::testing::TestWithParam<const char*> {};

// One written text is checked twice: ezdxf reads it from disk, then read_text parses the same
// string and the values are compared with those put in by sample().
TEST_P(WriterVersions, PassesEzdxfAuditAndReadsBackTheSameGeometry) {
    const Version version = version_from_name(GetParam());
    const Document doc = sample(version);
    const std::string text = write_text(doc);
    // The version is in the file name so that the parameterised runs do not overwrite each other's
    // file.
    const auto path = dxf_test::temp_file(std::string("written_") + GetParam() + ".dxf");
    dxf_test::write_file(path, text);

    // The script prints one labelled line per fact, and the checks below search the report for
    // those labels. The path goes into a raw Python string so that backslashes in it are not taken
    // as escapes.
    const std::string report = dxf_test::run_python(
        "import ezdxf\n"
        "doc = ezdxf.readfile(r'" +
        path.string() +
        "')\n"
        "audit = doc.audit()\n"
        // Its audit does not decode the "\U+" escapes of names before R2007 (which it
        // writes itself) and calls them invalid characters.
        "errors = [e.message for e in audit.errors if '\\\\U+' not in e.message]\n"
        "print('errors', len(errors), errors)\n"
        "print('version', doc.dxfversion)\n"
        "print('types', ' '.join(e.dxftype() for e in doc.modelspace()))\n"
        "print('layer', doc.layers.get('INSIDE').dxf.color, doc.layers.get('INSIDE').rgb)\n"
        "print('named', doc.layers.has_entry('Café €'))\n"
        "print('unlisted', doc.layers.has_entry('Unlisted'))\n"
        "print('odd', [e.dxf.layer for e in doc.modelspace()][-2])\n"
        "print('insunits', doc.header['$INSUNITS'])\n"
        "t = [e for e in doc.modelspace() if e.dxftype() == 'TEXT'][0]\n"
        "print('text', t.dxf.text)\n");
    EXPECT_NE(report.find("errors 0 []"), std::string::npos) << report;
    EXPECT_NE(report.find("version " + std::string(acad_version(version))), std::string::npos) << report;
    const bool r12 = version == Version::R12;
    // R12 has no LWPOLYLINE entity, so both light polylines must come out as POLYLINE there. The
    // search string also pins the order of entities.
    EXPECT_NE(report.find(r12 ? "types LINE CIRCLE ARC POLYLINE POLYLINE TEXT LINE LINE"
                              : "types LINE CIRCLE ARC LWPOLYLINE LWPOLYLINE TEXT LINE LINE"),
              std::string::npos)
        << report;
    // True colour exists from R2004 on.
    EXPECT_NE(report.find(version >= Version::R2004 ? "layer 1 (255, 16, 0)" : "layer 1 None"), std::string::npos)
        << report;
    EXPECT_NE(report.find("named True"), std::string::npos) << report;
    EXPECT_NE(report.find("unlisted True"), std::string::npos) << report;
    // Forbidden characters are replaced; a character the code page lacks is escaped.
    EXPECT_NE(report.find(version >= Version::R2007 ? "odd Ω a_b" : "odd \\U+03A9 a_b"), std::string::npos) << report;
    EXPECT_NE(report.find("insunits 4"), std::string::npos) << report;
    EXPECT_NE(report.find("text Ø 25.40 €"), std::string::npos) << report;

    const Document back = read_text(text);
    EXPECT_EQ(back.version, version);
    EXPECT_EQ(back.header_int("$INSUNITS"), 4);
    // An ASSERT, since the lookups by index below would run past the end if entities were lost.
    ASSERT_EQ(back.modelspace().size(), doc.modelspace().size());
    const auto* line = back.modelspace()[0].get<LineData>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->start, (Vec3{0.1, 0.2, 0}));  // exact: doubles round-trip
    EXPECT_EQ(line->end, (Vec3{1.0 / 3.0, 1e-300, 0}));
    EXPECT_EQ(back.modelspace()[0].color, 1);
    // The sum is 0.30000000000000004 in doubles, so a writer that rounded it to 0.3 would fail
    // here.
    EXPECT_EQ(back.modelspace()[1].get<CircleData>()->radius, 0.1 + 0.2);
    EXPECT_EQ(back.modelspace()[1].layer, "Café €");
    const auto* arc = back.modelspace()[2].get<ArcData>();
    EXPECT_EQ(arc->start_angle, -90.0);
    EXPECT_EQ(arc->end_angle, 450.0);
    const Entity& poly = back.modelspace()[3];
    std::vector<LwVertex> vertices;
    bool closed = false;
    // The polyline has another type in R12, so either form is copied into one list of vertices and
    // the checks after it need no version switch.
    if (const auto* lw = poly.get<LwPolylineData>()) {
        vertices = lw->vertices;
        closed = lw->closed;
    } else if (const auto* old = poly.get<PolylineData>()) {
        for (const auto& v : old->vertices)
            vertices.push_back({v.location.x, v.location.y, v.start_width, v.end_width, v.bulge});
        closed = old->closed();
    }
    // The count also shows that closing the polyline did not add a repeat of the first vertex.
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(vertices[0].bulge, 0.41421356237309503);
    EXPECT_EQ(vertices[1].bulge, -1.0);
    EXPECT_EQ(vertices[1].start_width, 0.5);
    EXPECT_EQ(vertices[1].end_width, 0.25);
    const auto* text_back = back.modelspace()[5].get<TextData>();
    EXPECT_EQ(text_back->text, "Ø 25.40 €");
    EXPECT_EQ(text_back->height, 3.81);
    EXPECT_EQ(text_back->halign, 1);
    EXPECT_EQ(text_back->valign, 1);
    // The lower-case name finds "INSIDE", so the lookup ignores case. R12 and R2000 lose the true
    // colour; R2010 and R2018 keep it.
    EXPECT_EQ(back.find_layer("inside")->true_color.has_value(), version >= Version::R2004);
}

// The values lie on both sides of the two switches tested above, R2004 for true colour and R2007
// for characters outside the code page.
INSTANTIATE_TEST_SUITE_P(AllVersions, WriterVersions, ::testing::Values("R12", "R2000", "R2010", "R2018"));

TEST(Writer, RefusesWhatItCannotWrite) {
    Document doc = Document::new_document();
    // Adding the NaN coordinate is accepted; the refusal is expected from write_text.
    doc.add_line({0, 0}, {std::nan(""), 0});
    EXPECT_THROW(write_text(doc), DxfError);
    Document other = Document::new_document();
    Entity& e = other.modelspace().emplace_back();
    // Only the type is set on this entity, and write_text must throw rather than leave the entity
    // out silently.
    e.type = "HATCH";
    EXPECT_THROW(write_text(other), DxfError);
    EXPECT_THROW(version_from_name("R14"), DxfError);
}

TEST(Writer, EmptyDocumentHoldsLayerZeroOnly) {
    // Layer "0" is there though nothing added it, and it must be the single one after a round
    // trip.
    const Document back = read_text(write_text(Document::new_document(Version::R2018)));
    ASSERT_EQ(back.layers().size(), 1u);
    EXPECT_EQ(back.layers()[0].name, "0");
    EXPECT_TRUE(back.modelspace().empty());
}

}  // namespace

TEST(Writer, TellsHowManyEntitiesAreWrittenAndStopsAtWhatThatThrows) {
    Document doc = Document::new_document();
    // The extra 10 make the total no multiple of the interval, which shows that no closing call is
    // made for the final count.
    const std::size_t count = 2 * WRITE_PROGRESS_EVERY + 10;
    for (std::size_t i = 0; i < count; ++i) doc.add_line({0, 0}, {static_cast<double>(i), 1});
    std::vector<std::size_t> told;
    const std::string text = write_text(doc, [&](std::size_t written, std::size_t total) {
        EXPECT_EQ(total, count);
        told.push_back(written);
    });
    // The first call comes with 0, before an entity is counted, and then one follows at each full
    // interval.
    EXPECT_EQ(told, (std::vector<std::size_t>{0, WRITE_PROGRESS_EVERY, 2 * WRITE_PROGRESS_EVERY}));
    // Listening to the progress must not change a byte of the output.
    EXPECT_EQ(text, write_text(doc));

    // A local type unrelated to DxfError, so the test passes only if the callback's own exception
    // leaves write_text unwrapped.
    struct Stop {};
    std::size_t last = 0;
    EXPECT_THROW(write_text(doc,
                            [&](std::size_t written, std::size_t) {
                                last = written;
                                if (written >= WRITE_PROGRESS_EVERY) throw Stop();
                            }),
                 Stop);
    // The call with 0 went through and the one at the first interval threw. A later value would
    // mean that writing went on after the throw.
    EXPECT_EQ(last, WRITE_PROGRESS_EVERY);
}
