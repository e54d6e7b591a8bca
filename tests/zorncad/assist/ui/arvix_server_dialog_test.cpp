// The chat-server settings window.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "ui_fixture.h"
#include "zorncad/assist/ui/arvix_server_dialog.h"

namespace zorncad::assist::ui {
namespace {

using namespace test;

// A failed load writes a long explanation into an open window: the window
// grows so the whole wrapped text shows above the buttons.
TEST_F(AssistWindowTest, LongResultLineFitsTheOpenWindow) {
    ArvixServerDialog dlg(secrets, prompter);
    dlg.show();
    QCoreApplication::processEvents();
    dlg.server->setText(QStringLiteral("http://127.0.0.1:1/v1"));  // nothing listens there
    dlg._load();
    QCoreApplication::processEvents();
    ASSERT_GT(dlg.msg->text().size(), 100);
    EXPECT_GE(dlg.msg->height(), dlg.msg->heightForWidth(dlg.msg->width()));
    EXPECT_GE(dlg.height(), dlg.layout()->totalHeightForWidth(dlg.width()));
}

}  // namespace
}  // namespace zorncad::assist::ui
