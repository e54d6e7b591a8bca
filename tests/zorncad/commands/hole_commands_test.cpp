// The commands on round holes: convert to drill marks, the drill list, exact
// hole sizes and punch marks, driven through a scripted prompter.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

#include "geom/entities/drill.h"
#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/hole_commands.h"
#include "zorncad/commands/ui/drill_list_dialog.h"
#include "zorncad/commands/ui/hole_sizes_dialog.h"
#include "zorncad/document/document.h"
#include "support/shapes.h"

namespace zorncad::commands {
namespace {

using geom::EntityPtr;
using geom::Pt;
using test_support::Ask;
using test_support::FakePrompter;

using test_support::circle_radius;
using test_support::rect_size;

// Drives the commands on round holes against a drawing, a canvas and a settings store, with a
// scripted prompter in place of the user. A test queues the expected questions and answers before
// it calls the command, because the prompter replies during that call. Dialog answers are
// functions that get the dialog, read or fill its widgets and return whether it was accepted. draw
// selects only the entities in its second list and leaves its own undo step on the stack. Members
// are built in the order they stand, so doc has to come before cv, and both before cmds.
class HoleCommandsTest : public testing::Test {
protected:
    // These settings are kept under a fixed name and outlive a test, so values left by an earlier
    // one must go before a command reads them.
    HoleCommandsTest() { settings.clear(); }

    // Adds the entities (one undo step) and selects those of `selected`.
    void draw(const std::vector<EntityPtr>& ents, const std::vector<EntityPtr>& selected = {}) {
        doc.add(ents);
        std::vector<std::string> ids;
        for (const auto& e : selected) ids.push_back(e->id);
        cv.set_selection(ids);
    }
    const geom::Circle* circle_at(std::size_t i) const { return doc.entities.at(i)->as<geom::Circle>(); }

    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("Mendrel")};
    FakePrompter prompter;
    QStringList history;
    QStringList recorded;
    HoleCommands cmds{Context{.canvas = cv,
                              .doc = doc,
                              .settings = settings,
                              .log = [this](const QString& line) { history << line; },
                              .record_action = [this](actions::ActionId id) { recorded << actions::action_label(id); }},
                      prompter, nullptr};
};

TEST_F(HoleCommandsTest, ConvertSelectedRoundShapesToDrillMarks) {
    auto hole = std::make_shared<geom::Circle>(Pt{1, 1}, 0.5);
    hole->cut = "inside";
    hole->lead = geom::Record{{"len", 0.2}};
    const EntityPtr square = rect_size(5, 5, 2, 2);
    // Two half circles, bulge 1 each, between (9, 1) and (11, 1) close into a full circle round
    // (10, 1) with radius 1, so the conversion takes this polyline for a round hole.
    const EntityPtr arcs =
        std::make_shared<geom::Poly>(std::vector<Pt>{{9, 1}, {11, 1}}, std::vector<double>{1, 1}, true);
    const EntityPtr tiny = circle_radius({3, 3}, 0.00025);
    draw({hole, square, arcs, tiny}, {hole, square, arcs, tiny});
    cmds.do_convert_drill();

    EXPECT_EQ(recorded, QStringList{QStringLiteral("Convert to Drill Marks\u2026")});
    ASSERT_EQ(doc.entities.size(), 4u);
    // Converted shapes are taken out and their marks appended, so the square moves up to index 0
    // and the marks start at 1.
    EXPECT_EQ(doc.entities[0], square) << "the shape that is not round stays";
    const geom::Circle* mark = circle_at(1);
    EXPECT_EQ(mark->layer, "DRILL");
    EXPECT_EQ(mark->cut, "online");
    EXPECT_FALSE(mark->lead);
    EXPECT_EQ(mark->c, (Pt{1, 1}));
    EXPECT_EQ(mark->r, 0.5);
    EXPECT_EQ(circle_at(2)->c, (Pt{10, 1}));
    EXPECT_EQ(circle_at(2)->r, 1.0);
    EXPECT_EQ(circle_at(3)->r, 0.0005) << "marks are at least 0.001 across";
    EXPECT_EQ(cv.sel, (std::vector<std::string>{doc.entities[1]->id, doc.entities[2]->id, doc.entities[3]->id}));
    EXPECT_EQ(history.back(),
              QStringLiteral("Converted 3 hole(s) to drill marks on the DRILL layer (1 selected shape(s) "
                             "were not round and were left alone). Torvane spot-marks each centre "
                             "(M64); drill to the size shown."));
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities, (std::vector<EntityPtr>{hole, square, arcs, tiny})) << "one undo step";

    cv.set_selection({square->id});
    cmds.do_convert_drill();
    EXPECT_EQ(history.back(), QStringLiteral("No round holes to convert (select circles, or pick a bigger size)."));
    EXPECT_EQ(doc.entities.size(), 4u);
    EXPECT_EQ(cv.sel, std::vector<std::string>{square->id});
}

TEST_F(HoleCommandsTest, ConvertWithoutSelectionAsksForTheLargestDiameter) {
    doc.layers.set("HIDDEN", document::Layer{.visible = false});
    doc.layers.set("LOCKED", document::Layer{.locked = true});
    // The limit is a diameter and includes its own value: radius 0.125 is exactly 0.25 across and
    // converts, while 0.13 is 0.26 across and stays.
    const EntityPtr quarter = circle_radius({0, 0}, 0.125);
    const EntityPtr big = circle_radius({5, 0}, 0.13);
    const EntityPtr mark = geom::drill_mark({9, 9}, 0.1);
    // The four circles here are 0.2 across and would pass the limit, but their layers rule them
    // out: hidden, locked, REFERENCE and Drill holes. The selected object is a drill mark already,
    // so the command treats the selection as empty and asks for a diameter.
    draw({quarter, big, circle_radius({1, 0}, 0.1, "HIDDEN"), circle_radius({2, 0}, 0.1, "LOCKED"),
          circle_radius({3, 0}, 0.1, "REFERENCE"), circle_radius({4, 0}, 0.1, "Drill holes"), mark},
         {mark});
    prompter.expect(Ask::Number);
    prompter.double_answer = 0.25;
    cmds.do_convert_drill();
    ASSERT_EQ(prompter.double_questions.size(), 1u);
    EXPECT_EQ(prompter.double_questions[0].first, QStringLiteral("Convert to Drill Marks"));
    EXPECT_EQ(prompter.double_questions[0].second,
              QStringLiteral("Nothing selected.\nConvert every round hole up to this diameter (in):"));
    EXPECT_EQ(prompter.double_proposals, std::vector<double>{0.25});
    ASSERT_EQ(doc.entities.size(), 7u);
    EXPECT_EQ(doc.entities.back()->layer, "DRILL");
    EXPECT_EQ(doc.entities.back()->as<geom::Circle>()->c, (Pt{0, 0})) << "only the circle up to the limit converts";
    EXPECT_TRUE(history.back().startsWith(QStringLiteral("Converted 1 hole(s) to drill marks on the DRILL layer. ")));

    // Millimetres: offered 6.35; cancel or 0 changes nothing and says nothing.
    doc.units = "mm";
    // Nothing convertible is selected after the first run, so both passes get the question again.
    // The empty optional is the cancel.
    for (const std::optional<double> answer : {std::optional<double>(), std::optional<double>(0.0)}) {
        prompter.expect(Ask::Number);
        prompter.double_answer = answer;
        history.clear();
        cmds.do_convert_drill();
        EXPECT_TRUE(history.isEmpty());
        EXPECT_EQ(doc.entities.size(), 7u);
    }
    EXPECT_NEAR(prompter.double_proposals.back(), 6.35, 1e-12);
    EXPECT_TRUE(prompter.double_questions.back().second.endsWith(QStringLiteral("(mm):")));
}

TEST_F(HoleCommandsTest, DrillListGroupsAndCopies) {
    cmds.do_drill_list();
    EXPECT_EQ(history.back(),
              QStringLiteral("No drill marks in this drawing. Use Drill Mark (DM) or Convert to Drill Marks."));

    std::vector<EntityPtr> marks;
    // The marks share one centre, which does not merge them: they are grouped by diameter, three
    // of 0.5 and two of 0.25.
    for (double dia : {0.5, 0.5, 0.5, 0.25, 0.25}) marks.push_back(geom::drill_mark({0, 0}, dia));
    draw(marks);
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto* table = d.findChild<QTableWidget*>();
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1/2\""));
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("0.5000 in"));
        EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("2"));
        EXPECT_EQ(table->item(1, 2)->textAlignment(), Qt::AlignCenter);
        EXPECT_EQ(d.findChild<QLabel*>()->text(),
                  QStringLiteral("<b>5 drill mark(s)</b>, 2 size(s). Torvane "
                                 "spot-marks every centre; drill each to the size below."));
        EXPECT_EQ(d.size(), QSize(420, 200));
        static_cast<commands::ui::DrillListDialog&>(d).copy();
        return false;
    });
    cmds.do_drill_list();
    EXPECT_EQ(prompter.dialog_titles, QStringList{QStringLiteral("Drill List")});
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Drill size\tDecimal\tHoles\n1/2\"\t0.5000 in\t3\n1/4\"\t0.2500 in\t2\nTotal\t\t5\n"));
}

TEST_F(HoleCommandsTest, DrillListInMillimetres) {
    doc.units = "mm";
    // 6 / 25.4 is about 0.23622 inch. The list rounds sizes to four decimals in inches before it
    // converts them for display, and 0.2362 * 25.4 = 5.99948, which prints as 5.999 and not 6.000.
    draw({geom::drill_mark({0, 0}, 6 / 25.4)});
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto* table = d.findChild<QTableWidget*>();
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("5.999 mm")) << "grouped as 0.2362 inch";
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("5.999 mm"));
        EXPECT_EQ(d.size(), QSize(420, 170));
        return false;
    });
    cmds.do_drill_list();
}

// Runs Set Hole Sizes with the dialog's fields set to these values.
struct HoleAnswer {
    // Typed text, so fractions such as 1-1/2 are allowed. It is read in the drawing's display
    // unit.
    QString size;
    // Index in the dialog's list: 0 gives the finished size with an inside cut, 1 takes the kerf
    // off the diameter and cuts online.
    int mode = 0;
    double corr = 0.0;  // display unit
};

TEST_F(HoleCommandsTest, HoleSizesKeepCentresLayersAndIds) {
    const EntityPtr a = circle_radius({1, 1}, 0.3);
    const EntityPtr b = circle_radius({4, 1}, 0.2, "ETCH");
    // Neither this nor the next shape counts as a hole to size: one is a drill mark, the other
    // forms a circle but is a polyline. Converting to drill marks does accept such a polyline.
    const EntityPtr mark = geom::drill_mark({7, 1}, 0.25);
    const EntityPtr arcs =
        std::make_shared<geom::Poly>(std::vector<Pt>{{9, 1}, {11, 1}}, std::vector<double>{1, 1}, true);
    draw({a, b, mark, arcs}, {a, b, mark, arcs});
    struct Case {
        HoleAnswer answer;
        double radius;
        const char* cut;
    };
    // The radius is (size + corr) / 2 in mode 0 and (size + corr - kerf) / 2 in mode 1, with the
    // default kerf 0.06. So 1/2 gives 0.25 or (0.5 - 0.06) / 2 = 0.22, and a correction of 0.01
    // makes that 0.255 or 0.225. For 0.05 in mode 1 the diameter would be -0.01, and the radius
    // stops at 0.001 instead.
    const Case cases[] = {
        {{"1/2", 0, 0.0}, 0.25, "inside"},   {{"1/2", 1, 0.0}, 0.22, "online"},   {{"1/2", 0, 0.01}, 0.255, "inside"},
        {{"1/2", 1, 0.01}, 0.225, "online"}, {{"0.05", 1, 0.0}, 0.001, "online"}, {{"1-1/2", 0, 0.0}, 0.75, "inside"},
    };
    // The cases run one after another on the same circles. This works because the new radius comes
    // from the typed size and not from the current one, and because the ids, and with them the
    // selection, survive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.size.toStdString() + " mode " + std::to_string(c.answer.mode));
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&](QDialog& d) {
            auto& dialog = static_cast<commands::ui::HoleSizesDialog&>(d);
            dialog.size->setText(c.answer.size);
            dialog.how->setCurrentIndex(c.answer.mode);
            dialog.corr->setValue(c.answer.corr);
            return true;
        });
        const std::size_t undo_depth = doc.undo_stack.size();
        cmds.do_hole_sizes();
        EXPECT_EQ(doc.undo_stack.size(), undo_depth + 1);
        const geom::Circle* first = circle_at(0);
        const geom::Circle* second = circle_at(1);
        EXPECT_NEAR(first->r, c.radius, 1e-12);
        EXPECT_EQ(first->cut, c.cut);
        EXPECT_EQ(first->id, a->id);
        EXPECT_EQ(first->c, (Pt{1, 1}));
        EXPECT_EQ(second->layer, "ETCH");
        EXPECT_NEAR(second->r, c.radius, 1e-12);
        EXPECT_EQ(doc.entities[2], mark);
        EXPECT_EQ(doc.entities[3], arcs);
        EXPECT_EQ(history.back(), "2 hole(s) set to " + c.answer.size + " finished.");
    }
    EXPECT_EQ(settings.value("hs_size").toString(), QStringLiteral("1-1/2"));
    EXPECT_TRUE(recorded.isEmpty()) << "not a Repeat Last command";
}

TEST_F(HoleCommandsTest, HoleSizesRefuseSizesThatAreNoHole) {
    const EntityPtr a = circle_radius({1, 1}, 0.3);
    draw({a}, {a});
    settings.setValue("hs_size", "3/8");
    // The last two have a readable size, but the correction brings the diameter to 0.1 - 0.1 = 0
    // and 0.1 - 0.5 = -0.4. They are refused with the same message as unreadable text, before
    // anything is stored or changed.
    for (const HoleAnswer& answer :
         {HoleAnswer{"abc"}, HoleAnswer{""}, HoleAnswer{"0"}, HoleAnswer{"0.1", 0, -0.1}, HoleAnswer{"0.1", 0, -0.5}}) {
        SCOPED_TRACE(answer.size.toStdString());
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&](QDialog& d) {
            auto& dialog = static_cast<commands::ui::HoleSizesDialog&>(d);
            dialog.size->setText(answer.size);
            dialog.corr->setValue(answer.corr);
            return true;
        });
        cmds.do_hole_sizes();
        EXPECT_EQ(history.back(), QStringLiteral("Couldn't read that size."));
        EXPECT_EQ(doc.entities.front(), a);
        EXPECT_EQ(settings.value("hs_size").toString(), QStringLiteral("3/8")) << "nothing stored";
    }
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.clear();  // cancelled
    history.clear();
    cmds.do_hole_sizes();
    EXPECT_TRUE(history.isEmpty());

    cv.set_selection({});
    cmds.do_hole_sizes();
    EXPECT_EQ(history.back(), QStringLiteral("Select the round holes (circles) to size."));
}

TEST_F(HoleCommandsTest, HoleSizesInMillimetresAndDamagedSettings) {
    doc.units = "mm";
    const EntityPtr a = circle_radius({1, 1}, 0.3);
    draw({a}, {a});
    // The correction is stored in inches whatever the display unit, so the dialog shows 0.01 *
    // 25.4 = 0.254 and accepting it converts the value back.
    settings.setValue("hs_corr", 0.01);
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& dialog = static_cast<commands::ui::HoleSizesDialog&>(d);
        EXPECT_NEAR(dialog.corr->value(), 0.254, 1e-12);
        EXPECT_EQ(dialog.size->text(), QStringLiteral("1/2")) << "the default text";
        EXPECT_TRUE(d.findChild<QLabel*>()->text().startsWith(QStringLiteral("1 hole(s) selected")));
        dialog.size->setText(QStringLiteral("12.7"));
        return true;
    });
    cmds.do_hole_sizes();
    EXPECT_NEAR(circle_at(0)->r, (0.5 + 0.01) / 2, 1e-12);
    EXPECT_NEAR(settings.value("hs_corr").toDouble(), 0.01, 1e-12);

    // Text that is no number and a mode outside the list must not reach the geometry: the dialog
    // falls back to correction 0 and mode 0. The kerf enters the radius only in mode 1, so the
    // answer below switches to it. 25.4 mm is 1 inch, and (1 - 0.06) / 2 = 0.47.
    settings.setValue("hs_corr", "lots");
    settings.setValue("hs_mode", "7");
    settings.setValue("kerf", "wide");
    prompter.expect(Ask::Dialog);
    prompter.dialog_answers.push_back([](QDialog& d) {
        auto& dialog = static_cast<commands::ui::HoleSizesDialog&>(d);
        EXPECT_EQ(dialog.corr->value(), 0.0);
        EXPECT_EQ(dialog.how->currentIndex(), 0);
        dialog.how->setCurrentIndex(1);
        dialog.size->setText(QStringLiteral("25.4"));
        return true;
    });
    cmds.do_hole_sizes();
    EXPECT_NEAR(circle_at(0)->r, (1 - 0.06) / 2, 1e-12) << "an unreadable kerf is the default 0.06";
}

TEST_F(HoleCommandsTest, PunchMarksOnHoles) {
    std::vector<EntityPtr> holes;
    for (int i = 0; i < 4; ++i) holes.push_back(circle_radius({i * 2.0, 0}, 0.25));
    draw(holes, holes);
    prompter.expect(Ask::Number, 2);
    // The answers are used in the order of the questions: first the mark size, then the largest
    // hole diameter, where 0 means no limit.
    prompter.double_answers = {0.125, 0.0};
    cmds.do_punch();
    // A punch mark is two lines, so four holes add 8 entities to the 4 circles, which stay.
    ASSERT_EQ(doc.entities.size(), 12u);
    EXPECT_EQ(history.back(), QStringLiteral("Added 4 punch marks on the MARK layer."));
    EXPECT_EQ(prompter.double_questions[0],
              std::make_pair(QStringLiteral("Punch marks"), QStringLiteral("Mark size (in) \u2014 0 = cancel:")));
    EXPECT_EQ(prompter.double_questions[1].second, QStringLiteral("Only holes up to this diameter (in), 0 = all:"));
    EXPECT_EQ(prompter.double_proposals, (std::vector<double>{0.125, 0.0}));
    EXPECT_EQ(cv.sel.size(), 4u) << "the selection stays";
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 4u);

    // Cancel on either prompt or size 0: nothing.
    const std::vector<std::deque<std::optional<double>>> cancels = {{std::nullopt}, {0.0}, {0.125, std::nullopt}};
    for (const auto& answers : cancels) {
        prompter.expect(Ask::Number, static_cast<int>(answers.size()));
        prompter.double_answers = answers;
        history.clear();
        cmds.do_punch();
        EXPECT_TRUE(history.isEmpty());
        EXPECT_EQ(doc.entities.size(), 4u);
    }
}

TEST_F(HoleCommandsTest, PunchMarksInMillimetresOnTheExportedDrawing) {
    doc.units = "mm";
    doc.layers.set("HIDDEN", document::Layer{.visible = false});
    // No second list is passed, so nothing is selected and the command searches the drawing. The
    // hidden and REFERENCE circles and the square drop out, and the one hole left adds two lines:
    // 4 + 2 = 6.
    draw({circle_radius({0, 0}, 0.2), circle_radius({5, 0}, 0.2, "HIDDEN"), circle_radius({9, 0}, 0.2, "REFERENCE"),
          rect_size(20, 20, 1, 1)});
    prompter.expect(Ask::Number, 2);
    prompter.double_answers = {3.0, 0.0};
    cmds.do_punch();
    EXPECT_NEAR(prompter.double_proposals[0], 3.175, 1e-12);
    ASSERT_EQ(doc.entities.size(), 6u) << "only the hole on a visible, exported layer";
    // The new lines follow the four drawn entities, at 4 and 5. This one runs along x over the
    // full 3 mm, so the mark size is measured from tip to tip and not from the centre.
    const auto* line = doc.entities[4]->as<geom::Line>();
    EXPECT_NEAR(line->p1.x - line->p0.x, 3 / 25.4, 1e-12);
    EXPECT_EQ(doc.entities[4]->layer, "MARK");

    doc.entities.clear();
    draw({rect_size(0, 0, 1, 1)});
    prompter.expect(Ask::Number, 2);
    prompter.double_answers = {3.0, 0.0};
    cmds.do_punch();
    EXPECT_EQ(history.back(), QStringLiteral("No round holes found."));
}

}  // namespace
}  // namespace zorncad::commands
