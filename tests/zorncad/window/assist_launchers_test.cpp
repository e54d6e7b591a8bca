// The assistant and cut check commands of the main window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPointer>

#include "geom/entities/entity_kinds.h"

#include "support/fake_http_server.h"
#include "support/finish_job.h"
#include "support/wait_until.h"
#include "window_fixture.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::window::testing {
namespace {

TEST_F(WindowTest, CheckWindowsOpenModelessAndRepeat) {
    for (const actions::ActionId id :
         {actions::ActionId::CutCheck, actions::ActionId::AiFix, actions::ActionId::ArvixServer})
        EXPECT_TRUE(w->actions_by_id.at(id)->isEnabled()) << actions::action_label(id).toStdString();
    w->actions_by_id.at(actions::ActionId::CutCheck)->trigger();
    QPointer<assist::ui::CutCheckDialog> first = w->assist->check_dlg;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    w->repeat_last();
    ASSERT_TRUE(w->assist->check_dlg);
    EXPECT_NE(w->assist->check_dlg, first);
    EXPECT_TRUE(first->isVisible());  // the first stays open

    w->actions_by_id.at(actions::ActionId::AiFix)->trigger();
    ASSERT_TRUE(w->assist->ai_fix_dlg);
    EXPECT_FALSE(w->assist->ai_fix_dlg->isModal());
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());  // a closed check window is gone, its markers with it
}

// The box of a finding on the screen as the canvas shows it.
QRect on_screen(const canvas::Canvas& cv, const geom::Box& b) {
    const QRectF local(cv.w2s({b.x0, b.y1}), cv.w2s({b.x1, b.y0}));
    return QRectF(cv.mapToGlobal(local.topLeft()), local.size()).toAlignedRect();
}

TEST_F(WindowTest, TheCutCheckWindowShowsEachFindingBesideItself) {
    // A hole twice over (a duplicate) and a plate whose hole leaves a thin web.
    const auto hole = std::make_shared<geom::Circle>(geom::Pt{30, 40}, 1.0);
    const auto plate =
        std::make_shared<geom::Poly>(std::vector<geom::Pt>{{0, 0}, {6, 0}, {6, 4}, {0, 4}}, std::nullopt, true);
    const auto cutout = std::make_shared<geom::Poly>(
        std::vector<geom::Pt>{{0.05, 0.5}, {2, 0.5}, {2, 3.5}, {0.05, 3.5}}, std::nullopt, true);
    w->doc.add({hole, std::make_shared<geom::Circle>(geom::Pt{30, 40}, 1.0), plate, cutout});
    w->show();
    w->canvas->zoom_extents();
    const QRect canvas(w->canvas->mapToGlobal(QPoint(0, 0)), w->canvas->size());

    w->actions_by_id.at(actions::ActionId::CutCheck)->trigger();
    assist::ui::CutCheckDialog* check = w->assist->check_dlg;
    ASSERT_TRUE(check);
    test_support::finish_job(check->checking);
    EXPECT_FALSE(check->frameGeometry().contains(canvas.center())) << "the spot the view jumps to stays in sight";
    int shown = 0;
    for (int row = 0; row < check->rows->rowCount(); ++row) {
        const QModelIndex item = check->rows->index(row);
        SCOPED_TRACE(item.data().toString().toStdString());
        check->goto_item(item);
        std::optional<geom::Box> spot;
        if (item.data(Qt::UserRole).isValid()) spot = w->doc.extents(w->canvas->selected());
        else if (const QVariantList b = item.data(Qt::UserRole + 1).toList(); b.size() == 4)
            spot = geom::Box{b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble()};
        ASSERT_TRUE(spot);
        const QRect found = on_screen(*w->canvas, *spot);
        EXPECT_TRUE(canvas.contains(found)) << "in the view";
        EXPECT_FALSE(found.intersects(check->frameGeometry())) << "not under the window";
        EXPECT_GT(std::max(found.width(), found.height()), 60) << "zoomed in on it";
        ++shown;
    }
    EXPECT_GE(shown, 2);
}

// Quitting while the chat server has not answered: the window's destruction
// cancels and joins the request of the Fix and Bridge window it still holds,
// without waiting for the server and without touching freed widgets.
TEST_F(WindowTest, ClosingTheProgramDuringARequestCancelsIt) {
    test_support::FakeHttpServer server;
    server.handler = [](const test_support::HttpCall&) { return test_support::HttpAnswer::hanging(); };
    QSettings(QStringLiteral("Halvane"), QStringLiteral("Torvane"))
        .setValue("arvix/server", QString::fromLatin1(server.base() + "/v1"));
    w->actions_by_id.at(actions::ActionId::AiFix)->trigger();
    QPointer<assist::ui::AiFixDialog> dlg = w->assist->ai_fix_dlg;
    ASSERT_TRUE(dlg);
    dlg->ask();
    ASSERT_TRUE(test_support::wait_until([&] { return !server.calls.empty(); }));
    ASSERT_TRUE(dlg->request() && !dlg->request()->isFinished());
    QElapsedTimer clock;
    clock.start();
    w.reset();
    EXPECT_TRUE(dlg.isNull());
    // Cancelled, not waited out: long before the request's read time-out could end it.
    EXPECT_LT(clock.elapsed(), assist::ARVIX_READ_TIMEOUT_S * 1000 / 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace zorncad::window::testing
