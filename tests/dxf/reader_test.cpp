// The strict read rejects damage; the recovering read keeps what it can.
#include <gtest/gtest.h>

#include "dxf/error.h"
#include "dxf/reader.h"
#include "python_oracle.h"

namespace {

using namespace dxf;

// Ends each part with `eol`, the last one too. The parts alternate between group code and value,
// and each is one line, so a part's place in the list is the line number that the audit messages
// quote.
std::string lines(std::initializer_list<const char*> parts, const char* eol = "\n") {
    std::string out;
    for (const char* p : parts) {
        out += p;
        out += eol;
    }
    return out;
}

// Stops inside the ENTITIES section, after its one LINE, so that tests can append damaged entities
// or their own ending.
const std::string GOOD_BODY =
    lines({"0",  "SECTION", "2",  "HEADER", "9",  "$INSUNITS", "70", "4",       "9",  "$EXTMIN",  "10", "1.5",
           "20", "2.5",     "30", "0.0",    "0",  "ENDSEC",    "0",  "SECTION", "2",  "ENTITIES", "0",  "LINE",
           "8",  "Parts",   "10", "0",      "20", "0",         "11", "3",       "21", "4"});
// Has to stay below GOOD_BODY: globals in one source file are initialised in the order they are
// written.
const std::string GOOD = GOOD_BODY + lines({"0", "ENDSEC", "0", "EOF"});

// Replaces each newline and copies all other characters, so the texts differ in nothing but their
// line ends.
std::string with_line_ends(const std::string& text, const std::string& eol) {
    std::string out;
    for (char c : text) out += c == '\n' ? eol : std::string(1, c);
    return out;
}

// Line ends as Unix, Windows and old Macintosh programs write them, and CR CR LF
// from a Windows text copied again in text mode.
TEST(Reader, ReadsHeaderVariablesAndEntitiesWithAnyLineEndAndPaddedCodes) {
    // Pads the code lines and leaves the values as they are, because spaces in a text value would
    // be data. `code` flips on each line: "0" becomes "  0  ", and the "SECTION" after it stays
    // unchanged.
    std::string padded;
    bool code = true;
    for (std::size_t start = 0, end; (end = GOOD.find('\n', start)) != std::string::npos; start = end + 1, code = !code)
        padded += (code ? "  " : "") + GOOD.substr(start, end - start) + (code ? "  \n" : "\n");
    for (const std::string& text :
         {GOOD, with_line_ends(GOOD, "\r\n"), with_line_ends(GOOD, "\r"), with_line_ends(GOOD, "\r\r\n"), padded}) {
        const Document doc = read_text(text);
        EXPECT_EQ(doc.header_int("$INSUNITS"), 4);
        // The second argument comes back when the variable is absent.
        EXPECT_EQ(doc.header_int("$MISSING", -7), -7);
        // The codes 10, 20 and 30 after one variable name are gathered into a single point.
        EXPECT_EQ(std::get<Vec3>(*doc.header_value("$EXTMIN")), (Vec3{1.5, 2.5, 0}));
        ASSERT_EQ(doc.modelspace().size(), 1u);
        EXPECT_EQ(doc.modelspace()[0].layer, "Parts");
        // The LINE gives no z codes, so both of its ends lie at z = 0.
        EXPECT_EQ(doc.modelspace()[0].get<LineData>()->end, (Vec3{3, 4, 0}));
    }
}

TEST(Reader, DamagedFilesFailTheStrictReadAndRecover) {
    struct Case {
        const char* name;
        std::string text;
        // Counts whatever is in the model space, not just LINE entities: the POLYLINE case expects
        // 2, as the polyline is kept with the vertex it has.
        std::size_t lines_kept;
    };
    const std::vector<Case> cases = {
        {"no EOF", GOOD_BODY + lines({"0", "ENDSEC"}), 1},
        {"bad group code between sections", GOOD_BODY + lines({"0", "ENDSEC", "xx", "junk", "0", "EOF"}), 1},
        {"entity outside sections", lines({"0", "LINE"}) + GOOD, 1},
        {"POLYLINE without SEQEND",
         GOOD_BODY + lines({"0", "POLYLINE", "0", "VERTEX", "10", "1", "20", "2", "0", "ENDSEC", "0", "EOF"}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(read_text(c.text), DxfError);
        const Recovered fixed = recover_text(c.text);
        EXPECT_EQ(fixed.document.modelspace().size(), c.lines_kept);
        // In these cases the structure is damaged and not the entities: the audit has to report a
        // repair but no loss.
        EXPECT_FALSE(fixed.audit.fixes.empty());
        EXPECT_TRUE(fixed.audit.dropped.empty());
        EXPECT_EQ(fixed.document.header_int("$INSUNITS"), 4);
    }
    // Numbers printed under a locale with a decimal comma.
    const std::string path = dxf_test::fixture("decimal_commas.dxf");
    // The strict read does not accept a decimal comma; it is left to recovery to read one as a
    // number.
    EXPECT_THROW(read_file(path), DxfError);
    const Recovered commas = recover_file(path);
    EXPECT_TRUE(commas.audit.dropped.empty());
    ASSERT_EQ(commas.document.modelspace().size(), 3u);
    EXPECT_EQ(commas.document.modelspace()[0].get<LineData>()->end, (Vec3{10.5, 2.25, 0}));
    EXPECT_EQ(commas.document.modelspace()[1].get<CircleData>()->radius, 2.5);
    EXPECT_EQ(commas.document.modelspace()[2].get<LwPolylineData>()->vertices.at(2).x, -0.75);
    // The whole list is compared: several numbers were converted, yet the file gets one message,
    // which names the first of them.
    EXPECT_EQ(commas.audit.fixes,
              std::vector<std::string>{"Read numbers written with a decimal comma, the first '0,0' at line 19."});
}

// An entity whose data was cut short or cannot be read is left out and counted,
// never completed with made-up numbers; the entities around it are kept.
TEST(Reader, DamagedEntitiesAreDroppedNotGuessed) {
    // A sound CIRCLE after the damage shows that reading picks up again at the next entity. Cases
    // without this tail end in the middle of the section, as a file cut short does.
    const std::string tail = lines({"0", "CIRCLE", "10", "5", "20", "5", "40", "1", "0", "ENDSEC", "0", "EOF"});
    struct Case {
        const char* name;
        std::string damaged;  // after GOOD_BODY's line
        // Whether `tail` is appended, and so whether two entities or one should survive.
        bool circle_follows;
        const char* dropped_type;
    };
    // Each case leaves something that could be filled in by guessing. The first polyline ends on
    // an x without its y; the second is whole but has two of the four vertices it declares. In the
    // damaged group code, "1x" stands where 11 should be, so the end point has a y of 4 and no x.
    // The spline has its four knots but two of three control points.
    const std::vector<Case> cases = {
        {"polyline cut by the end of the file", lines({"0",  "LWPOLYLINE", "90", "4", "70", "1", "10", "0", "20", "0",
                                                       "42", "1",          "10", "2", "20", "0", "42", "1", "10", "2"}),
         false, "LWPOLYLINE"},
        {"polyline with fewer vertices than its count",
         lines({"0", "LWPOLYLINE", "90", "4", "70", "1", "10", "0", "20", "0", "42", "1", "10", "2", "20", "0", "42",
                "1"}),
         true, "LWPOLYLINE"},
        {"line cut after its start point", lines({"0", "LINE", "10", "0", "20", "0"}), false, "LINE"},
        {"line without its end point", lines({"0", "LINE", "10", "0", "20", "0"}), true, "LINE"},
        {"number too large", lines({"0", "LINE", "10", "1e400", "20", "0", "11", "1", "21", "1"}), true, "LINE"},
        {"not a number", lines({"0", "CIRCLE", "10", "nan", "20", "0", "40", "1"}), true, "CIRCLE"},
        {"infinite radius", lines({"0", "CIRCLE", "10", "0", "20", "0", "40", "-Infinity"}), true, "CIRCLE"},
        {"huge exponent",
         lines({"0", "ARC", "10", "0", "20", "0", "40", "1e99999999999999999999", "50", "0", "51", "9"}), true, "ARC"},
        {"damaged group code", lines({"0", "LINE", "10", "0", "20", "0", "1x", "3", "21", "4"}), true, "LINE"},
        {"old polyline cut inside a vertex",
         lines({"0", "POLYLINE", "66", "1", "70", "1", "0", "VERTEX", "10", "1", "20", "1", "0", "VERTEX", "10", "2"}),
         false, "POLYLINE"},
        {"spline with fewer control points than declared",
         lines({"0",  "SPLINE", "71", "1", "72", "4", "73", "3", "40", "0", "40", "0",
                "40", "1",      "40", "1", "10", "0", "20", "0", "10", "1", "20", "1"}),
         true, "SPLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = GOOD_BODY + c.damaged + (c.circle_follows ? tail : "");
        // The strict read refuses the whole file for one bad entity; the recovering read below
        // loses that entity alone.
        EXPECT_THROW(read_text(text), DxfError);
        const Recovered fixed = recover_text(text);
        const auto& kept = fixed.document.modelspace();
        ASSERT_EQ(kept.size(), c.circle_follows ? 2u : 1u);
        // The LINE from GOOD_BODY comes before the damage and must come through unchanged.
        EXPECT_EQ(kept[0].get<LineData>()->end, (Vec3{3, 4, 0}));
        if (c.circle_follows) {
            EXPECT_EQ(kept[1].get<CircleData>()->center, (Vec3{5, 5, 0}));
        }
        ASSERT_EQ(fixed.audit.dropped.size(), 1u);
        // Dropped entities are counted by type, so each entry is a type name with its count.
        EXPECT_EQ(fixed.audit.dropped[0], (std::pair<std::string, std::size_t>{c.dropped_type, 1}));
    }
}

TEST(Reader, NumbersOutsideTheDoubleRangeAreNotNumbers) {
    for (const char* text :
         {"1e400", "-1e309", "nan", "NaN", "inf", "-inf", "infinity", "1e99999999999999999999", "0x10", ""}) {
        // Set to a value that no text here stands for, which shows that a failed parse leaves the
        // output untouched.
        double value = 7.0;
        EXPECT_FALSE(parse_double(text, value)) << text;
        EXPECT_EQ(value, 7.0) << text;
    }
    // Too small is not an error as too large is: 1e-400 lies below the smallest double and reads
    // as 0, while -1e-310 is kept as a subnormal. The last entry is the largest finite double.
    // Spaces around a number and a leading plus are accepted.
    const std::vector<std::pair<const char*, double>> readable = {
        {"1e-400", 0.0}, {" +2.5 ", 2.5}, {"-1e-310", -1e-310}, {"1.7976931348623157e308", 1.7976931348623157e308}};
    for (const auto& [text, expected] : readable) {
        double value = 7.0;
        EXPECT_TRUE(parse_double(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    // A header variable with an unreadable value is left out, not read as 0.
    const Recovered fixed = recover_text(lines({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "1e400", "9",
                                                "$LTSCALE", "40", "2", "0", "ENDSEC", "0", "EOF"}));
    // A null pointer alone does not tell an unreadable variable from a missing one;
    // header_unreadable does.
    EXPECT_EQ(fixed.document.header_value("$INSUNITS"), nullptr);
    EXPECT_TRUE(fixed.document.header_unreadable("$INSUNITS"));  // named, so not to be taken as absent
    EXPECT_EQ(std::get<double>(*fixed.document.header_value("$LTSCALE")), 2.0);
    EXPECT_FALSE(fixed.document.header_unreadable("$LTSCALE"));
    // This variable is not in the file at all, so it is absent and not unreadable.
    EXPECT_FALSE(fixed.document.header_unreadable("$MEASUREMENT"));
}

// Header sections as damaged writers leave them: closed too early with more
// variables after the ENDSEC, or not closed before the next section. Recovery
// keeps every variable and the sections after them.
TEST(Reader, RecoveryKeepsTheHeaderVariablesAroundAMisplacedEndsec) {
    // Follows the damaged header in both cases. If recovery lost its place there, the layer and
    // its colour would be missing from the result.
    const std::string tables = lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2",
                                      "Parts", "62", "3", "0", "ENDTAB", "0", "ENDSEC"});
    const std::string entities =
        lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "Parts", "10", "0", "20", "0", "11", "3", "21",
               "4", "0", "ENDSEC", "0", "EOF"});
    struct Case {
        const char* name;
        std::string header;
        const char* fix;
    };
    const std::vector<Case> cases = {
        {"variables after an early ENDSEC",
         lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "9", "$INSUNITS", "70",
                "4", "9", "$LTSCALE", "40", "2", "0", "ENDSEC"}),
         "Read the header variables that follow the early ENDSEC at line 9."},
        {"no ENDSEC before the next section",
         lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$INSUNITS", "70", "4", "9",
                "$LTSCALE", "40", "2"}),
         "Closed the HEADER section that had no ENDSEC before line 17."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.header + tables + entities;
        EXPECT_THROW(read_text(text), DxfError);
        const Recovered fixed = recover_text(text);
        EXPECT_EQ(fixed.document.header_int("$INSUNITS"), 4);
        EXPECT_EQ(std::get<double>(*fixed.document.header_value("$LTSCALE")), 2.0);
        // The version comes from $ACADVER, where AC1015 stands for R2000.
        EXPECT_EQ(fixed.document.version, Version::R2000);
        ASSERT_NE(fixed.document.find_layer("Parts"), nullptr);
        EXPECT_EQ(fixed.document.find_layer("Parts")->color, 3);
        ASSERT_EQ(fixed.document.modelspace().size(), 1u);
        // Just the first message is compared, so further fixes may follow it.
        EXPECT_EQ(fixed.audit.fixes.at(0), c.fix);
    }
}

// Files are read in chunks and the pages passed are given back: lines cut by a
// chunk's end and entities far past the first chunks read as from one text.
TEST(Reader, LargeFilesReadInChunksAsFromOneText) {
    std::string text = lines({"0", "SECTION", "2", "ENTITIES"});
    // A record takes roughly 86 bytes, so 12 million bytes hold close to 140,000 lines, well over
    // the 100,000 asserted below.
    for (int i = 0; text.size() < 12'000'000; ++i) {
        // Each record gets its own number, so a lost, repeated or shifted one shows up in the
        // comparisons. The fraction .125 is exact in binary, and the growing number of digits
        // moves the records against any fixed chunk size.
        const std::string v = std::to_string(i) + ".125";
        text += lines({"0", "LINE", "8", "Layer with a long name to fill the file", "10", v.c_str(), "20", "1", "11",
                       "2", "21", v.c_str()});
    }
    text += lines({"0", "ENDSEC", "0", "EOF"});
    const auto path = dxf_test::temp_file("large.dxf");
    dxf_test::write_file(path, text);
    std::size_t streamed = 0;
    double last_x = 0.0;
    // The callback receives the entities as they are read. `last_x` is overwritten each time and
    // ends up holding the last one, which shows that the stream reached the end of the file in
    // order.
    const Document from_file = read_file(path.string(), {nullptr, [&](const Document&, const Entity& e) {
                                                             ++streamed;
                                                             last_x = e.get<LineData>()->start.x;
                                                         }});
    const Document from_text = read_text(text);
    ASSERT_GT(from_text.modelspace().size(), 100'000u);
    EXPECT_EQ(streamed, from_text.modelspace().size());
    EXPECT_EQ(last_x, from_text.modelspace().back().get<LineData>()->start.x);
    EXPECT_TRUE(from_file.modelspace().empty());  // handed to the callback instead
    // The recovering read takes no callback here and keeps its entities, so they can be compared
    // one by one.
    const Recovered recovered = recover_file(path.string());
    ASSERT_EQ(recovered.document.modelspace().size(), from_text.modelspace().size());
    // The first, middle and last entities stand for the beginning, the inside and the end of the
    // file.
    for (std::size_t i : {std::size_t{0}, from_text.modelspace().size() / 2, from_text.modelspace().size() - 1})
        EXPECT_EQ(recovered.document.modelspace()[i].get<LineData>()->end,
                  from_text.modelspace()[i].get<LineData>()->end);
    std::filesystem::remove(path);
}

TEST(Reader, WhatIsNotDxfFailsBothReads) {
    // An empty text, plain words and the opening mark of a binary DXF file. Recovery must refuse
    // these too, since an empty document would pass for a drawing with nothing in it.
    for (const std::string& text :
         {std::string(), std::string("hello\nworld\n"), std::string("AutoCAD Binary DXF\r\n\x1a")}) {
        EXPECT_THROW(read_text(text), DxfError);
        EXPECT_THROW(recover_text(text), DxfError);
    }
    // A file that cannot be opened or read has its own error type, apart from damage in the
    // contents.
    EXPECT_THROW(read_file("/nonexistent/drawing.dxf"), DxfFileError);
    EXPECT_THROW(recover_file("/nonexistent/drawing.dxf"), DxfFileError);
    EXPECT_THROW(read_file(MENDREL_FIXTURES), DxfFileError);  // a folder
}

TEST(Reader, MissingSectionsAreFine) {
    // Many small writers give an ENTITIES section only.
    const Document doc = read_text(lines(
        {"0", "SECTION", "2", "ENTITIES", "0", "CIRCLE", "10", "1", "20", "2", "40", "3", "0", "ENDSEC", "0", "EOF"}));
    ASSERT_EQ(doc.modelspace().size(), 1u);
    EXPECT_EQ(doc.modelspace()[0].get<CircleData>()->radius, 3.0);
    // The name stays empty and is not replaced with "0", so a caller can tell that the entity
    // named no layer.
    EXPECT_EQ(doc.modelspace()[0].layer, "");  // none given
    // Layer "0" is there even without a TABLES section.
    EXPECT_TRUE(doc.has_layer("0"));
    EXPECT_EQ(doc.header_int("$INSUNITS", 0), 0);
}

TEST(Reader, TruncatedFixtureRecoversTheEntitiesBeforeTheCut) {
    const std::string path = dxf_test::fixture("truncated.dxf");
    EXPECT_THROW(read_file(path), DxfError);
    const Recovered fixed = recover_file(path);
    ASSERT_EQ(fixed.document.modelspace().size(), 2u);  // the third LINE, cut after its layer, is dropped
    // The second entity is checked because it is the last whole one before the cut.
    EXPECT_EQ(fixed.document.modelspace()[1].get<LineData>()->start, (Vec3{1, 0, 0}));
    EXPECT_EQ(fixed.audit.dropped, (std::vector<std::pair<std::string, std::size_t>>{{"LINE", 1}}));
}

TEST(Reader, TextEncodings) {
    // A code-page file (Windows-1252 bytes) before R2007.
    const Document legacy = read_file(dxf_test::fixture("legacy_text.dxf"));
    // Text comes out as UTF-8 whatever the file used: in Windows-1252, é is the single byte E9 and
    // the euro sign is 80.
    EXPECT_TRUE(legacy.has_layer("Café"));
    ASSERT_EQ(legacy.modelspace().size(), 2u);
    EXPECT_EQ(legacy.modelspace()[0].get<TextData>()->text, "Prix 5 €");
    EXPECT_EQ(legacy.modelspace()[0].layer, "Café");
    const Document utf8 = read_file(dxf_test::fixture("utf8_layers_r12.dxf"));
    EXPECT_TRUE(utf8.has_layer("Außenkontur"));
    EXPECT_EQ(utf8.modelspace().at(0).layer, "Außenkontur");

    // Builds a file with a version, a code page and one TEXT, so that each check below varies just
    // what decides the encoding. The pointer from `text.c_str()` has to last until `lines` has
    // copied it, which the caller's string ensures.
    const auto file = [](const char* acadver, const char* codepage, const std::string& text) {
        return lines({"0", "SECTION",    "2", "HEADER", "9", "$ACADVER", "1", acadver,    "9", "$DWGCODEPAGE",
                      "3", codepage,     "0", "ENDSEC", "0", "SECTION",  "2", "ENTITIES", "0", "TEXT",
                      "1", text.c_str(), "0", "ENDSEC", "0", "EOF"});
    };
    // The return type is deduced as a value, so the text is copied out before the temporary
    // document is destroyed; a reference would dangle.
    const auto text_of = [](const std::string& dxf) { return read_text(dxf).modelspace()[0].get<TextData>()->text; };
    // AC1024 is later than R2007, so the bytes are taken as UTF-8 in spite of the code page named.
    // The escape \U+00E9 is expanded as well.
    EXPECT_EQ(text_of(file("AC1024", "ANSI_1252", "Ω \\U+00E9")), "Ω é");             // UTF-8 from R2007
    // In Windows-1251 the byte C4 is Д and E0 is а.
    EXPECT_EQ(text_of(file("AC1015", "ANSI_1251", "\xC4\xE0")), "Да");                // Cyrillic code page
    // Bytes that form valid UTF-8 win over the old version and the code page; read as
    // Windows-1252, the two bytes of ö would come out as two characters.
    EXPECT_EQ(text_of(file("AC1009", "ANSI_1252", "Größe 5 €")), "Größe 5 €");        // UTF-8 all the same
    EXPECT_EQ(text_of(file("AC1009", "ANSI_1252", "Größe ï¿½")), "Größe ï¿½");  // with a U+FFFD in it
    EXPECT_EQ(text_of(file("AC1015", "ANSI_1252", "\\U+20AC \\U+zz")), "€ \\U+zz");   // escapes; a bad one stays
    // The byte FF cannot occur in UTF-8. It turns into EF BF BD, the replacement character U+FFFD,
    // and the read goes on.
    EXPECT_EQ(text_of(file("AC1024", "ANSI_1252", "bad \xFF")), "bad \xEF\xBF\xBD");  // invalid UTF-8 marked
}

TEST(Reader, EntityDetails) {
    // One strict read covers a layer, a block and the entity types with nested records: a POLYLINE
    // with its VERTEX records and an INSERT with its ATTRIB, each closed by a SEQEND.
    const Document doc = read_text(lines(
        {"0",   "SECTION", "2",   "TABLES",   "0",   "TABLE",    "2",  "LAYER",      "0",  "LAYER",  "2",  "Red",
         "62",  "-1",      "420", "16711680", "70",  "4",        "0",  "ENDTAB",     "0",  "ENDSEC", "0",  "SECTION",
         "2",   "BLOCKS",  "0",   "BLOCK",    "2",   "B",        "10", "1",          "20", "2",      "0",  "ENDBLK",
         "0",   "ENDSEC",  "0",   "SECTION",  "2",   "ENTITIES", "0",  "LWPOLYLINE", "8",  "Red",    "90", "2",
         "70",  "1",       "10",  "0",        "20",  "0",        "42", "1",          "10", "2",      "20", "0",
         "210", "0",       "220", "0",        "230", "-1",       "0",  "POLYLINE",   "66", "1",      "70", "8",
         "0",   "VERTEX",  "10",  "1",        "20",  "2",        "30", "3",          "0",  "VERTEX", "10", "4",
         "20",  "5",       "30",  "6",        "0",   "SEQEND",   "0",  "INSERT",     "2",  "B",      "66", "1",
         "70",  "2",       "71",  "3",        "44",  "5",        "45", "6",          "0",  "ATTRIB", "8",  "T",
         "1",   "tag",     "0",   "SEQEND",   "0",   "LINE",     "67", "1",          "10", "9",      "0",  "HATCH",
         "8",   "H",       "0",   "ENDSEC",   "0",   "EOF"}));
    // Layer names match without regard to case: the file says "Red". The block lookup for "b"
    // below finds "B" in the same way.
    const Layer* red = doc.find_layer("RED");
    ASSERT_TRUE(red);
    // The sign is kept, as a negative colour number marks a layer that is switched off.
    EXPECT_EQ(red->color, -1);
    // The value 16711680 is FF0000 in hexadecimal: red 255, green 0, blue 0.
    EXPECT_EQ(red->true_color, (Rgb{255, 0, 0}));
    EXPECT_EQ(red->flags, 4);
    EXPECT_EQ(doc.find_block("b")->base_point, (Vec3{1, 2, 0}));
    // Code 67 with the value 1 puts that LINE in paper space. It has no end point either, yet the
    // strict read does not fail on it.
    ASSERT_EQ(doc.modelspace().size(), 4u);  // the paper-space LINE is left out
    const Entity& lw = doc.modelspace()[0];
    EXPECT_EQ(lw.extrusion, (Vec3{0, 0, -1}));
    EXPECT_TRUE(lw.get<LwPolylineData>()->closed);
    EXPECT_EQ(lw.get<LwPolylineData>()->vertices[0].bulge, 1.0);
    const auto* poly = doc.modelspace()[1].get<PolylineData>();
    // The value 8 under code 70 marks a 3D polyline, so each vertex keeps its own z.
    EXPECT_FALSE(poly->is_2d());
    ASSERT_EQ(poly->vertices.size(), 2u);
    EXPECT_EQ(poly->vertices[1].location, (Vec3{4, 5, 6}));
    const Entity& minsert = doc.modelspace()[2];
    EXPECT_EQ(minsert.type, "INSERT");  // a multiple insert is an INSERT with rows and columns
    // Columns come from code 70 and rows from 71, which mean other things in other entities, such
    // as the flags of a polyline.
    EXPECT_EQ(minsert.get<InsertData>()->columns, 2);
    EXPECT_EQ(minsert.get<InsertData>()->rows, 3);
    ASSERT_EQ(minsert.get<InsertData>()->attribs.size(), 1u);
    // The ATTRIB belongs to the INSERT and is not an entity of the model space, which is why the
    // count above is 4.
    EXPECT_EQ(minsert.get<InsertData>()->attribs[0].text.text, "tag");
    // The HATCH has nothing but a layer and is still kept with its type, unlike a LINE that lacks
    // a point.
    EXPECT_EQ(doc.modelspace()[3].type, "HATCH");
    EXPECT_EQ(doc.modelspace()[3].layer, "H");
}

}  // namespace
