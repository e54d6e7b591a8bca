/*
 * These tests select entities, refresh the panel and read its fields, then set fields as a user
 * would and look at what came out. The edits leave the panel by three routes: position and size
 * reach the canvas host as a transform, the cut side goes through the callback to the real
 * cut-side commands, and the extra size replaces the entity in the document. The fake host records
 * transforms without moving anything, so those tests check the matrix and not the drawing. Changes
 * made directly to the document or selection are followed by an explicit refresh.
 */
#include "zorncad/docks/properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "docks_fixture.h"
#include "zorncad/commands/cut_side_commands.h"

namespace zorncad::docks::testing {
namespace {

class PropertiesTest : public DockTest {
protected:
    PropertiesTest() {
        // The panel does not set cut sides itself; joining it to real commands lets the tests
        // check the undo steps and the log line too.
        panel.set_cut = [this](const std::string& side) { cuts.set_cut(side); };
        doc.listeners.push_back([this] { panel.refresh_properties(); });
    }
    geom::EntityPtr poly(const std::string& layer = "CUT") {
        return add<geom::Poly>(std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}, std::nullopt, true, layer);
    }
    // Gives the entity the cut word, under its own id, outside any command.
    void set_word(const geom::EntityPtr& e, const std::string& word) {
        geom::MutableEntityPtr fresh = e->copy();
        fresh->id = e->id;
        fresh->cut = word;
        doc.update_entities({{e->id, fresh}}, false);
    }
    void lock(const std::string& layer) { doc.layers.find(layer)->locked = true; }

    QSettings settings{QStringLiteral("Halvane"), QStringLiteral("MendrelDocks")};
    QStringList history;
    // The commands refer to the canvas, document and settings, and log into history, so those
    // members have to be declared before this one.
    commands::CutSideCommands cuts{commands::Context{
        .canvas = cv, .doc = doc, .settings = settings, .log = [this](const QString& l) { history << l; }}};
    PropertiesPanel panel{cv};
};

TEST_F(PropertiesTest, AMixedSelectionIsSummedUpByKindAndShowsMixedSides) {
    panel.refresh_properties();
    EXPECT_EQ(panel.p_info->text(), QStringLiteral("Nothing selected\n0 objects in drawing"));
    EXPECT_FALSE(panel.p_x->isEnabled());

    const auto a = line({0, 0}, {2, 0});
    circle({5, 5}, 1);
    line({0, 1}, {2, 1}, "MARK");
    poly();
    line({0, 3}, {4, 3});
    set_word(a, "inside");
    select_all();
    panel.refresh_properties();
    // The line on MARK counts with the others, as kinds are summed over layers. The sides are
    // mixed because only one line was given "inside".
    EXPECT_EQ(panel.p_info->text(), QStringLiteral("5 objects: 3 Line, 1 Circle, 1 Polyline"));
    EXPECT_EQ(panel.p_cut->currentText(), QStringLiteral("(mixed)"));
    EXPECT_TRUE(panel.p_extra->isHidden());
    EXPECT_TRUE(panel.p_extra_lbl->text().isEmpty());
    EXPECT_TRUE(panel.p_edit_text->isHidden());
    // The box starts at the lines' ends on 0 and reaches 6 both ways through the circle: centre 5
    // plus radius 1.
    EXPECT_NEAR(panel.p_w->value(), 6.0, 1e-9);
    EXPECT_NEAR(panel.p_h->value(), 6.0, 1e-9);

    panel.p_anchor->setCurrentIndex(1);  // centre of the box (0,0)-(6,6)
    EXPECT_NEAR(panel.p_x->value(), 3.0, 1e-9);
    // Choosing another anchor changes which point the fields show; it must not be taken for a
    // typed position and move the selection.
    EXPECT_TRUE(host.transforms.empty());
}

TEST_F(PropertiesTest, AnUnknownCutWordShowsMixedAndAChoiceReplacesIt) {
    const auto a = line({0, 0}, {2, 0});
    set_word(a, "sideways");
    cv.set_selection({a->id});
    panel.refresh_properties();
    // Index 4 is the "(mixed)" entry, which also stands in for a word that the list doesn't have.
    EXPECT_EQ(panel.p_cut->currentIndex(), 4);

    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    panel.p_cut->activated(2);
    EXPECT_EQ(entity(a->id)->cut, "outside");
    EXPECT_EQ(panel.p_cut->currentText(), QStringLiteral("Outside (blue)"));
    EXPECT_EQ(history.back(), QStringLiteral("Cut side \u2192 OUTSIDE (blue) for 1 object(s)."));

    const std::size_t steps = doc.undo_stack.size();
    panel.p_cut->activated(4);  // "(mixed)" sets nothing
    EXPECT_EQ(doc.undo_stack.size(), steps);
    EXPECT_EQ(history.size(), 1);
}

TEST_F(PropertiesTest, TheExtraSizeFollowsTheOneSelectedEntityInTheDisplayUnit) {
    doc.units = "mm";
    const auto c = circle({0, 0}, 0.5);
    const auto l = line({0, 0}, {3, 4});
    const auto t = add<geom::Text>(geom::Record{{"height", 0.5}}, geom::Affine::scale(2, 2));
    struct Case {
        geom::EntityPtr e;
        QString label;
        double shown;
    };
    // Sizes are stored in inches and shown in mm: radius 0.5 gives a diameter of 1, so 25.4; the
    // line from (0,0) to (3,4) is 5 long, so 127; a text height of 0.5 under a scale of 2 is 1, so
    // 25.4.
    for (const Case& k : {Case{c, "Diameter", 25.4}, Case{l, "Length", 127.0}, Case{t, "Cap height", 25.4}}) {
        SCOPED_TRACE(k.label.toStdString());
        cv.set_selection({k.e->id});
        panel.refresh_properties();
        EXPECT_EQ(panel.p_extra_lbl->text(), k.label);
        EXPECT_FALSE(panel.p_extra->isHidden());
        EXPECT_NEAR(panel.p_extra->value(), k.shown, 1e-9);
        EXPECT_EQ(panel.p_extra->suffix(), QStringLiteral(" mm"));
        EXPECT_EQ(panel.p_edit_text->isHidden(), k.e != t);
    }

    cv.set_selection({l->id});
    panel.refresh_properties();
    // The length doubles from 5 to 10 with the start point fixed at (0,0), which takes the end
    // from (3,4) to (6,8).
    panel.p_extra->setValue(254.0);  // 10 inches
    const auto* longer = entity(l->id)->as<geom::Line>();
    EXPECT_NEAR(longer->p1.x, 6.0, 1e-9);
    EXPECT_NEAR(longer->p1.y, 8.0, 1e-9);
    EXPECT_EQ(l->as<geom::Line>()->p1.x, 3.0);  // the old entity itself never changes
}

TEST_F(PropertiesTest, LockedEntitiesAndSizesOfZeroAreNotEdited) {
    const auto c = circle({0, 0}, 1, "MARK");
    lock("MARK");
    cv.set_selection({c->id});
    panel.refresh_properties();
    const std::size_t steps = doc.undo_stack.size();
    panel.p_extra->setValue(5.0);
    // Comparing pointers shows that the entity was not even replaced by an equal copy.
    EXPECT_EQ(entity(c->id), c);
    EXPECT_EQ(doc.undo_stack.size(), steps);

    // The flag is set straight on the layer, so the panel is refreshed by hand; from here on only
    // the zero size can be what stops the edit.
    doc.layers.find("MARK")->locked = false;
    panel.refresh_properties();
    panel.p_extra->setValue(0.0);
    EXPECT_EQ(entity(c->id), c);
    EXPECT_EQ(doc.undo_stack.size(), steps);

    for (double typed : {0.0, -3.0}) {
        panel.p_w->setValue(typed);
        panel.p_h->setValue(typed);
    }
    EXPECT_TRUE(host.transforms.empty());
    // The circle of radius 1 is 2 wide, so a refused entry does not stay in the field.
    EXPECT_NEAR(panel.p_w->value(), 2.0, 1e-9);  // the real size is shown again
}

TEST_F(PropertiesTest, TypedPositionAndSizeBecomeOneTransformAboutTheAnchor) {
    const auto a = line({1, 1}, {3, 2});
    cv.set_selection({a->id});
    panel.refresh_properties();
    panel.p_x->setValue(4.0);
    ASSERT_EQ(host.transforms.size(), 1u);
    EXPECT_EQ(host.transforms[0].second, QStringLiteral("Position"));
    // The box's corner at (1,1) is the anchor, so typing 4 for x is a shift by 3 that leaves y
    // alone.
    const Pt moved = host.transforms[0].first.apply({1, 1});
    EXPECT_NEAR(moved.x, 4.0, 1e-9);
    EXPECT_NEAR(moved.y, 1.0, 1e-9);

    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        host.transforms.clear();
        panel.p_lock->setChecked(locked);
        // The width goes from 2 to 4, a factor of 2 about (1,1): x of the far corner becomes 1 + 2
        // * 2 = 5. With the lock on, y scales too, 1 + 1 * 2 = 3; without it, y stays 2.
        panel.p_w->setValue(4.0);  // twice the width
        ASSERT_EQ(host.transforms.size(), 1u);
        const geom::Affine& M = host.transforms[0].first;
        const Pt corner = M.apply({3, 2});
        EXPECT_NEAR(M.apply({1, 1}).x, 1.0, 1e-9);
        EXPECT_NEAR(corner.x, 5.0, 1e-9);
        EXPECT_NEAR(corner.y, locked ? 3.0 : 2.0, 1e-9);
        // Puts the real width of 2 back into the field; if it still held 4, setting 4 in the next
        // pass would be no change and Qt would send no signal.
        panel.refresh_properties();
    }
}

}  // namespace
}  // namespace zorncad::docks::testing
