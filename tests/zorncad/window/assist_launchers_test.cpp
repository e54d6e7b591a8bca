// The assistant and cut check commands of the main window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "support/fake_http_server.h"
#include "support/wait_until.h"
#include "window_fixture.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::window::testing {
namespace {

TEST_F(WindowTest, CheckWindowsOpenModelessAndRepeat) {
    for (const char* label : {"Cut Check", "Arvix AI \u2014 Fix and Bridge\u2026", "Arvix Chat Server\u2026"})
        EXPECT_TRUE(w->actions_by_name.at(QString::fromUtf8(label))->isEnabled()) << label;
    w->actions_by_name.at("Cut Check")->trigger();
    QPointer<assist::ui::CutCheckDialog> first = w->assist->check_dlg;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    w->repeat_last();
    ASSERT_TRUE(w->assist->check_dlg);
    EXPECT_NE(w->assist->check_dlg, first);
    EXPECT_TRUE(first->isVisible());  // the first stays open

    w->actions_by_name.at(QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"))->trigger();
    ASSERT_TRUE(w->assist->ai_fix_dlg);
    EXPECT_FALSE(w->assist->ai_fix_dlg->isModal());
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());  // a closed check window is gone, its markers with it
}

// Quitting while the chat server has not answered: the window's destruction
// cancels and joins the request of the Fix and Bridge window it still holds,
// without waiting for the server and without touching freed widgets.
TEST_F(WindowTest, ClosingTheProgramDuringARequestCancelsIt) {
    test_support::FakeHttpServer server;
    server.handler = [](const test_support::HttpCall&) { return test_support::HttpAnswer::hanging(); };
    QSettings(QStringLiteral("Halvane"), QStringLiteral("Torvane"))
        .setValue("arvix/server", QString::fromLatin1(server.base() + "/v1"));
    w->actions_by_name.at(QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"))->trigger();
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
