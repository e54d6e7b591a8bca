// The window as the user sees it at its default size, with the theme on.
#include <QAction>
#include <QImage>
#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "geom/entities/entity_kinds.h"
#include "support/finish_job.h"
#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

// Lays out the themed window, its toolbars, dialogs and View menu, and checks what is really
// visible by widget visibility, sizes and grabbed pixels. Layout depends on shown widgets and
// handled events, so the tests show a widget and process events before measuring, or size it by
// hand. The toolbar check relies on the window being 1500 x 920, since the width decides which
// entries move behind the overflow button.
TEST_F(WindowTest, EveryToolbarEntryIsShownOrBehindAnOverflowButtonOneCanSee) {
    const ThemeOn theme;
    w->setAnimated(false);  // the overflow opens at once
    w->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w->size(), QSize(1500, 920));
    for (const char* name : {"tb_main", "tb_draw", "tb_modify"}) {
        auto* bar = w->findChild<QToolBar*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        QList<QAction*> hidden;
        for (QAction* a : bar->actions()) {
            const QWidget* shown = bar->widgetForAction(a);
            // Separators need not be reachable. An action without a widget counts as hidden, just
            // like one whose widget is not shown.
            if (!a->isSeparator() && (shown == nullptr || !shown->isVisible())) hidden << a;
        }
        if (hidden.isEmpty()) continue;
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(overflow, nullptr) << name;
        ASSERT_TRUE(overflow->isVisible()) << name;
        // Both sides must reach 20 pixels, so a thin strip at the end of the bar is not enough.
        EXPECT_GE(std::min(overflow->width(), overflow->height()), 20) << name;
        overflow->click();
        QCoreApplication::processEvents();  // the toolbar lays itself out again
        // The list was gathered before the click, so these are exactly the entries that did not
        // fit.
        for (QAction* a : hidden)
            EXPECT_TRUE(bar->widgetForAction(a)->isVisible()) << name << " " << a->text().toStdString();
        // Folds the bar up again before the next one is examined.
        overflow->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(WindowTest, FormsBesideAPreviewShowEveryFieldWholeAtTheDialogsDefaultSize) {
    const ThemeOn theme;
    w->doc.add(
        {std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, std::nullopt, true)});
    w->canvas->select_all();
    for (const actions::ActionId id : {actions::ActionId::TrophyMaker, actions::ActionId::Quote}) {
        SCOPED_TRACE(actions::action_label(id).toStdString());
        // The checks sit inside the callback and would be skipped silently if no dialog came; this
        // flag makes that a failure.
        bool opened = false;
        prompter.expect(Ask::Dialog);
        prompter.dialog_answers.push_back([&opened](QDialog& d) {
            opened = true;
            d.show();
            QCoreApplication::processEvents();
            auto* scroll = d.findChild<QScrollArea*>();
            EXPECT_NE(scroll, nullptr);
            // The fatal ASSERT macros return without a value and cannot be used in a lambda that
            // returns bool, so the null case leaves by hand.
            if (scroll == nullptr) return false;
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "no field is cut off at the side";
            // A missing scroll bar alone proves little, as it can be switched off while the form
            // is still cut. So the visible width is also compared with the least the form needs.
            EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumSizeHint().width());
            d.hide();
            return false;
        });
        w->actions_by_id.at(id)->trigger();
        test_support::finish_job(w->shop->measuring);  // the quote opens once the drawing is measured
        EXPECT_TRUE(opened);
    }
}

TEST_F(WindowTest, CheckableViewEntriesWithIconsShowTheirState) {
    const ThemeOn theme;
    QMenu* view = w->menuBar()->actions()[6]->menu();
    ASSERT_EQ(w->menuBar()->actions()[6]->text(), QStringLiteral("&View"));
    // The menu is never opened, so it gets its natural size by hand before its rows are measured
    // and grabbed.
    view->resize(view->sizeHint());
    int switches_with_icons = 0;
    for (QAction* a : view->actions()) {
        if (!a->isCheckable() || a->icon().isNull()) continue;
        ++switches_with_icons;
        const QRect row = view->actionGeometry(a);
        // A square as wide as the row is high, at the row's left end, where the icon stands. The
        // label stays mostly out of the comparison.
        const QRect icon_place(row.left(), row.top(), row.height(), row.height());
        // Changing the check mark also sets off whatever listens to the action, so the former
        // state is put back after both pictures are taken.
        const bool was = a->isChecked();
        a->setChecked(true);
        const QImage on = view->grab(icon_place).toImage();
        a->setChecked(false);
        const QImage off = view->grab(icon_place).toImage();
        a->setChecked(was);
        EXPECT_NE(on, off) << a->text().toStdString() << " looks the same on and off";
    }
    // Keeps the loop from passing because it found nothing to compare.
    EXPECT_GE(switches_with_icons, 2);
}

}  // namespace
}  // namespace zorncad::window::testing
