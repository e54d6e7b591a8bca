// The array, offset, auto bridge, smooth and image trace dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geom/entities/entity_kinds.h"
#include "support/fake_prompter.h"
#include "zorncad/canvas/canvas.h"
#include "zorncad/commands/ui/array_dialog.h"
#include "zorncad/commands/ui/auto_bridge_dialog.h"
#include "zorncad/commands/ui/offset_dialog.h"
#include "zorncad/commands/ui/smooth_dialog.h"
#include "zorncad/document/document.h"

namespace zorncad::commands::ui {
namespace {

using geom::Pt;
using test_support::Ask;

// Runs the array, offset, auto bridge and smooth dialogs on a document in which one rectangle is
// already selected. The array dialog turns its widgets into transforms, which are checked by where
// they take a known point; the others are checked through their widgets, results and stored
// values. The dialogs that take settings get an INI file inside the test's own temporary
// directory. The order of the members matters: cv needs doc, and settings needs dir, so settings
// is also destroyed before the directory is removed.
class SelectionDialogs : public testing::Test {
protected:
    SelectionDialogs() {
        settings.clear();
        // The selection's box runs from (0, 0) to (2, 1).
        auto r = std::make_shared<geom::Poly>(std::vector<Pt>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, std::nullopt, true);
        doc.add({r});
        cv.set_selection({r->id});
    }
    // Each test has files of its own: CTest runs the tests of this file side by side.
    QTemporaryDir dir{QStringLiteral(MENDREL_TEST_TMP "/selection_dialogs-XXXXXX")};
    document::Document doc;
    canvas::Canvas cv{doc};
    QSettings settings{dir.filePath(QStringLiteral("selection_dialogs.ini")), QSettings::IniFormat};
    test_support::FakePrompter prompter;
};

// Where each transform takes the point (1, 0.5).
std::vector<Pt> images(const std::vector<geom::Affine>& ms, Pt p = {1, 0.5}) {
    std::vector<Pt> out;
    for (const geom::Affine& m : ms) out.push_back(m.apply(p));
    return out;
}

// The size check comes first because the loop indexes both lists. A failed ASSERT leaves just this
// helper, so the calling test goes on.
void expect_points(const std::vector<Pt>& got, const std::vector<Pt>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

TEST_F(SelectionDialogs, ArrayDefaultsComeFromTheSelectionBox) {
    // The steps are the box plus half an inch: 2 + 0.5 across and 1 + 0.5 up. The centre's x is
    // the middle of the box.
    ArrayDialog inch(cv, cv.selected());
    EXPECT_DOUBLE_EQ(inch.dx->value(), 2.5);
    EXPECT_DOUBLE_EQ(inch.dy->value(), 1.5);
    EXPECT_DOUBLE_EQ(inch.cx->value(), 1.0);
    EXPECT_DOUBLE_EQ(inch.cy->value(), -2.0);
    doc.units = "mm";
    ArrayDialog mm(cv, cv.selected());
    // The same 2.5 inches in the display unit: 2.5 * 25.4 = 63.5.
    EXPECT_DOUBLE_EQ(mm.dx->value(), 63.5);
    EXPECT_DOUBLE_EQ(mm.dx->singleStep(), 0.25);
}

TEST_F(SelectionDialogs, ArrayGridRunsRowByRowAndGapsAddTheBox) {
    ArrayDialog d(cv, cv.selected());
    // Two rows of three give five transforms, since the original's own cell is left out. The point
    // (0, 0) makes each image equal to the shift itself.
    expect_points(images(d.transforms(), {0, 0}), {{2.5, 0}, {5, 0}, {0, 1.5}, {2.5, 1.5}, {5, 1.5}});
    d.rows->setValue(1);
    d.cols->setValue(1);
    // A single cell is the original, so there is nothing to copy.
    EXPECT_TRUE(d.transforms().empty());
    d.cols->setValue(3);
    d.gap->setChecked(true);
    d.dx->setValue(-0.25);
    // With gaps on, the box width is added in the direction of the sign: -(2 + 0.25) = -2.25, then
    // twice that. Adding 2 to -0.25 would give 1.75 and overlapping copies.
    expect_points(images(d.transforms(), {0, 0}), {{-2.25, 0}, {-4.5, 0}});
    d.dx->setValue(0);
    // A gap of zero counts as positive: the copies touch, at 2 and 4.
    expect_points(images(d.transforms(), {0, 0}), {{2, 0}, {4, 0}});
}

struct PolarCase {
    const char* name;
    int count;
    double fill;
    std::vector<double> degrees;  // of each copy about the centre
};

TEST_F(SelectionDialogs, ArrayPolarSteps) {
    // A full turn is divided by the count, 360 / 6 = 60, because a copy at 360 would land on the
    // original. A partial fill is divided by the count less one, 90 / 3 = 30, so that the last
    // copy sits at the end of the fill. A fill of 0 still gives count - 1 copies, all in place.
    const std::vector<PolarCase> cases = {
        {"full turn", 6, 360, {60, 120, 180, 240, 300}},
        {"quarter in four", 4, 90, {30, 60, 90}},
        {"two, full", 2, 360, {180}},
        {"two, quarter", 2, 90, {90}},
        {"clockwise full turn", 4, -360, {-90, -180, -270}},
        {"no fill", 3, 0, {0, 0}},
    };
    ArrayDialog d(cv, cv.selected());
    d.tabs->setCurrentIndex(1);
    // Equal to the default centre of the dialog, which this test leaves as it is; a change to that
    // default has to be repeated here.
    const Pt centre{1, -2};
    const Pt mid{1, 0.5};
    for (const PolarCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.count->setValue(c.count);
        d.total->setValue(c.fill);
        std::vector<Pt> want;
        for (const double deg : c.degrees)
            want.push_back(geom::Affine::rotate(deg * std::numbers::pi / 180, centre).apply(mid));
        expect_points(images(d.transforms(), mid), want);
    }
    // Without turning the items, a far corner moves exactly as the mid point does.
    d.rot->setChecked(false);
    d.count->setValue(4);
    d.total->setValue(360);
    const std::vector<geom::Affine> ms = d.transforms();
    // The mid point is 2.5 from the centre, so a quarter turn shifts it by 2.5 sideways and 2.5
    // down. The corner must get that same shift; rotated about the centre it would move by a
    // different amount.
    const Pt turned = geom::Affine::rotate(std::numbers::pi / 2, centre).apply(mid);
    expect_points(images({ms[0]}, {2, 1}), {{2 + turned.x - mid.x, 1 + turned.y - mid.y}});
}

TEST_F(SelectionDialogs, OffsetStartsAtAQuarterInchInTheDisplayUnit) {
    doc.units = "mm";
    OffsetDialog d(cv);
    // A quarter inch is 0.25 * 25.4 = 6.35 mm.
    EXPECT_NEAR(d.dist->value(), 6.35, 1e-9);
    EXPECT_DOUBLE_EQ(d.dist->maximum(), 10000.0);
    EXPECT_EQ(d.count->value(), 1);
    EXPECT_EQ(d.side->currentIndex(), 0);
    EXPECT_EQ(d.join->currentText(), QStringLiteral("round"));
    EXPECT_TRUE(d.keep->isChecked());
}

TEST_F(SelectionDialogs, AutoBridgeOpensOnDamagedValuesAndStoresInches) {
    // The decimal comma keeps this from being read as a number, so the default of 0.125 inch
    // appears, as 3.175 mm.
    settings.setValue(QStringLiteral("bridge_width"), QStringLiteral("0,2"));
    settings.setValue(QStringLiteral("bridge_dir"), QStringLiteral("diagonal"));
    settings.setValue(QStringLiteral("bridge_both"), QStringLiteral("yes"));
    doc.units = "mm";
    AutoBridgeDialog d(cv, settings);
    EXPECT_NEAR(d.width->value(), 3.175, 1e-9);
    EXPECT_EQ(d.dir->currentText(), QStringLiteral("vertical"));
    EXPECT_FALSE(d.both->isChecked()) << "only the exact text true is on";
    d.width->setValue(5.0);
    d.dir->setCurrentIndex(1);
    d.save();
    // The box holds millimetres but the store holds inches, so a later change of unit does not
    // alter the meaning of the stored width.
    EXPECT_NEAR(settings.value(QStringLiteral("bridge_width")).toDouble(), 5.0 / 25.4, 1e-12);
    EXPECT_EQ(settings.value(QStringLiteral("bridge_dir")).toString(), QStringLiteral("horizontal"));
    EXPECT_EQ(settings.value(QStringLiteral("bridge_both")).toString(), QStringLiteral("false"));
}

TEST_F(SelectionDialogs, SmoothOpensOnDamagedValuesShowsOnlyPolylinesAndStoresAtOnce) {
    // Qt's text conversion accepts "nan" as a double, so a check that the text parses would not be
    // enough to reject it. The expected fallback is 0.005 inch, or 0.127 mm.
    settings.setValue(QStringLiteral("sm_tol"), QStringLiteral("nan"));
    settings.setValue(QStringLiteral("sm_passes"), QStringLiteral("two"));
    doc.units = "mm";
    std::vector<Pt> pts;
    // An open arc of the unit circle: the last angle is 89 * 0.07 = 6.23, just short of a full
    // turn.
    for (int i = 0; i < 90; ++i) pts.push_back({std::cos(i * 0.07), std::sin(i * 0.07)});
    auto p = std::make_shared<geom::Poly>(pts);
    auto l = std::make_shared<geom::Line>(Pt{0, 0}, Pt{1, 0});
    // The line comes first in the list, yet the one result must carry the polyline's id.
    SmoothDialog d(cv, {l, p}, settings);
    d.settle();
    EXPECT_NEAR(d.tol->value(), 0.127, 1e-9);
    EXPECT_NEAR(d.tol->maximum(), 25.4, 1e-9) << "the inch range converted with the value";
    EXPECT_EQ(d.passes->value(), 1);
    ASSERT_EQ(d.result.size(), 1u);
    EXPECT_EQ(d.result[0].first, p->id);
    EXPECT_TRUE(d.info->text().startsWith(QStringLiteral("Nodes: 90 \u2192 ")));
    // No save() was called: the values in use have already replaced the damaged ones in the store,
    // again in inches.
    EXPECT_NEAR(settings.value(QStringLiteral("sm_tol")).toDouble(), 0.005, 1e-6);
    EXPECT_EQ(settings.value(QStringLiteral("sm_passes")).toInt(), 1);
}

}  // namespace
}  // namespace zorncad::commands::ui
