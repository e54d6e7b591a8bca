// Placing new parts, the part generator launcher and the shape wizard: where
// the parts land, what is selected, logged, recorded and stored, and that one
// undo takes a placement back.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "zorncad/launchers/launcher_fixture.h"
#include "zorncad/generators/parts/ui/generator_dialog.h"
#include "zorncad/generators/shapes/ui/shape_wizard_dialog.h"

namespace zorncad::launchers {
namespace {

using generators::parts::ui::GeneratorDialog;
using generators::shapes::ui::ShapeWizardDialog;

// The square at (500, 500) stands in for an existing drawing. It comes first in doc.entities, so
// the placed parts start at index 1, and add() empties the undo stack, so the one step counted at
// the end is the placement itself.
TEST_F(LauncherTest, PlaceNewCentresOnTheViewAsOneUndoStep) {
    add({rect_size(500, 500, 1, 1)});
    // Selecting the old square first lets the later check on cv.sel show that placing replaces the
    // selection and does not extend it.
    cv.set_selection({doc.entities[0]->id});
    // Two parts made round the origin, one of them on a layer the drawing lacks.
    const std::vector<geom::EntityPtr> made = {std::make_shared<geom::Circle>(geom::Pt{0, 0}, 1.0, "CUT"),
                                               rect_size(3, -1, 2, 2, "ETCH NEW")};
    // The parts are centred by their joint box, not one by one. The circle spans x from -1 to 1
    // and the square from 3 to 5, so the box runs from -1 to 5 and its middle (2, 0) is what lands
    // on the view centre.
    launchers.place_new(made, QStringLiteral("Clipart"));

    ASSERT_EQ(doc.entities.size(), 3u);
    const std::vector<geom::EntityPtr> placed(doc.entities.begin() + 1, doc.entities.end());
    const geom::Pt c = centre(*doc.extents(placed));
    EXPECT_NEAR(c.x, view_centre().x, 1e-9);
    EXPECT_NEAR(c.y, view_centre().y, 1e-9);
    // They keep their arrangement, are new entities, and only they are selected.
    EXPECT_NEAR(placed[1]->as<geom::Poly>()->pts[0].x - placed[0]->as<geom::Circle>()->c.x, 3.0, 1e-9);
    EXPECT_NE(placed[0]->id, made[0]->id);
    EXPECT_EQ(cv.sel, ids_of(placed));
    EXPECT_TRUE(doc.layers.contains("ETCH NEW"));
    // Move receives the centre of the placed parts as its base point, so they hang on the cursor
    // by their middle.
    ASSERT_EQ(move_bases.size(), 1u);
    EXPECT_NEAR(move_bases[0].x, c.x, 1e-9);
    EXPECT_NEAR(move_bases[0].y, c.y, 1e-9);
    EXPECT_EQ(history, QStringList{QStringLiteral("Clipart: click to place (Esc leaves it where it is).")});

    EXPECT_EQ(doc.undo_stack.size(), 1u);
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.entities.size(), 1u);
}

// These parts need no shift at all. A shortcut that skipped the copy for a zero move would put the
// caller's own entity into the drawing, which the id check catches.
TEST_F(LauncherTest, PartsAlreadyAtTheViewCentreAreStillNew) {
    const geom::Pt at = view_centre();
    const geom::EntityPtr circle = std::make_shared<geom::Circle>(at, 50.0, "CUT");  // larger than the view
    // The screen length of one drawing unit serves as the zoom level. It is compared exactly
    // afterwards, because placing must not touch the view even when the part does not fit in it.
    const double scale_before = cv.px(1.0);
    launchers.place_new({circle}, QString());
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_NE(doc.entities[0]->id, circle->id);
    EXPECT_NEAR(doc.entities[0]->as<geom::Circle>()->c.x, at.x, 1e-9);
    EXPECT_EQ(cv.px(1.0), scale_before);  // the view is not zoomed
    // An empty name is not treated specially: the line simply starts with the colon.
    EXPECT_EQ(history, QStringList{QStringLiteral(": click to place (Esc leaves it where it is).")});
}

TEST_F(LauncherTest, PartGeneratorsOpenOnTheirTabAndPlaceTheResult) {
    answer_dialog([](QDialog& d) {
        // A cast to a reference throws when another dialog was opened, so the wrong dialog fails
        // the test here instead of being read as the wrong type.
        auto& gen = dynamic_cast<GeneratorDialog&>(d);
        EXPECT_EQ(gen.tabs->currentIndex(), 1);  // "Sprocket…"
        static_cast<QSpinBox*>(gen.field(QStringLiteral("s_teeth")))->setValue(20);
        return true;  // pressed before the 250 ms rebuild ran
    });
    // The argument is the tab index as text, and the dialog answer above checks that it opened on
    // that tab.
    run("do_generators", QStringLiteral("1"));
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Part Generators\u2026")});
    EXPECT_EQ(prompter.dialog_titles, QStringList{QStringLiteral("Part Generators")});
    ASSERT_FALSE(doc.entities.empty());
    EXPECT_EQ(cv.sel, ids_of(doc.entities));
    EXPECT_EQ(move_bases.size(), 1u);
    EXPECT_EQ(history, QStringList{QStringLiteral("Generated part: click to place (Esc leaves it where it is).")});
    // Fields are stored under their own key with "gen_" in front, so s_teeth becomes gen_s_teeth.
    EXPECT_EQ(stored("gen_s_teeth").toInt(), 20);
    // What was placed is the 20-tooth sprocket typed last: its outline spans
    // its outside diameter, wider than the 15-tooth default's.
    const geom::Box b = *doc.extents();
    EXPECT_GT(b.x1 - b.x0, 3.4);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    doc.undo();
    EXPECT_TRUE(doc.entities.empty());
}

// Both cases run on one fixture without a reset in between, so anything the first leaves behind
// also fails the second. The command is recorded both times, since that does not depend on how the
// dialog ends.
TEST_F(LauncherTest, GeneratorCancelledOrEmptyChangesAndStoresNothing) {
    struct Case {
        const char* name;
        std::function<bool(QDialog&)> work;
    };
    const std::vector<Case> cases = {
        {"cancelled after an edit",
         [](QDialog& d) {
             static_cast<QSpinBox*>(dynamic_cast<GeneratorDialog&>(d).field(QStringLiteral("g_teeth")))->setValue(30);
             return false;
         }},
        {"accepted with nothing built",
         [](QDialog& d) {
             auto& gen = dynamic_cast<GeneratorDialog&>(d);
             auto* hole = static_cast<QDoubleSpinBox*>(gen.field(QStringLiteral("w_id")));
             // The hole is made as wide as the outside, which leaves no material to build. The
             // value is read from the other field, so the case still holds if the default size
             // changes.
             hole->setValue(static_cast<QDoubleSpinBox*>(gen.field(QStringLiteral("w_od")))->value());
             return true;
         }},
    };
    for (const Case& c : cases) {
        answer_dialog(c.work);
        run("do_generators", QStringLiteral("4"));
        EXPECT_TRUE(doc.entities.empty()) << c.name;
        EXPECT_TRUE(doc.undo_stack.empty()) << c.name;
        EXPECT_TRUE(history.empty()) << c.name;
        EXPECT_TRUE(move_bases.empty()) << c.name;
        // Looking for any key at all is stricter than testing one field. It works because the
        // fixture clears the settings before the test starts.
        EXPECT_TRUE(platform::Settings().allKeys().isEmpty()) << c.name;
    }
    // Repeat Last finds the "Part Generators…" entry, whichever entry was used.
    EXPECT_EQ(recorded, QStringList(2, QStringLiteral("Part Generators\u2026")));
}

TEST_F(LauncherTest, ShapeWizardAtTypedCornerInTheDrawingsUnit) {
    struct Case {
        const char* unit;
        double x, y;
        const char* line;
    };
    for (const Case& c : {Case{"in", 10, 20, "Rectangle 6.0000 x 4.0000 inserted."},
                          Case{"mm", 100, -50, "Rectangle 152.400 x 101.600 inserted."}}) {
        // Clearing the document also has to empty its undo stack, or the second round would count
        // two steps.
        doc.clear();
        doc.units = c.unit;
        history.clear();
        answer_dialog([&c](QDialog& d) {
            auto& wiz = dynamic_cast<ShapeWizardDialog&>(d);
            // This choice turns off placing with the mouse, so the shape goes straight to the
            // typed corner and no base point is handed to Move.
            wiz.place_xy->setChecked(true);
            wiz.px->setValue(c.x);
            wiz.py->setValue(c.y);
            return true;
        });
        run("do_shape_wizard");
        // ufac() turns the drawing's unit into inches: a typed x of 100 mm gives a left edge at
        // about 3.937, and -50 mm a bottom edge at about -1.969.
        const double u = cv.ufac();
        ASSERT_EQ(doc.entities.size(), 1u) << c.unit;
        const geom::Box b = *doc.extents();
        EXPECT_NEAR(b.x0, c.x * u, 1e-9) << c.unit;
        EXPECT_NEAR(b.y0, c.y * u, 1e-9) << c.unit;
        EXPECT_NEAR(b.x1 - b.x0, 6.0, 1e-9) << c.unit;
        EXPECT_EQ(cv.sel, ids_of(doc.entities));
        EXPECT_EQ(history, QStringList{QString::fromLatin1(c.line)});
        EXPECT_EQ(doc.undo_stack.size(), 1u);
    }
    EXPECT_TRUE(move_bases.empty());  // no tool: Repeat Last opens the wizard again
    EXPECT_EQ(recorded.last(), QStringLiteral("Shape Wizard\u2026"));
}

TEST_F(LauncherTest, ShapeWizardWithTheMouseHangsTheShapeOnTheCursor) {
    answer_dialog([](QDialog& d) {
        auto& wiz = dynamic_cast<ShapeWizardDialog&>(d);
        // The row number depends on the order of the wizard's list. If shapes are added before
        // this one, the row here and the stored wiz_shape value checked below must change
        // together.
        wiz.list->setCurrentRow(13);  // "Plate with corner holes"
        return true;
    });
    run("do_shape_wizard");
    ASSERT_EQ(doc.entities.size(), 5u);  // the plate and its four holes
    const geom::Pt c = centre(*doc.extents());
    EXPECT_NEAR(c.x, view_centre().x, 1e-9);
    EXPECT_NEAR(c.y, view_centre().y, 1e-9);
    EXPECT_EQ(move_bases.size(), 1u);
    EXPECT_EQ(history, QStringList{QStringLiteral(
                           "Plate with corner holes \u2014 click to place (snaps work; Esc leaves it where it is).")});
    EXPECT_EQ(stored("wiz_shape").toInt(), 13);
    doc.undo();
    EXPECT_TRUE(doc.entities.empty());
}

// The width is edited before the cancel, so a dialog that saved its fields while they were being
// typed would leave wiz_w behind and fail.
TEST_F(LauncherTest, ShapeWizardCancelledStoresNothing) {
    answer_dialog([](QDialog& d) {
        dynamic_cast<ShapeWizardDialog&>(d).W->setValue(9);
        return false;
    });
    run("do_shape_wizard");
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(stored("wiz_w").isValid());
}

}  // namespace
}  // namespace zorncad::launchers
