/*
 * Checks the three ways text gets into or changes a drawing: editing an existing text, placing a
 * new one at a point, and running text along a guide. A scripted prompter stands in for the
 * dialogs, recording what each was given and returning a prepared answer or a cancel. The cases
 * then compare the entities, the selection, the undo steps and the stored defaults. Sizes need the
 * most care: a text keeps its own height and a placement matrix, and the dialog shows the two
 * multiplied together.
 */
#include "zorncad/commands/text_commands.h"

#include <QSettings>
#include <gtest/gtest.h>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/document/document.h"
#include "zorncad/text/text_build.h"

namespace zorncad::commands {
namespace {

using test_support::Ask;

class TextCommandsTest : public testing::Test {
protected:
    // The text builder is installed before a case creates any text entity. The settings are
    // cleared here and again in the destructor, because the store is a named one that lasts beyond
    // a case.
    TextCommandsTest() {
        text::install_text_builder();
        settings.clear();
    }
    ~TextCommandsTest() override { settings.clear(); }

    // Answers the text dialog with what it was given, `height` set to `typed`.
    void answer_height(double typed, bool remember = false) {
        // Must be called before the command that opens the dialog. The answer keeps the other
        // parameters it was given and changes only the height. With none given it starts from an
        // empty record.
        prompter.expect(Ask::TextParams);
        prompter.text_answer = [typed, remember](const std::optional<geom::Record>& given) {
            geom::Record p = given.value_or(geom::Record::object());
            p["height"] = typed;
            return dialogs::TextChoice{p, remember};
        };
    }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("MendrelTextCommands")};
    test_support::FakePrompter prompter;
    QStringList history;
    TextCommands texts{
        Context{
            .canvas = cv, .doc = doc, .settings = settings, .log = [this](const QString& line) { history << line; }},
        prompter};
};

// The placement scales by 2 and mirrors x. The dialog therefore shows 0.5 x 2 = 1.0 for the height
// and 0.1 x 2 = 0.2 for the bridge width, and the typed 3.0 is stored as 3.0 / 2 = 1.5. The
// mirror's minus sign doesn't reach the sizes.
TEST_F(TextCommandsTest, EditingShowsSizesAsDrawnAndKeepsHowTheTextIsCut) {
    auto old = std::make_shared<geom::Text>(geom::Record{{"text", "AB"}, {"height", 0.5}, {"bridge_width", 0.1}},
                                            geom::Affine::scale(-2, 2), "MARK");
    old->cut = "online";
    old->lead = geom::Record{{"lead_in", 0.2}};
    doc.add({old});
    cv.set_selection({old->id});
    answer_height(3.0);
    texts.edit_text(old);

    const geom::Record& shown = *prompter.text_params_given.at(0);
    EXPECT_DOUBLE_EQ(shown["height"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(shown["bridge_width"].get<double>(), 0.2);
    ASSERT_EQ(doc.entities.size(), 1u);
    const auto* fresh = doc.entities.front()->as<geom::Text>();
    ASSERT_NE(fresh, nullptr);
    // Editing puts a new object in place of the old one under the same id, so the selection still
    // finds it.
    EXPECT_NE(fresh, old.get());
    EXPECT_EQ(fresh->id, old->id);
    EXPECT_DOUBLE_EQ(fresh->params->at("height").get<double>(), 1.5);
    EXPECT_EQ(fresh->M.a, -2.0);  // the placement, mirror included, stays
    EXPECT_EQ(fresh->layer, "MARK");
    EXPECT_EQ(fresh->cut, "online");
    EXPECT_EQ(fresh->lead, old->lead);
    EXPECT_EQ(cv.selected().size(), 1u);

    ASSERT_TRUE(doc.undo());
    EXPECT_DOUBLE_EQ(doc.entities.front()->as<geom::Text>()->params->at("height").get<double>(), 0.5);
}

TEST_F(TextCommandsTest, OnlyTextsAreEditedAndACancelChangesNothing) {
    auto line = std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{1, 0});
    // A scale of zero makes the drawn size 0 whatever the stored height, so there is no factor to
    // divide a typed size by.
    auto flat = std::make_shared<geom::Text>(geom::Record{{"height", 0.5}}, geom::Affine::scale(0, 0));
    doc.add({line, flat});
    // No question is expected yet, so neither the line nor the null entity may open the dialog.
    texts.edit_text(line);  // no dialog
    texts.edit_text(nullptr);

    const std::size_t steps = doc.undo_stack.size();
    // Expected, but with no answer set, which the prompter treats as a cancel.
    prompter.expect(Ask::TextParams);
    texts.edit_text(flat);  // cancelled
    EXPECT_EQ(doc.undo_stack.size(), steps);
    EXPECT_DOUBLE_EQ((*prompter.text_params_given.back())["height"].get<double>(), 0.0);

    answer_height(2.0, true);  // a collapsed placement takes the typed sizes undivided
    texts.edit_text(flat);
    EXPECT_DOUBLE_EQ(doc.entities.back()->as<geom::Text>()->params->at("height").get<double>(), 2.0);
    EXPECT_FALSE(settings.contains(QStringLiteral("text_height")));  // editing remembers nothing
}

// With `remember` set, the typed height is stored as a default, while the alignment isn't written.
TEST_F(TextCommandsTest, RememberedDefaultsStartTheNextNewText) {
    answer_height(0.75, true);
    ASSERT_TRUE(texts.new_text_at({5, 2}));
    EXPECT_EQ(settings.value(QStringLiteral("text_height")).toDouble(), 0.75);
    EXPECT_FALSE(settings.contains(QStringLiteral("text_align")));
    // A new text is placed by a shift alone: scale 1 on both axes and the clicked point as the
    // offset. The reference is read before the undo, which removes the text.
    const geom::Affine& M = doc.entities.front()->as<geom::Text>()->M;
    EXPECT_EQ(std::make_pair(M.a, M.d), std::make_pair(1.0, 1.0));
    EXPECT_EQ(std::make_pair(M.e, M.f), std::make_pair(5.0, 2.0));
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.entities.empty());
}

// Two lines leave it open which one to follow, so the command refuses. A line picked together with
// a text is fine, because a text doesn't count as a guide.
TEST_F(TextCommandsTest, TextOnPathNeedsOneGuideAndAddsItsOutlines) {
    auto a = std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{10, 0});
    auto b = std::make_shared<geom::Line>(geom::Pt{0, 1}, geom::Pt{10, 1});
    auto label = std::make_shared<geom::Text>(geom::Record{{"text", "X"}});
    doc.add({a, b, label});
    cv.set_selection({a->id, b->id});
    texts.do_text_on_path();
    EXPECT_EQ(history.back(), QStringLiteral("Select ONE line, arc, circle or curve for the text to follow."));

    cv.set_selection({a->id, label->id});
    prompter.expect(Ask::TextOnPath);
    // The outline is made here and handed back as the dialog's answer, so the case depends on no
    // font.
    auto outline = std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, true);
    dialogs::TextOnPathChoice choice;
    choice.entities = {outline};
    choice.values.text = QStringLiteral("HI");
    prompter.text_on_path_answer = choice;
    texts.do_text_on_path();
    EXPECT_EQ(prompter.guides_given.at(0), a);
    EXPECT_EQ(doc.entities.size(), 4u);
    // The outline joins the drawing under its own id and becomes the whole selection. The guide
    // and the label stay, which makes 3 + 1 = 4 entities.
    EXPECT_EQ(cv.sel, std::vector<std::string>{outline->id});
    EXPECT_EQ(settings.value(QStringLiteral("tp_text")).toString(), QStringLiteral("HI"));
    EXPECT_EQ(history.back(), QStringLiteral("Text on path: 1 contours."));
}

}  // namespace
}  // namespace zorncad::commands
