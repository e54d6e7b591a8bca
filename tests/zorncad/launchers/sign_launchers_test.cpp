// The sign-maker launchers and the two-layer backer: what they place, log and
// store when a dialog is accepted, and that a cancel changes nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "zorncad/generators/signs/ui/address_sign_dialog.h"
#include "zorncad/generators/signs/ui/backer_dialog.h"
#include "zorncad/generators/signs/ui/sign_wizard_dialog.h"
#include "zorncad/launchers/launcher_fixture.h"

namespace zorncad::launchers {
namespace {

using generators::signs::ui::AddressSignDialog;
using generators::signs::ui::BackerDialog;
using generators::signs::ui::SignWizardDialog;
using SignLauncherTest = LauncherTest;

// The width is typed and accepted with no pause between, so the wizard has to work from the
// current fields and not from its last preview. The 30-inch box and the stored sw_w both depend on
// that.
TEST_F(SignLauncherTest, SignWizardPlacesTheLastEditAndRemembersIt) {
    answer_dialog([](QDialog& d) {
        auto& wizard = dynamic_cast<SignWizardDialog&>(d);
        wizard.W->setValue(30.0);  // typed just before "Make sign"
        // Calls the dialog's own accept(), so whatever it does on accepting runs before the
        // launcher reads the result.
        wizard.accept();
        return true;
    });
    run("do_sign_wizard");
    EXPECT_EQ(recorded, QStringList{QStringLiteral("Sign Wizard\u2026")});
    ASSERT_FALSE(doc.entities.empty());
    const geom::Box b = *doc.extents(doc.entities);
    EXPECT_NEAR(b.x1 - b.x0, 30.0, 1e-6);
    EXPECT_EQ(history.back(), QStringLiteral("Sign: click to place (Esc leaves it where it is)."));
    EXPECT_EQ(move_bases.size(), 1u);
    EXPECT_DOUBLE_EQ(stored("sw_w").toDouble(), 30.0);
}

// Two ways to end with nothing share one drawing: a cancel after an edit, and an accept with no
// number to build a sign from. The keys must be missing for both.
TEST_F(SignLauncherTest, CancelledOrEmptyStoresAndPlacesNothing) {
    answer_dialog([](QDialog& d) {
        dynamic_cast<SignWizardDialog&>(d).W->setValue(30.0);
        return false;
    });
    run("do_sign_wizard");
    answer_dialog([](QDialog& d) {
        auto& address = dynamic_cast<AddressSignDialog&>(d);
        address.number->clear();
        address.accept();
        return true;
    });
    run("do_address");
    EXPECT_TRUE(doc.entities.empty());
    EXPECT_TRUE(history.isEmpty());
    EXPECT_FALSE(stored("sw_w").isValid());
    EXPECT_FALSE(stored("ad_num").isValid());
}

TEST_F(SignLauncherTest, AddressAndClipartNameWhatTheyPlace) {
    answer_dialog([](QDialog& d) {
        auto& address = dynamic_cast<AddressSignDialog&>(d);
        address.kind->setCurrentText(QStringLiteral("Mailbox topper"));
        address.accept();
        return true;
    });
    run("do_address");
    // accept() returns nothing, so the comma expression supplies the true that the answer has to
    // return.
    answer_dialog([](QDialog& d) { return d.accept(), true; });
    run("do_clipart");
    // Stops the test here if a line is missing, since the next checks index into history.
    ASSERT_EQ(history.size(), 2);
    // The address sign is logged under the kind chosen in its dialog, and the clipart under the
    // picture's name, here the one the dialog opens with.
    EXPECT_EQ(history[0], QStringLiteral("Mailbox topper: click to place (Esc leaves it where it is)."));
    EXPECT_EQ(history[1], QStringLiteral("Star: click to place (Esc leaves it where it is)."));
    EXPECT_EQ(stored("ad_kind").toString(), QStringLiteral("Mailbox topper"));
    EXPECT_EQ(recorded.back(), QStringLiteral("Clipart\u2026"));
}

// No dialog is queued, so both runs must stop at the warning. The first, with nothing selected,
// logs two lines; the second, with an open line selected, logs just the hint, which makes three.
TEST_F(SignLauncherTest, BackerNeedsAClosedTopLayer) {
    add({std::make_shared<geom::Line>(geom::Pt{0, 0}, geom::Pt{5, 0})});
    run("do_backer");
    cv.set_selection({doc.entities.front()->id});
    run("do_backer");
    EXPECT_EQ(history, (QStringList{QStringLiteral("Select an object first."),
                                    QStringLiteral("Select the TOP layer of the sign (plate, letters, art) first."),
                                    QStringLiteral("Select the TOP layer of the sign (plate, letters, art) first.")}));
}

TEST_F(SignLauncherTest, BackerGoesOnItsOwnLayerWithMatchingHoles) {
    struct Case {
        const char* typed;
        const char* layer;
        bool new_layer;
    };
    // A layer name of blanks falls back to BACKER, which has to be created; CUT is already there
    // and is used as it is.
    for (const Case& c : {Case{"  ", "BACKER", true}, Case{"CUT", "CUT", false}}) {
        doc.clear();
        history.clear();
        add({rect_size(0, 0, 12, 5)});
        doc.undo_stack.clear();
        cv.set_selection({doc.entities.front()->id});
        answer_dialog([&c](QDialog& d) {
            dynamic_cast<BackerDialog&>(d).layer->setText(QString::fromLatin1(c.typed));  // no rebuild after
            d.accept();
            return true;
        });
        run("do_backer");
        const document::Layer* layer = doc.layers.find(c.layer);
        ASSERT_NE(layer, nullptr) << c.layer;
        // The colour is checked just for the layer the launcher creates.
        if (c.new_layer) {
            EXPECT_EQ(layer->color, "#c46bff");
        }
        std::size_t plate = 0, top_holes = 0;
        for (const geom::EntityPtr& e : doc.entities) {
            // The sign covers x from 0 to 12, so whatever lies wholly beyond 12 belongs to the
            // backer. The layer name alone would not do, because in the second case the backer
            // shares CUT with other entities.
            if (e->layer == c.layer && e->bbox().x0 > 12.0) ++plate;
            // Circles wholly left of 12 are the rivet holes added to the sign itself; their number
            // must match the one in the log line.
            if (e->type() == geom::EntityType::Circle && e->bbox().x1 < 12.0) ++top_holes;
        }
        // After the command the selection is the backer with its own holes, without the sign.
        EXPECT_EQ(cv.selected().size(), plate) << c.layer;
        EXPECT_GT(top_holes, 0u);
        EXPECT_EQ(history.back(), QStringLiteral("Backer plate made on layer %1 with %2 matching rivet holes.")
                                      .arg(QString::fromLatin1(c.layer))
                                      .arg(top_holes));
        // Creating the layer is an undo step of its own, so BACKER takes two steps and the
        // existing CUT takes one.
        EXPECT_EQ(doc.undo_stack.size(), c.new_layer ? 2u : 1u) << c.layer;
    }
}

}  // namespace
}  // namespace zorncad::launchers
