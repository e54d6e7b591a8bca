// The fabrication dialogs: the rows each shows, what it hands its generator,
// the copies of a bracket, and the lines written under the preview.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "support/fake_prompter.h"
#include "zorncad/dialogs/art_combo.h"
#include "zorncad/generators/cut_check_findings.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/generators/fabrication/bracket.h"
#include "zorncad/generators/fabrication/fire_ring.h"
#include "zorncad/generators/fabrication/square_to_round.h"
#include "zorncad/generators/fabrication/ui/bracket_dialog.h"
#include "zorncad/generators/fabrication/ui/fire_ring_dialog.h"
#include "zorncad/generators/fabrication/ui/flat_pattern_dialog.h"

namespace zorncad::generators::fabrication::ui {
namespace {

// Drives each fabrication dialog the way a user would, but without showing a window: a test fills
// fields by key, forces a rebuild, then reads the entities, the text under the preview and the
// visible form rows. The helpers are static and work on whichever dialog they are given, while the
// canvas, document and prompter belong to the fixture. Tests that need another unit or current
// layer set it before they construct the dialog. Expected shapes come from calling the generator
// directly with the settings the dialog should have passed on.
class FabricationDialogTest : public test_support::DialogTest {
protected:
    template <class W>
    static W* field(const dialogs::GenDialog& d, const char* key) {
        // The cast is unchecked, so W must be a type the widget under this key really has; a wrong
        // W is undefined behaviour, not a test failure. A mistyped key does fail, because at()
        // throws.
        return static_cast<W*>(d.w.at(QString::fromLatin1(key)));
    }
    // The value is in the drawing's display unit. A spin box clamps to its range and rounds to its
    // decimals without complaint, so a new case value must fit both or the test runs with a
    // different number.
    static void set_len(const dialogs::GenDialog& d, const char* key, double display) {
        field<QDoubleSpinBox>(d, key)->setValue(display);
    }
    static void choose(const dialogs::GenDialog& d, const char* key, const QString& text) {
        auto* box = field<QComboBox>(d, key);
        const int at = box->findText(text);
        // findText gives -1 for an unknown text, and selecting index -1 would clear the box. The
        // assertion returns from this helper only: the calling test carries on with the old
        // choice, so read this failure before those that follow it.
        ASSERT_GE(at, 0) << key << ": " << text.toStdString();
        box->setCurrentIndex(at);
    }
    // Visibility is asked of the form's rows because a widget in a window that was never shown
    // reports itself invisible. Rows are named by their widget's key, so a form row with no entry
    // in d.w would not appear here.
    static std::set<QString> shown_rows(const dialogs::GenDialog& d) {
        std::set<QString> keys;
        for (const auto& [key, widget] : d.w)
            if (d.form->isRowVisible(widget)) keys.insert(key);
        return keys;
    }
    static std::set<QString> keys(std::initializer_list<const char*> names) {
        std::set<QString> out;
        for (const char* name : names) out.insert(QString::fromLatin1(name));
        return out;
    }
    // Pressing OK rebuilds at once: nothing to place, and the settings refused with `message`.
    static void expect_refused(dialogs::GenDialog& d, const char* message) {
        d.accept();
        EXPECT_TRUE(d.result.empty()) << message;
        // Compares the whole label, prefix included, so a change of wording in the generator's
        // message shows up here as well.
        EXPECT_EQ(d.info->text(), QStringLiteral("Check the settings: ") + QString::fromUtf8(message));
    }
    // The dialog rebuilt now; its result must not be empty.
    static void rebuilt(dialogs::GenDialog& d) {
        d.refresh();
        ASSERT_FALSE(d.result.empty()) << d.info->text().toStdString();
    }
    // The same shapes in the same order: kind, layer and box of each entity.
    static void expect_same_shapes(const std::vector<geom::EntityPtr>& got, const std::vector<geom::EntityPtr>& want,
                                   const std::string& what) {
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->type(), want[i]->type()) << what << " #" << i;
            EXPECT_EQ(got[i]->layer, want[i]->layer) << what << " #" << i;
            // Position and extent are compared to 1e-9. Ids are left out, since the two lists come
            // from separate runs of the generator.
            const geom::Box a = got[i]->bbox();
            const geom::Box b = want[i]->bbox();
            EXPECT_NEAR(a.x0, b.x0, 1e-9) << what << " #" << i;
            EXPECT_NEAR(a.y0, b.y0, 1e-9) << what << " #" << i;
            EXPECT_NEAR(a.x1, b.x1, 1e-9) << what << " #" << i;
            EXPECT_NEAR(a.y1, b.y1, 1e-9) << what << " #" << i;
        }
    }

    // Dialogs receive a pointer to this prompter. As a fixture member it outlives the dialogs,
    // which are locals of the test bodies.
    test_support::FakePrompter asks;
};

// ---- Fire pit ring ----

TEST_F(FabricationDialogTest, FireRingReportsTheRolledStripAndHidesUnusedAirHoleRows) {
    FireRingDialog d(cv, nullptr, &asks);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Fire Pit Ring"));
    // Sixteen is also the number of keys listed in `all` below, so a row added to the form must be
    // added to that list too.
    EXPECT_EQ(d.form->rowCount(), 16);
    rebuilt(d);
    // Measured inside, the 36 in ring gains one thickness: 36 + 0.1875 = 36.1875. Times pi that is
    // 113.6864, and half of it is 56.8432 for each of the two pieces.
    EXPECT_EQ(d.info_text, QStringLiteral("Rolled on the centerline (36.1875 in): flat length 113.6864 in in 2 "
                                          "piece(s) of 56.8432 in, 8 pictures. Roll each piece to the ring, bolt the "
                                          "splice plate(s) behind each seam."));

    field<QCheckBox>(d, "air")->setChecked(false);
    std::set<QString> all = keys({"D", "mode", "H", "t", "art1", "art2", "art3", "repeats", "art_size", "band", "air",
                                  "hole_d", "hole_pitch", "max_len", "splice", "bolt"});
    std::set<QString> without_holes = all;
    without_holes.erase(QStringLiteral("hole_d"));
    without_holes.erase(QStringLiteral("hole_pitch"));
    // No rebuild is requested between the click and this check, so the rows have to follow the
    // checkbox at once. The air row itself stays, or the holes could not be switched on again.
    EXPECT_EQ(shown_rows(d), without_holes);
    field<QCheckBox>(d, "air")->setChecked(true);
    EXPECT_EQ(shown_rows(d), all);

    // How the diameter was measured moves the centreline by the whole thickness.
    struct Case {
        const char* mode;
        const char* centreline;
    };
    // With a thickness of 0.1875, Outside gives 36 - 0.1875 = 35.8125 and the mean diameter stays
    // 36. Inside, the opening mode, was covered by the full text above.
    for (const Case& c : {Case{"Outside", "(35.8125 in)"}, Case{"Centerline (mean)", "(36.0000 in)"}}) {
        choose(d, "mode", QString::fromLatin1(c.mode));
        rebuilt(d);
        EXPECT_TRUE(d.info_text.startsWith(QStringLiteral("Rolled on the centerline ") + QString::fromLatin1(c.centreline)))
            << d.info_text.toStdString();
    }
    // The pictures are the generator's count: a whole number per piece.
    choose(d, "mode", QStringLiteral("Inside"));
    // With two pieces, 5 asked is 2.5 a piece and gives 2 on each, 4 in all; 7 asked is 3.5 a
    // piece and gives 4 on each, 8 in all. So a half goes to the even count, not simply upwards.
    // The leading comma keeps a count such as 14 from matching.
    for (const auto& [asked, placed] : std::vector<std::pair<int, const char*>>{{5, ", 4 pictures."}, {7, ", 8 pictures."}}) {
        field<QSpinBox>(d, "repeats")->setValue(asked);
        rebuilt(d);
        EXPECT_TRUE(d.info_text.contains(QString::fromLatin1(placed))) << asked << ": " << d.info_text.toStdString();
    }
}

TEST_F(FabricationDialogTest, FireRingInAMillimetreDrawing) {
    use_unit("mm");
    FireRingDialog d(cv, nullptr, &asks);
    // The opening diameter of 36 in is converted for display: 36 x 25.4 = 914.4.
    EXPECT_NEAR(field<QDoubleSpinBox>(d, "D")->value(), 914.4, 1e-9) << "shown in millimetres";
    rebuilt(d);
    // The same ring as in inches, 113.6864 x 25.4 = 2887.634, now printed with three decimals
    // instead of four.
    EXPECT_TRUE(d.info_text.contains(QStringLiteral(": flat length 2887.634 mm in 2 piece(s) of 1443.817 mm, 8 pictures.")))
        << d.info_text.toStdString();
}

TEST_F(FabricationDialogTest, FireRingScenesAreTheChosenArtsInOrderOrTheFlame) {
    doc.current_layer = "RING";
    struct Case {
        const char* what;
        const char* art1;
        const char* art2;
        const char* art3;
        std::vector<std::string> scene;
    };
    // Empty choices are dropped without leaving a gap and the rest keep their order, so the first
    // and third give a scene of two. Flame stands in only when all three are empty.
    const std::vector<Case> cases = {
        {"no art", "(none)", "(none)", "(none)", {"Flame"}},
        {"the second alone", "(none)", "Star", "(none)", {"Star"}},
        {"the first and third", "Star", "(none)", "Flame", {"Star", "Flame"}},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps the art chosen in one case out of the next.
        FireRingDialog d(cv, nullptr, &asks);
        field<QCheckBox>(d, "air")->setChecked(false);
        set_len(d, "hole_pitch", 1);  // hidden, and passed on all the same
        field<dialogs::ArtCombo>(d, "art1")->setCurrentText(QString::fromLatin1(c.art1));
        field<dialogs::ArtCombo>(d, "art2")->setCurrentText(QString::fromLatin1(c.art2));
        field<dialogs::ArtCombo>(d, "art3")->setCurrentText(QString::fromLatin1(c.art3));
        rebuilt(d);
        // Fields not named here keep the defaults of FireRingSpec, so the comparison also ties the
        // dialog's opening values to those defaults wherever they affect a shape's kind, layer or
        // box.
        FireRingSpec want{.arts = c.scene, .air_holes = false, .hole_pitch = 1, .bolt_d = 0.406, .layer = "RING"};
        expect_same_shapes(d.result, make_fire_ring(want).entities, c.what);
    }
}

TEST_F(FabricationDialogTest, SettingsThatLeaveNothingAreRefusedUnderThePreview) {
    FireRingDialog ring(cv, nullptr, &asks);
    // Two bands of 6 use up the full height of 12, so exactly zero is left: the limit itself is
    // refused, not just a negative height.
    set_len(ring, "band", 6);
    expect_refused(ring, "Bands of 6 top and bottom leave no height for pictures in a ring 12 high.");

    // Rolled patterns measured outside metal as thick as their diameter, or thicker.
    FlatPatternDialog pattern(cv, nullptr, &asks);
    choose(pattern, "mode", QStringLiteral("Outside"));
    struct Case {
        const char* kind;
        double D1, t;
        const char* message;
    };
    // Outside takes one thickness off the diameter: 0.5 - 2 = -1.5 for the cone and 1 - 1 = 0 for
    // the cylinder, so both a negative and a zero diameter are covered. The dialog is reused, and
    // the mode chosen above stays in force for both.
    for (const Case& c :
         {Case{"Cone / reducer", 0.5, 2,
               "The big end's working diameter must be above 0, not -1.5 (0.5 measured Outside, metal 2)."},
          Case{"Cylinder", 1, 1, "The working diameter must be above 0, not 0 (1 measured Outside, metal 1)."}}) {
        choose(pattern, "kind", QString::fromLatin1(c.kind));
        set_len(pattern, "D1", c.D1);
        set_len(pattern, "t", c.t);
        expect_refused(pattern, c.message);
    }
}

// ---- Brackets and base plates ----

TEST_F(FabricationDialogTest, BracketRowsFollowThePartKind) {
    BracketDialog d(cv, nullptr, &asks);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Brackets & Base Plates"));
    EXPECT_EQ(field<QComboBox>(d, "bolt")->currentText(), QStringLiteral("1/2\""));
    EXPECT_EQ(field<QComboBox>(d, "fit")->currentText(), QStringLiteral("Standard (+1/16\")"));
    EXPECT_EQ(d.w.at(QStringLiteral("holes"))->toolTip(),
              QStringLiteral("Base plate: 2, 4, 6 or 8.  Gusset: 1 = lightening hole, 0 = none."));
    // The rows common to the kinds other than Gusset. A gusset has no bolt, fit or edge row, so
    // its set is written out in full below.
    const std::set<QString> base = keys({"kind", "W", "H", "t", "bolt", "fit", "edge", "qty"});
    // Starts from a copy of base on each call, so the rows added for one kind do not leak into the
    // next.
    const auto plus = [&](std::initializer_list<const char*> more) {
        std::set<QString> rows = base;
        rows.merge(keys(more));
        return rows;
    };
    const std::vector<std::pair<const char*, std::set<QString>>> cases = {
        {"Base plate", plus({"holes", "radius", "column"})},
        {"Gusset", keys({"kind", "W", "H", "t", "holes", "clip", "qty"})},
        {"Flat plate - hole pattern", plus({"rows", "cols", "radius"})},
        {"Strap / flat bar", plus({"holes", "radius"})},
        {"Weld tab (round end)", base},
        {"Slotted strap (adjustable)", plus({"holes", "radius", "slot"})},
    };
    // One dialog walks through the kinds in turn, so rows hidden for one kind must also come back:
    // bolt, fit and edge vanish for the gusset and are expected again for the flat plate.
    for (const auto& [kind, rows] : cases) {
        choose(d, "kind", QString::fromLatin1(kind));
        EXPECT_EQ(shown_rows(d), rows) << kind;
    }
}

TEST_F(FabricationDialogTest, BracketTextReportsHolesEdgeDistanceAndWarnings) {
    BracketDialog d(cv, nullptr, &asks);
    rebuilt(d);
    // The standard fit adds 1/16 to the bolt: 0.5 + 0.0625 = 0.5625.
    EXPECT_EQ(d.info_text, QStringLiteral("Holes 0.5625 in finished (cut inside), edge distance 0.7500 in (minimum for "
                                          "1/2\": 0.7500 in)."));
    // A gusset hides the bolt rows and still reports what they hold.
    choose(d, "kind", QStringLiteral("Gusset"));
    // Nothing here sets the edge distance, yet the text below expects 1.0000 in place of 0.7500:
    // picking a bolt brings its own edge distance along, even while the row is hidden.
    choose(d, "bolt", QStringLiteral("3/4\""));
    rebuilt(d);
    EXPECT_EQ(d.info_text, QStringLiteral("Holes 0.8125 in finished (cut inside), edge distance 1.0000 in (minimum for "
                                          "3/4\": 1.0000 in)."));

    choose(d, "kind", QStringLiteral("Weld tab (round end)"));
    choose(d, "bolt", QStringLiteral("1/2\""));
    set_len(d, "W", 1);
    // Set after the bolt, because choosing a bolt changes the edge distance and would overwrite
    // this value.
    set_len(d, "edge", 0.5);
    set_len(d, "t", 0.75);
    rebuilt(d);
    // All three warnings are triggered at once: edge 0.5 is under 0.75, hole 0.5625 is smaller
    // than the 0.75 plate, and a tab 1 wide leaves about 0.22 on either side of the hole. The
    // warnings print three decimals, and 0.5625 is an exact tie that comes out as 0.562.
    EXPECT_EQ(d.info_text,
              QStringLiteral("Holes 0.5625 in finished (cut inside), edge distance 0.5000 in (minimum for 1/2\": "
                             "0.7500 in).  \u26a0 edge distance 0.500\" is under the 0.750\" minimum for a 1/2\" "
                             "bolt;  hole 0.562\" is smaller than the 0.750\" plate - plasma holes come out tapered; "
                             "drill it or go bigger;  not much metal around the hole - make the tab wider"));
}

TEST_F(FabricationDialogTest, BracketCopiesFillRowsToTheRightThenDownwards) {
    doc.current_layer = "PLATES";
    BracketDialog d(cv, nullptr, &asks);
    rebuilt(d);
    const std::vector<geom::EntityPtr> one = make_bracket({.kind = "Base plate", .thickness = 0.375, .layer = "PLATES"})
                                                 .entities;
    expect_same_shapes(d.result, one, "quantity 1");
    struct Case {
        int qty;
        std::vector<std::pair<double, double>> cells;  // (column, row) of each copy
    };
    // The column count in these cases is the square root of the quantity rounded up: 2 for 4
    // copies, 3 for 5, 4 for 10. The last row may be short, as with 10, which fills 4, 4 and 2.
    const std::vector<Case> cases = {
        {2, {{0, 0}, {1, 0}}},
        {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {5, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {10, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}}},
    };
    for (const Case& c : cases) {
        field<QSpinBox>(d, "qty")->setValue(c.qty);
        rebuilt(d);
        // Must hold before the loop, which slices the result into runs of one.size() entities, one
        // run per copy.
        ASSERT_EQ(d.result.size(), one.size() * c.cells.size()) << c.qty;
        std::set<std::string> ids;
        for (std::size_t k = 0; k < c.cells.size(); ++k) {
            const std::vector<geom::EntityPtr> copy(d.result.begin() + std::ptrdiff_t(k * one.size()),
                                                    d.result.begin() + std::ptrdiff_t((k + 1) * one.size()));
            // An 8 inch square part: cells 8.5 apart.
            const geom::Box box = box_of(copy);
            // The pitch is the 8 inch part plus a gap of 0.5. With 5 copies, copy 3 is in column 0
            // of row 1, so its box starts at x 0 and y -8.5; further rows go down, hence the minus
            // sign.
            EXPECT_NEAR(box.x0, 8.5 * c.cells[k].first, 1e-9) << c.qty << " copy " << k;
            EXPECT_NEAR(box.y0, -8.5 * c.cells[k].second, 1e-9) << c.qty << " copy " << k;
            for (const geom::EntityPtr& e : copy) ids.insert(e->id);
        }
        EXPECT_EQ(ids.size(), d.result.size()) << "every copy has ids of its own";
    }
}

// ---- Flat patterns ----

TEST_F(FabricationDialogTest, FlatPatternRowsAndTextOfEachPattern) {
    FlatPatternDialog d(cv, nullptr, &asks);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Flat Patterns (cones, pipe, transitions)"));
    // Seventeen is the size of the union of the row sets below; patterns share rows such as t, h
    // and L.
    EXPECT_EQ(d.form->rowCount(), 17);
    // Gives the size quoted in the square-to-round text. The match therefore also depends on the
    // dialog opening with these same dimensions.
    const auto transition = square_to_round(12, 12, 8, 10, 6).info;
    struct Case {
        const char* kind;
        std::set<QString> rows;
        QString text;
    };
    // The cone's figures follow from its centerline diameters 24.125 and 12.125 and height 10. The
    // radii differ by 6, so the slant is sqrt(100 + 36) = 11.6619; the outer radius is 11.6619 x
    // 12.0625 / 6 = 23.4453 and the sweep 360 x 12.0625 / 23.4453 = 185.22 degrees.
    const std::vector<Case> cases = {
        {"Cone / reducer", keys({"kind", "D1", "D2", "h", "t", "mode", "pieces"}),
         QStringLiteral("Outer radius 23.4453 in, inner radius 11.7834 in, sweep 185.22\u00b0, slant height 11.6619 "
                        "in. Sized on the metal centerline (d 24.1250 in / 12.1250 in).")},
        {"Cylinder", keys({"kind", "D1", "h", "t", "mode", "pieces"}),
         QStringLiteral("Flat length 75.7909 in (centerline diameter 24.1250 in).")},
        {"Pipe miter cut (wrap template)", keys({"kind", "OD", "angle", "L"}),
         QStringLiteral("Wrap template 14.1372 in around (fits the pipe OD). Short side 3.7500 in, long side 8.2500 "
                        "in. Cut it from thin sheet or print it 1:1 (Ctrl+P \u2192 full size).")},
        {"Pipe saddle / cope (wrap template)", keys({"kind", "bOD", "hOD", "bang", "L"}),
         QStringLiteral("Cope template wraps 7.4613 in around the branch pipe; saddle depth 0.3389 in. Line up the "
                        "deepest points with the sides of the header.")},
        {"Square to round", keys({"kind", "A", "B", "d", "h", "n"}),
         QStringLiteral("Square-to-round, seam in the middle of side A. Pattern ") + d.fmt(transition.w) +
             QStringLiteral(" x ") + d.fmt(transition.h) +
             QStringLiteral(". Bend lines are on the MARK layer (light bends along each fan line). Sizes are metal "
                            "centerline.")},
    };
    for (const Case& c : cases) {
        choose(d, "kind", QString::fromLatin1(c.kind));
        EXPECT_EQ(shown_rows(d), c.rows) << c.kind;
        rebuilt(d);
        EXPECT_EQ(d.info_text, c.text) << c.kind;
    }
}

TEST_F(FabricationDialogTest, ConeEdgeCasesInTheText) {
    FlatPatternDialog d(cv, nullptr, &asks);
    const std::set<QString> cone_rows = keys({"kind", "D1", "D2", "h", "t", "mode", "pieces"});
    struct Case {
        const char* what;
        double D2, h, t;
        const char* mode;
        QString text;
    };
    // Equal ends have no apex, since the outer radius would divide by a radius difference of 0, so
    // the text turns to a cylinder. A zero end stays 0.0000 and does not gain the metal thickness
    // that takes the big end to 24.125. In the last case radius 12 and height 20.7846 give a slant
    // of 24, hence a sweep of 360 x 12 / 24 = 180.
    const std::vector<Case> cases = {
        {"equal ends roll a cylinder", 24, 10, 0.125, "Inside",
         QStringLiteral("Same diameters = a cylinder: 75.7909 in long.")},
        {"a point", 0, 10, 0.125, "Inside",
         QStringLiteral("Outer radius 15.6686 in, inner radius 0.0000 in, sweep 277.15\u00b0, slant height 15.6686 in. "
                        "Sized on the metal centerline (d 24.1250 in / 0.0000 in).")},
        {"a half turn prints its decimals", 0, 20.7846, 0, "Centerline (mean)",
         QStringLiteral("Outer radius 24.0000 in, inner radius 0.0000 in, sweep 180.00\u00b0, slant height 24.0000 in. "
                        "Sized on the metal centerline (d 24.0000 in / 0.0000 in).")},
    };
    // The dialog is shared, so each case sets every field that differs between cases; otherwise
    // the zero thickness or the mode of one case could carry over to another.
    for (const Case& c : cases) {
        set_len(d, "D2", c.D2);
        set_len(d, "h", c.h);
        set_len(d, "t", c.t);
        choose(d, "mode", QString::fromLatin1(c.mode));
        rebuilt(d);
        EXPECT_EQ(d.info_text, c.text) << c.what;
        // Equal ends change the text only: the form still shows the cone's rows, D2 included, so
        // the user can change it back.
        EXPECT_EQ(shown_rows(d), cone_rows) << c.what;
    }
}

TEST_F(FabricationDialogTest, FlatPatternLengthsInAMillimetreDrawing) {
    use_unit("mm");
    doc.current_layer = "SHEET";
    FlatPatternDialog d(cv, nullptr, &asks);
    choose(d, "kind", QStringLiteral("Cylinder"));
    rebuilt(d);
    // Only the text is converted: 75.7909 x 25.4 = 1925.089 and 24.125 x 25.4 = 612.775.
    EXPECT_EQ(d.info_text, QStringLiteral("Flat length 1925.089 mm (centerline diameter 612.775 mm)."));
    // The generator still works in inches: the strip is pi times 24.125 inches long.
    const geom::Box box = box_of(d.result);
    EXPECT_NEAR(box.x1 - box.x0, M_PI * 24.125, 1e-9);
    EXPECT_NEAR(box.y1 - box.y0, 10.0, 1e-9);
    for (const geom::EntityPtr& e : d.result) EXPECT_EQ(e->layer, "SHEET");
}

// Opened as a new shop user opens them, the fabrication generators make
// parts the program's own Cut Check passes.
TEST_F(FabricationDialogTest, EveryDefaultPartPassesTheCutCheck) {
    FireRingDialog ring(cv, nullptr, &asks);
    BracketDialog bracket(cv, nullptr, &asks);
    FlatPatternDialog pattern(cv, nullptr, &asks);
    // The list type is spelled out because the three pointers have different types, from which no
    // common element type could be deduced.
    for (dialogs::GenDialog* d : std::initializer_list<dialogs::GenDialog*>{&ring, &bracket, &pattern}) {
        d->refresh();
        // Here the assertion sits in the test body, so an empty result ends the whole test and the
        // dialogs after it are not checked.
        ASSERT_FALSE(d->result.empty()) << d->windowTitle().toStdString();
        const std::vector<std::string> scanned = test_support::cut_check_findings(d->result);
        EXPECT_TRUE(scanned.empty()) << test_support::findings_text(d->windowTitle().toStdString(), scanned);
        // The engine's check for the export's first plate (10 GA) passes them too.
        const std::vector<std::string> found = test_support::engine_findings(d->result);
        // Expectations rather than assertions, so one run reports the findings of both checks for
        // each dialog it reaches.
        EXPECT_TRUE(found.empty()) << test_support::findings_text(d->windowTitle().toStdString(), found);
    }
}

}  // namespace
}  // namespace zorncad::generators::fabrication::ui
