/*
 * Parses whole SVG texts into a Document and checks what would be drawn: the shapes in order,
 * their final coordinates after nested transforms and viewports, and the page size. Content that
 * cannot be drawn is checked through the counts in `skipped`, while input that must be refused has
 * to raise SvgError. Most tests wrap a fragment in a root element, parse it, filter the elements
 * down to shapes and then compare ids, points or outline lengths.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "svg/document.h"
#include "svg/measure.h"
#include "test_documents.h"

namespace svg {
namespace {

using testing::wrap;

// The pointers refer into doc.elements, so the document must outlive the result and its element
// list must not change meanwhile. Callers therefore keep the parsed document in a named variable.
std::vector<const Element*> shapes(const Document& doc) {
    std::vector<const Element*> out;
    for (const Element& e : doc.elements)
        if (e.is_shape()) out.push_back(&e);
    return out;
}

std::vector<std::string> shape_ids(const Document& doc) {
    std::vector<std::string> out;
    for (const Element* e : shapes(doc)) out.push_back(e->id);
    return out;
}

// The path comes with the element's transforms already applied, so this is a point in document
// coordinates. A shape without subpaths makes at() throw, which fails the test instead of reading
// past the end.
Pt first_point(const Element& e) { return e.to_path().subpaths.at(0).start; }

void expect_near(Pt a, Pt b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

TEST(Document, SizeAndScaleFollowWidthHeightViewBoxAndPpi) {
    struct Case {
        const char* root;
        double ppi;
        double width;
        double height;
        Pt line_end;  // where the user point (10, 10) lands
    };
    // With a viewBox, user units are scaled to fit the size: 200 over 100 doubles (10,10) to
    // (20,20). With a viewBox alone, the size comes from it and its origin is subtracted, so
    // (10,10) lands on (5,5). A 100 x 50 box in a 100 x 100 page keeps scale 1 and is centred 25
    // lower, giving (10,35), unless "none" stretches y by 2.
    const std::vector<Case> cases = {
        {"width=\"2in\" height=\"1in\"", 72.0, 144.0, 72.0, {10, 10}},
        {"width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 50\"", 25.4, 100.0, 50.0, {10, 10}},
        {"width=\"200\" height=\"100\" viewBox=\"0 0 100 50\"", 96.0, 200.0, 100.0, {20, 20}},
        {"viewBox=\"5 5 100 50\"", 96.0, 100.0, 50.0, {5, 5}},
        {"width=\"100\" height=\"100\" viewBox=\"0 0 100 50\"", 96.0, 100.0, 100.0, {10, 35}},
        {"width=\"100\" height=\"100\" viewBox=\"0 0 100 50\" preserveAspectRatio=\"none\"",
         96.0,
         100.0,
         100.0,
         {10, 20}},
        {"", 96.0, 0.0, 0.0, {10, 10}},
    };
    for (const Case& c : cases) {
        const Document doc = parse_bytes(wrap("<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\"/>", c.root), c.ppi);
        EXPECT_DOUBLE_EQ(doc.width, c.width) << c.root;
        EXPECT_DOUBLE_EQ(doc.height, c.height) << c.root;
        // Stops before the index below when the line was not drawn.
        ASSERT_EQ(shapes(doc).size(), 1u) << c.root;
        expect_near(shapes(doc)[0]->to_path().subpaths[0].segments.back().p1, c.line_end, c.root);
    }
}

TEST(Document, ShapesComeInDocumentOrderWithTheirTransforms) {
    const Document doc = parse_bytes(wrap(R"svg(
      <rect id="r" x="1" y="2" width="3" height="4"/>
      <g transform="translate(100 0)">
        <g transform="scale(2)"><circle id="c" cx="5" cy="5" r="1"/></g>
        <text>ignored</text>
        <ellipse id="e" cx="0" cy="0" rx="2" ry="1" transform="rotate(90)"/>
      </g>
      <polyline id="pl" points="0,0 1,1 2,0 9"/>
      <polygon id="pg" points="0,0 4,0 4,3"/>
      <path id="p" d="M0 0h1 M5 5h1"/>
      <line id="l" x1="1in" y1="0" x2="2in" y2="0"/>
    )svg"));
    // The text element yields no shape, and grouped shapes take their place in reading order. The
    // indexes into `s` below rely on this order.
    EXPECT_EQ(shape_ids(doc), (std::vector<std::string>{"r", "c", "e", "pl", "pg", "p", "l"}));
    const auto s = shapes(doc);
    expect_near(first_point(*s[0]), {1, 2}, "rect starts at its corner");
    EXPECT_TRUE(s[0]->to_path().subpaths[0].closed());
    EXPECT_NEAR(length(s[0]->to_path().subpaths[0], 1e-4), 14.0, 1e-9);
    // The start (6,5) is doubled to (12,10) and then moved by 100. The radius becomes 2, hence the
    // circumference of 4 pi below.
    expect_near(first_point(*s[1]), {112, 10}, "circle starts at cx + r, scaled then moved");
    EXPECT_NEAR(length(s[1]->to_path().subpaths[0], 1e-5), 4.0 * M_PI, 1e-4);
    // The start (2,0) turns to (0,2) before the group moves it by 100: an element's own transform
    // applies before its parent's.
    expect_near(first_point(*s[2]), {100, 2}, "ellipse rotated a quarter turn");
    EXPECT_FALSE(s[3]->to_path().subpaths[0].closed());
    EXPECT_EQ(s[3]->to_path().subpaths[0].segments.size(), 2u);  // the odd number is dropped
    EXPECT_TRUE(s[4]->to_path().subpaths[0].closed());
    // Sides 4, 3 and 5; the last one exists because a polygon is closed, unlike the polyline
    // above.
    EXPECT_NEAR(length(s[4]->to_path().subpaths[0], 1e-4), 12.0, 1e-9);
    EXPECT_EQ(s[5]->to_path().subpaths.size(), 2u);
    // One inch is 96 units here, as no resolution was passed to parse_bytes.
    EXPECT_NEAR(length(s[6]->to_path().subpaths[0], 1e-4), 96.0, 1e-9);
}

TEST(Document, RoundedRectAndPercentLengths) {
    // Percentages resolve against the page: 10% of 200 and 50% of 40 both give 20. Giving rx alone
    // rounds the corners in both directions.
    const Document doc = parse_bytes(
        wrap(R"svg(<rect x="0" y="0" width="10%" height="50%" rx="2"/>)svg", "width=\"200\" height=\"40\""));
    const auto s = shapes(doc);
    ASSERT_EQ(s.size(), 1u);
    // 20 x 20 with corner radius 2: four straight 16s and a full circle of radius 2.
    EXPECT_NEAR(length(s[0]->to_path().subpaths[0], 1e-6), 64.0 + 4.0 * M_PI, 1e-4);
}

TEST(Document, HiddenAndDefinitionContentIsNotDrawn) {
    const Document doc = parse_bytes(wrap(R"svg(
      <defs><rect id="in-defs" width="1" height="1"/></defs>
      <clipPath id="clip"><rect id="in-clip" width="1" height="1"/></clipPath>
      <mask><rect id="in-mask" width="1" height="1"/></mask>
      <marker><path id="in-marker" d="M0 0h1"/></marker>
      <pattern><path id="in-pattern" d="M0 0h1"/></pattern>
      <symbol id="sym"><path id="in-symbol" d="M0 0h1"/></symbol>
      <g display="none"><rect id="hidden-group" width="1" height="1"/></g>
      <rect id="hidden-style" style="fill:red; display : none" width="1" height="1"/>
      <rect id="shown" style="display:inline" width="1" height="1"/>
      <foo:thing xmlns:foo="urn:example"><rect id="foreign" width="1" height="1"/></foo:thing>
      <switch>
        <foreignObject><rect id="in-foreign-object" width="1" height="1"/></foreignObject>
        <g requiredExtensions="urn:example"><rect id="needs-extension" width="1" height="1"/></g>
        <g><rect id="first-alternative" width="1" height="1"/></g>
        <rect id="second-alternative" width="1" height="1"/>
      </switch>
    )svg"));
    // A switch draws the first child that qualifies: the foreignObject and the group needing an
    // extension are passed over, the plain group is taken and the rect after it is dropped. The
    // style is parsed despite the blanks around its colon, and a foreign element hides its SVG
    // children too.
    EXPECT_EQ(shape_ids(doc), (std::vector<std::string>{"shown", "first-alternative"}));
}

TEST(Document, UseDrawsItsTargetMovedAndNested) {
    // The symbol is defined after the use that refers to it, so references must be resolved
    // against the whole document rather than what has been read so far.
    const Document doc = parse_bytes(wrap(R"svg(
      <defs><path id="seg" d="M0 0h10"/><g id="pair"><use xlink:href="#seg"/><use href="#seg" y="5"/></g></defs>
      <use id="u1" xlink:href="#pair" x="100"/>
      <use href="#sym" x="50" width="20" height="20"/>
      <symbol id="sym" viewBox="0 0 10 10"><path id="in-sym" d="M0 0h10"/></symbol>
      <use href="#missing"/>
      <use href="other.svg#seg"/>
    )svg"));
    const auto s = shapes(doc);
    // Shapes keep the ids of their own elements, not of the use that drew them, so "seg" appears
    // twice. The uses with a missing or external target add nothing.
    ASSERT_EQ(shape_ids(doc), (std::vector<std::string>{"seg", "seg", "in-sym"}));
    expect_near(first_point(*s[0]), {100, 0}, "use x");
    expect_near(first_point(*s[1]), {100, 5}, "nested use y");
    // The 10 x 10 box fills 20 x 20, so the end at x = 10 goes to 20 and then moves by 50.
    expect_near(s[2]->to_path().subpaths[0].segments[0].p1, {70, 0}, "symbol viewBox scales by 2");
}

TEST(Document, CircularUseDrawsNothingAndIsCounted) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> drawn;  // ids of the shapes drawn
    };
    // A cycle is cut at the use that would re-enter something already being drawn, and what came
    // before it stays. In the last case, following the use of A would draw B, and with it "pb", a
    // second time; the single "pb" shows that the ancestor is recognised although it was not
    // itself reached through a use.
    const std::vector<Case> cases = {
        {"use inside its own target",
         R"svg(<g id="loop"><path id="p" d="M0 0h1"/><use href="#loop" x="1"/></g>)svg",
         {"p"}},
        {"use of itself", R"svg(<use id="me" href="#me"/><path id="p" d="M0 0h1"/>)svg", {"p"}},
        {"two groups using each other",
         R"svg(<defs><g id="a"><path id="pa" d="M0 0h1"/><use href="#b"/></g>
                     <g id="b"><path id="pb" d="M0 0h1"/><use href="#a"/></g></defs><use href="#a"/>)svg",
         {"pa", "pb"}},
        {"use of an ancestor reached through another use",
         R"svg(<defs><g id="A"><g id="B"><path id="pb" d="M0 0h1"/><use href="#A"/></g></g></defs>
               <use href="#B"/>)svg",
         {"pb"}},
    };
    for (const Case& c : cases) {
        const Document doc = parse_bytes(wrap(c.body));
        EXPECT_EQ(shape_ids(doc), c.drawn) << c.name;
        // Comparing the whole map also shows that nothing else was counted and that the cycle was
        // reported once, not once per round.
        EXPECT_EQ(doc.skipped, (std::map<std::string, std::size_t>{{"use", 1}})) << c.name;
    }
}

TEST(Document, UseChainsStopAtTheDepthLimit) {
    // Each level draws its own path and uses the next: the first MAX_USE_DEPTH uses are followed.
    const Document doc = parse_bytes(wrap(testing::use_chain(MAX_USE_DEPTH + 4, R"(<use href="#g0"/>)")));
    // The chain is longer than the limit, so it is the limit that ends the drawing and not the
    // last level.
    EXPECT_EQ(shapes(doc).size(), static_cast<std::size_t>(MAX_USE_DEPTH));
    // The use at the limit is counted once; those further down are not reached and add nothing.
    EXPECT_EQ(doc.skipped.at("use"), 1u);
}

TEST(Document, UseFanOutIsRefusedBeforeItIsDrawn) {
    // Ten uses of ten uses of ... would expand to 10^12 elements.
    std::string body = "<defs><path id=\"l0\" d=\"M0 0h1\"/>";
    // The text itself stays small, with ten uses in each of twelve groups; the size appears when
    // they are expanded. Unlike a cycle, this must fail the whole parse, and before the elements
    // are built, or the test would exhaust memory.
    for (int level = 1; level <= 12; ++level) {
        body += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i) body += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
        body += "</g>";
    }
    body += "</defs><use href=\"#l12\"/>";
    EXPECT_THROW(parse_bytes(wrap(body)), SvgError);
}

TEST(Document, WhatCannotBeDrawnIsCounted) {
    const Document doc = parse_bytes(wrap(R"svg(
      <text x="1" y="1">Part <tspan>A</tspan></text>
      <g><text>B</text><image href="photo.png" width="5" height="5"/></g>
      <foreignObject width="5" height="5"><p>html</p></foreignObject>
      <use href="parts.svg#bolt"/>
      <use href="#missing"/>
      <defs><text id="label">C</text></defs>
      <use href="#label"/>
      <text style="display:none">hidden</text>
      <switch><foreignObject><p>html</p></foreignObject><rect width="1" height="1"/></switch>
    )svg"));
    // The three texts are the one with a tspan, which counts once, the one in the group, and the
    // label, which counts because a use draws it and not for standing in defs. Hidden text is left
    // out, as is the foreignObject in the switch, where the rect serves as the alternative. Of the
    // two uses without a target in this document, one is counted.
    const std::map<std::string, std::size_t> expected = {{"foreignObject", 1}, {"image", 1}, {"text", 3}, {"use", 1}};
    EXPECT_EQ(doc.skipped, expected);
    EXPECT_EQ(shapes(doc).size(), 1u);
}

TEST(Document, NestedSvgOpensAViewport) {
    const Document doc = parse_bytes(wrap(
        R"svg(<svg x="10" y="20" width="50" height="50" viewBox="0 0 10 10"><line x1="0" y1="0" x2="10" y2="0"/></svg>
           <svg width="0" height="10"><line x1="0" y1="0" x2="1" y2="0"/></svg>)svg",
        "width=\"100\" height=\"100\""));
    const auto s = shapes(doc);
    // The second nested svg has zero width, so its line must not be drawn.
    ASSERT_EQ(s.size(), 1u);
    expect_near(first_point(*s[0]), {10, 20}, "viewport origin");
    // 50 over 10 gives scale 5, so the end at x = 10 goes to 50, plus the offset 10.
    expect_near(s[0]->to_path().subpaths[0].segments[0].p1, {60, 20}, "viewBox scaled by 5");
}

TEST(Document, BadInputFailsWithAClearError) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not XML", "this is not xml"},
        {"unclosed", "<svg xmlns=\"http://www.w3.org/2000/svg\"><g>"},
        {"other root", "<html><svg/></html>"},
        {"empty", ""},
        {"entity bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>&d;</title></svg>"},
    };
    for (const Case& c : cases) {
        // A plain EXPECT_THROW would not give access to the message, which must be non-empty and
        // fit on one line. An exception of another type is not caught here and fails the test.
        try {
            parse_bytes(c.text);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const SvgError& e) {
            const std::string what = e.what();
            EXPECT_FALSE(what.empty()) << c.name;
            EXPECT_EQ(what.find('\n'), std::string::npos) << c.name;
        }
    }
    // A file that cannot be opened is reported with the same exception type as bad content, so
    // callers need one handler.
    EXPECT_THROW(parse_file(QStringLiteral(MENDREL_TEST_TMP "/no-such-file.svg")), SvgError);
}

TEST(Document, ExternalEntitiesAreNeverFetched) {
    const QString secret = QStringLiteral(MENDREL_TEST_TMP "/secret.txt");
    QDir().mkpath(QStringLiteral(MENDREL_TEST_TMP));
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content is valid path data on purpose: if the entity were expanded, the path would gain
    // a subpath and the check below would notice. The file is closed before parsing so that the
    // data is really on disk.
    f.write("M0 0h1");
    f.close();
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ext SYSTEM \"file://" +
                             secret.toStdString() +
                             "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><path id=\"p\" d=\"&ext;\"/></svg>";
    // Two outcomes pass: an SvgError, or a document in which no shape has a subpath.
    try {
        const Document doc = parse_bytes(text);
        for (const Element* e : shapes(doc)) EXPECT_TRUE(e->to_path().subpaths.empty());
    } catch (const SvgError&) {
        // Refusing the file is as good as ignoring the entity.
    }
}

}  // namespace
}  // namespace svg
