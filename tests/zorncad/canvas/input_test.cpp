/*
 * Checks how typed text, Enter and Cancel travel through the canvas to the active tool, and how
 * numbers are read and written. Text is offered to the tool first and is read as a point only if
 * the tool leaves it; in the selection phase such points are dropped until Enter finds a
 * selection. The canvas holds the state these steps share: the cursor, the last point, the
 * selection and the options kept for each tool. RecordingTool notes the calls it gets and Signals
 * the messages and prompts, so the tests can compare both sides.
 */
#include <string>
#include <nlohmann/json.hpp>

#include "base/numbers.h"
#include "canvas_fixture.h"
#include "zorncad/tools/option_row.h"

namespace zorncad::canvas::testing {
namespace {

TEST_F(CanvasTest, ParsePointReadsTheTypedGrammar) {
    auto tool = std::make_shared<RecordingTool>(*canvas, false, Pt{1, 2});
    canvas->set_tool(tool);
    struct Case {
        const char* text;
        std::optional<Pt> expected;
        Pt cursor = {5, 2};
    };
    // Digit strings too long for a double read as infinity.
    const std::string overflowing_x = std::string(400, '9') + ",1";
    const std::string overflowing_length = "@" + std::string(400, '9') + "<0";
    // The anchor is (1, 2). A plain pair is absolute and @ adds it to the anchor, so @3,4 gives
    // (4, 6). Length<angle starts from the anchor with or without @. A bare length runs from the
    // anchor towards the cursor: for 3 with the cursor at (4, 6) the direction is (0.6, 0.8),
    // giving (2.8, 4.4), and a negative length runs the other way. With the cursor on the anchor
    // there is no direction and the x axis is used. Exponents are refused here, though Tool::num()
    // accepts them.
    const Case cases[] = {
        {"3,4", Pt{3, 4}},
        {"@3,4", Pt{4, 6}},
        {" @ 3 , 4 ", Pt{4, 6}},
        {"2<90", Pt{1.0000000000000002, 4}},
        {"@2<90", Pt{1.0000000000000002, 4}},
        {"2<45", Pt{2.414213562373095, 3.414213562373095}},
        {"2", Pt{3, 2}},
        {"-2", Pt{-1, 2}},
        {"2", Pt{3, 2}, {1, 2}},
        {"3", Pt{2.8, 4.4}, {4, 6}},
        {"+1.5,-2", Pt{1.5, -2}},
        {".5,1", Pt{0.5, 1}},
        {"5.", Pt{6, 2}},
        {"1e3,2", std::nullopt},
        {"1,2,3", std::nullopt},
        {".", std::nullopt},
        {"1.2.3,4", std::nullopt},
        {"3\t,4", std::nullopt},
        {"abc", std::nullopt},
        {overflowing_x.c_str(), std::nullopt},
        {overflowing_length.c_str(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        canvas->cur_w = c.cursor;
        const std::optional<Pt> p = canvas->parse_point(c.text);
        // This must stop the test on a mismatch, because the lines below read both values.
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        if (p) {
            EXPECT_NEAR(p->x, c.expected->x, 1e-15);
            EXPECT_NEAR(p->y, c.expected->y, 1e-15);
        }
    }
}

TEST_F(CanvasTest, TypedTextOfAnyLengthIsReadInOnePass) {
    // A pasted number of some ten thousand digits once exhausted the stack.
    const std::string nines(100000, '9');
    const std::string tiny = "0." + std::string(100000, '0') + "1";  // 1e-100001
    // Equal to 1 despite its length. At this length the cosine of 90 degrees adds about 6e-17,
    // which is lost beside 1, so the x below is exactly 1; the length 2 in the table above adds
    // twice that and gives 1.0000000000000002.
    const std::string one = "1." + std::string(100000, '0');
    canvas->set_tool(std::make_shared<RecordingTool>(*canvas, false, Pt{1, 2}));
    canvas->cur_w = {5, 2};
    // The tiny number is below the smallest double and reads as 0, so the offset leaves the anchor
    // where it is.
    EXPECT_EQ(canvas->parse_point("@" + tiny + "," + tiny), (Pt{1, 2}));
    EXPECT_EQ(canvas->parse_point(one + "<90"), (Pt{1, 3}));
    EXPECT_EQ(canvas->parse_point(one), (Pt{2, 2}));
    for (const std::string& endless : {nines + "<0", nines + ",1", "1," + nines, nines})
        EXPECT_FALSE(canvas->parse_point(endless)) << endless.size();
    EXPECT_FALSE(canvas->parse_point(nines + "1.2.3,4"));
    EXPECT_FALSE(canvas->parse_point(nines + "x"));
    // The exponent cancels the 100001 decimal places and the result is 1. Rounding the digits to a
    // double before applying the exponent would give 0.
    EXPECT_EQ(tools::Tool::num(" " + tiny + "e100001 "), 1.0);
    EXPECT_FALSE(tools::Tool::num(nines));  // infinite: no size
    EXPECT_FALSE(tools::Tool::num(nines + "/2"));
}

TEST_F(CanvasTest, ParsePointWithoutAnchorUsesTheLastPointOrTheOrigin) {
    EXPECT_EQ(canvas->parse_point("@1,0"), (Pt{1, 0}));
    EXPECT_EQ(canvas->parse_point("1<0"), (Pt{1, 0}));
    canvas->last_point = Pt{7, 7};
    EXPECT_EQ(canvas->parse_point("@1,0"), (Pt{8, 7}));
    // A last point serves as the base for @ and for angles, but a bare length still needs a tool's
    // anchor.
    EXPECT_FALSE(canvas->parse_point("2"));
    doc.units = "mm";
    // Typed values are in the document's units and points come back in inches, so 25.4 mm is 1
    // inch up to the last digit.
    EXPECT_EQ(canvas->parse_point("25.4,0"), (Pt{0.9999999999999999, 0}));
    canvas->last_point.reset();
    const std::optional<Pt> p = canvas->parse_point("10<-90");
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, -0.3937007874015748, 1e-15);
}

TEST_F(CanvasTest, TypedTextGoesToTheToolFirstThenAsAPoint) {
    Signals sig(*canvas);
    EXPECT_FALSE(canvas->command_input("1,1"));
    auto tool = std::make_shared<RecordingTool>(*canvas);
    canvas->set_tool(tool);
    // The tool gets the text as typed, spaces included. Only when it declines is the text read as
    // a point, which also becomes the last point.
    EXPECT_TRUE(canvas->command_input(" 1,1 "));
    EXPECT_EQ(tool->texts, (std::vector<std::string>{" 1,1 "}));
    EXPECT_EQ(tool->points, (std::vector<Pt>{{1, 1}}));
    EXPECT_EQ(canvas->last_point, (Pt{1, 1}));
    // Text that cannot be read still counts as handled while a tool is active; the user gets a
    // message instead.
    EXPECT_TRUE(canvas->command_input("zz"));
    EXPECT_EQ(sig.messages.back(), "Invalid input: zz");
    tool->take_text = true;
    EXPECT_TRUE(canvas->command_input("2,2"));
    EXPECT_EQ(tool->points.size(), 1u);
}

TEST_F(CanvasTest, SelectionPhaseDropsPointsUntilEnterWithASelection) {
    const auto line = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    Signals sig(*canvas);
    auto tool = std::make_shared<RecordingTool>(*canvas, true);
    canvas->set_tool(tool);
    EXPECT_TRUE(tool->selecting);
    EXPECT_EQ(sig.prompts.back(), "Probe: Select objects, then press Enter");
    // The point is valid and the input counts as handled, but it neither reaches the tool nor
    // gives a message.
    EXPECT_TRUE(canvas->command_input("1,1"));
    EXPECT_TRUE(tool->points.empty());
    EXPECT_TRUE(sig.messages.empty());
    canvas->enter();
    EXPECT_EQ(sig.messages.back(), "Nothing selected.");
    EXPECT_TRUE(tool->selecting);
    canvas->set_selection({line->id});
    canvas->enter();
    EXPECT_FALSE(tool->selecting);
    EXPECT_EQ(tool->begins, 1);
    EXPECT_EQ(sig.prompts.back(), "Probe: Pick");
}

TEST_F(CanvasTest, ToolEndsByItselfOrByCancel) {
    const auto a = add<geom::Line>(Pt{0, 0}, Pt{1, 0});
    const auto b = add<geom::Line>(Pt{0, 1}, Pt{1, 1});
    canvas->set_selection({a->id, b->id});
    Signals sig(*canvas);
    auto first = std::make_shared<RecordingTool>(*canvas);
    canvas->set_tool(first);
    EXPECT_EQ(first->begins, 1);
    auto second = std::make_shared<RecordingTool>(*canvas);
    // Replacing a tool cancels the old one silently: no message, and no finished signal, since
    // another tool is active at once.
    canvas->set_tool(second);
    EXPECT_EQ(first->cancels, 1);
    EXPECT_TRUE(sig.messages.empty());
    EXPECT_EQ(sig.finished, 0);
    canvas->enter();  // the base on_enter ends the tool
    EXPECT_EQ(second->enters, 1);
    EXPECT_FALSE(canvas->tool);
    EXPECT_EQ(sig.finished, 1);
    EXPECT_EQ(sig.prompts.back(), "2 selected - type a command or pick a tool");

    auto third = std::make_shared<RecordingTool>(*canvas);
    canvas->set_tool(third);
    // Cancel works in two steps: the first ends the tool and keeps the selection, the second
    // clears it.
    canvas->cancel();
    EXPECT_EQ(third->cancels, 1);
    EXPECT_EQ(sig.messages.back(), "*Cancel*");
    EXPECT_EQ(canvas->sel.size(), 2u);
    canvas->cancel();  // no tool: clears the selection
    EXPECT_TRUE(canvas->sel.empty());
    const std::size_t prompts = sig.prompts.size();
    canvas->enter();
    EXPECT_EQ(sig.prompts.size(), prompts);
}

TEST_F(CanvasTest, ToolOptionsKeepTheirValuesAcrossInstances) {
    struct Opted : tools::Tool {
        explicit Opted(Canvas& cv) : Tool(cv, "Opted", false, {{"w", "Width", "len", 0.25, nullptr}}) {}
    };
    Opted first(*canvas);
    EXPECT_EQ(first.opt("w"), 0.25);
    first.set_opt("w", 0.5);
    // Asking for an unknown option gives null and must not create an entry, which the last line of
    // the test checks.
    EXPECT_TRUE(first.opt("nope").is_null());
    // The values live in the canvas under the tool's name, so a new instance finds 0.5 and not its
    // default of 0.25.
    Opted second(*canvas);
    EXPECT_EQ(second.opt("w"), 0.5);
    EXPECT_FALSE(canvas->opts["Opted"]->contains("nope"));
}

TEST(ToolNumbers, NumAndFractions) {
    struct NumCase {
        const char* text;
        std::optional<double> value;
    };
    // The whole text has to be one number, apart from spaces around it. Too large a value gives
    // nothing, while too small a one gives 0. The long exponents sit at the limits of a 64-bit
    // integer, where adding the digits before the point, as in 10e9223372036854775807, must not
    // wrap round.
    for (const NumCase& c : {NumCase{" 2.5 ", 2.5},
                             {"-3", -3.0},
                             {"1e2", 100.0},
                             {"5.", 5.0},
                             {".5", 0.5},
                             {"1/2", std::nullopt},
                             {"", std::nullopt},
                             {"abc", std::nullopt},
                             {"1,5", std::nullopt},
                             {"1 2", std::nullopt},
                             {"2in", std::nullopt},
                             {"1e400", std::nullopt},
                             {"10e9223372036854775807", std::nullopt},
                             {"-1e9223372036854775808", std::nullopt},
                             {"1e-9223372036854775808", 0.0}}) {
        EXPECT_EQ(tools::Tool::num(c.text), c.value) << c.text;
    }
    struct FracCase {
        double v;
        const char* text;
    };
    // Rounding may carry into the whole number: 0.998 gives 1 and no fraction, and 1/128 drops to
    // 0.
    for (const FracCase& c : {FracCase{0.5, "1/2\""},
                              {1.5, "1-1/2\""},
                              {0.998, "1\""},
                              {0.25, "1/4\""},
                              {2.0, "2\""},
                              {1.0 / 128, "0\""}}) {
        EXPECT_EQ(base::format_inch_fraction(c.v), c.text) << c.v;
    }
}

}  // namespace
}  // namespace zorncad::canvas::testing
