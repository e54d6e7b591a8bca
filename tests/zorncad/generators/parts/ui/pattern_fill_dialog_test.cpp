// The pattern fill dialog: its values in the drawing's unit, the count and web
// line, the hole limit shown, and that "Add holes" adds what was last typed.
#include "zorncad/generators/parts/ui/pattern_fill_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "geom/core/points.h"
#include "geom/entities/entity_circle.h"
#include "zorncad/dialogs/preview.h"
#include "zorncad/generators/dialog_fixture.h"
#include "zorncad/generators/parts/pattern_fill.h"

namespace zorncad::generators::parts::ui {
namespace {

using PatternFillDialogTest = test_support::DialogTest;
using test_support::rect_size;

TEST_F(PatternFillDialogTest, CountAndWebInTheDrawingsUnit) {
    struct Case {
        const char* unit;
        double size, pitch, margin;
        const char* web;
    };
    for (const Case& c :
         {Case{"in", 0.25, 0.5, 0.375, "web \u2248 0.250 in"}, Case{"mm", 6.35, 12.7, 9.525, "web \u2248 6.350 mm"}}) {
        use_unit(c.unit);
        PatternFillDialog d(cv, {rect_size(0, 0, 4, 3)});
        d.settle();
        EXPECT_NEAR(d.size->value(), c.size, 1e-9) << c.unit;
        EXPECT_NEAR(d.px->value(), c.pitch, 1e-9) << c.unit;
        EXPECT_NEAR(d.margin->value(), c.margin, 1e-9) << c.unit;
        ASSERT_FALSE(d.holes.empty());
        EXPECT_EQ(d.info->text(),
                  QString::number(d.holes.size()) + QStringLiteral(" holes   ") + QString::fromUtf8(c.web));
        // The preview shows the shape and its holes.
        EXPECT_EQ(d.prev->ents.size(), d.holes.size() + 1);
        for (const geom::EntityPtr& h : d.holes) EXPECT_EQ(h->layer, doc.current_layer);
    }
}

// The part is selected alone, its edge holes were added after: the preview
// shows them and no new hole comes nearer to them than the margin. A shape on
// a layer that is never cut is no hole.
TEST_F(PatternFillDialogTest, HolesAlreadyInThePartAreShownAndKeptClearOf) {
    const geom::EntityPtr part = rect_size(0, 0, 4, 3);
    std::vector<geom::EntityPtr> edge;
    for (double x = 0.4; x < 4; x += 0.45) edge.push_back(std::make_shared<geom::Circle>(geom::Pt{x, 0.45}, 0.1));
    doc.add({part}, false);
    doc.add(edge, false);
    doc.add({std::make_shared<geom::Circle>(geom::Pt{2, 2}, 0.3, "REFERENCE")}, false);
    PatternFillDialog d(cv, {part});
    d.settle();
    EXPECT_EQ(d.existing, edge);
    EXPECT_EQ(d.prev->ents.size(), 1 + edge.size() + d.holes.size());
    EXPECT_TRUE(d.info->text().contains(QStringLiteral("Kept clear of the %1 hole(s)").arg(edge.size())))
        << d.info->text().toStdString();
    ASSERT_FALSE(d.holes.empty());
    for (const geom::EntityPtr& h : d.holes) {
        const auto* c = h->as<geom::Circle>();
        for (const geom::EntityPtr& e : edge) {
            const auto* old_hole = e->as<geom::Circle>();
            EXPECT_GE(geom::dist(c->c, old_hole->c) - c->r - old_hole->r, d.margin->value() - 1e-3);
        }
    }
}

TEST_F(PatternFillDialogTest, FillStoppedAtTheLimitSaysSo) {
    PatternFillDialog d(cv, {rect_size(0, 0, 100, 100)});
    d.settle();
    EXPECT_TRUE(d.info->text().contains(QStringLiteral("Stopped at the 20000-hole limit")))
        << d.info->text().toStdString();
    EXPECT_TRUE(d.prev->info.endsWith(QStringLiteral("(stopped at the limit)")));
    EXPECT_GE(d.holes.size(), PATTERN_HOLE_LIMIT);
    // A coarser grid fills the plate and the note goes.
    d.px->setValue(1.0);
    d.py->setValue(1.0);
    d.refresh();
    d.settle();
    EXPECT_FALSE(d.info->text().contains(QStringLiteral("limit")));
    EXPECT_LT(d.holes.size(), PATTERN_HOLE_LIMIT);
}

TEST_F(PatternFillDialogTest, AcceptRunsThePendingFill) {
    PatternFillDialog d(cv, {rect_size(0, 0, 4, 3)});
    d.settle();
    const std::size_t before = d.holes.size();
    d.px->setValue(1.0);
    ASSERT_TRUE(d.timer->isActive());
    EXPECT_EQ(d.holes.size(), before);
    d.accept();
    EXPECT_LT(d.holes.size(), before);
    EXPECT_FALSE(d.timer->isActive());
}

// The fill is worked out beside the GUI thread: the dialog opens before it is
// done, OK waits for the newest values, and what is added is their fill.
TEST_F(PatternFillDialogTest, TheFillRunsOnAWorkerAndOkWaitsForTheNewestValues) {
    PatternFillDialog d(cv, {rect_size(0, 0, 40, 30)});
    QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(d.busy());
    EXPECT_FALSE(ok->isEnabled());
    d.settle();
    EXPECT_TRUE(ok->isEnabled());
    const std::size_t fine = d.holes.size();
    d.px->setValue(1.0);
    d.py->setValue(1.0);
    EXPECT_FALSE(ok->isEnabled()) << "the preview is behind the fields";
    EXPECT_EQ(d.holes.size(), fine);
    d.accept();
    EXPECT_LT(d.holes.size(), fine);
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(PatternFillDialogTest, NothingFitsGivesNoHoles) {
    PatternFillDialog d(cv, {rect_size(0, 0, 0.5, 0.5)});
    d.settle();
    EXPECT_TRUE(d.holes.empty());
    EXPECT_TRUE(d.info->text().startsWith(QStringLiteral("0 holes")));
}

TEST_F(PatternFillDialogTest, ValuesStoredInInchesAndReadBackOrDefaulted) {
    use_unit("mm");
    {
        PatternFillDialog d(cv, {rect_size(0, 0, 4, 3)});
        d.settle();
        d.size->setValue(10.0);
        d.kind->setCurrentText(QStringLiteral("Hexagon"));
        d.stagger->setChecked(false);
        d.save();
    }
    EXPECT_NEAR(stored(QStringLiteral("pf_size")).toDouble(), 10 / 25.4, 1e-12);
    EXPECT_EQ(stored(QStringLiteral("pf_kind")).toString(), QStringLiteral("Hexagon"));
    EXPECT_EQ(stored(QStringLiteral("pf_stag")).toString(), QStringLiteral("false"));
    store(QStringLiteral("pf_px"), QStringLiteral("wide"));
    store(QStringLiteral("pf_rot"), QStringLiteral("nan"));
    use_unit("in");
    PatternFillDialog again(cv, {rect_size(0, 0, 4, 3)});
    EXPECT_NEAR(again.size->value(), 0.3937, 1e-9);  // four decimals
    EXPECT_EQ(again.kind->currentText(), QStringLiteral("Hexagon"));
    EXPECT_FALSE(again.stagger->isChecked());
    EXPECT_EQ(again.px->value(), 0.5);
    EXPECT_EQ(again.rot->value(), 0.0);
}

}  // namespace
}  // namespace zorncad::generators::parts::ui
