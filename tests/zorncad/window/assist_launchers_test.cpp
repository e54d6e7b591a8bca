// The assistant and cut check commands of the main window.
#include <QCoreApplication>
#include <QPointer>

#include "window_fixture.h"

namespace zorncad::window::testing {
namespace {

TEST_F(WindowTest, CheckWindowsOpenModelessAndRepeat) {
    for (const char* label : {"Cut Check", "Arvix AI \u2014 Fix and Bridge\u2026", "Arvix Chat Server\u2026"})
        EXPECT_TRUE(w->actions_by_name.at(QString::fromUtf8(label))->isEnabled()) << label;
    w->actions_by_name.at("Cut Check")->trigger();
    QPointer<assist::ui::CutCheckDialog> first = w->assist->_check_dlg;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    w->repeat_last();
    ASSERT_TRUE(w->assist->_check_dlg);
    EXPECT_NE(w->assist->_check_dlg, first);
    EXPECT_TRUE(first->isVisible());  // the first stays open

    w->actions_by_name.at(QStringLiteral("Arvix AI \u2014 Fix and Bridge\u2026"))->trigger();
    ASSERT_TRUE(w->assist->_ai_fix_dlg);
    EXPECT_FALSE(w->assist->_ai_fix_dlg->isModal());
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());  // a closed check window is gone, its markers with it
}

}  // namespace
}  // namespace zorncad::window::testing
