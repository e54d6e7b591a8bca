// The chat-server settings window.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include "support/fake_http_server.h"
#include "ui_fixture.h"
#include "zorncad/assist/ui/arvix_server_dialog.h"

namespace zorncad::assist::ui {
namespace {

using namespace test;
using test_support::FakeHttpServer;
using test_support::HttpAnswer;
using test_support::HttpCall;

class ServerWindowTest : public AssistWindowTest {
protected:
    // The window pointed at the scripted server.
    std::unique_ptr<ArvixServerDialog> window() {
        auto dlg = std::make_unique<ArvixServerDialog>(secrets, prompter);
        dlg->server->setText(QString::fromLatin1(server.base() + "/v1"));
        return dlg;
    }
    bool loaded(const ArvixServerDialog& dlg) {
        return spin_until([&] { return dlg.load_btn->isEnabled(); });
    }

    FakeHttpServer server;
};

// A failed load writes a long explanation into an open window: the window
// grows so the whole wrapped text shows above the buttons.
TEST_F(ServerWindowTest, LongResultLineFitsTheOpenWindow) {
    ArvixServerDialog dlg(secrets, prompter);
    dlg.show();
    QCoreApplication::processEvents();
    dlg.server->setText(QStringLiteral("http://127.0.0.1:1/v1"));  // nothing listens there
    dlg.load_form();
    ASSERT_TRUE(loaded(dlg));
    ASSERT_GT(dlg.msg->text().size(), 100);
    EXPECT_GE(dlg.msg->height(), dlg.msg->heightForWidth(dlg.msg->width()));
    EXPECT_GE(dlg.height(), dlg.layout()->totalHeightForWidth(dlg.width()));
}

// The list arrives while the window keeps answering events: the button waits
// for it, a second click meanwhile sends nothing, and the typed model stays
// chosen when the server has it.
TEST_F(ServerWindowTest, ModelsLoadOffTheWindowsThread) {
    bool answer = false;
    server.handler = [&answer](const HttpCall&) {
        HttpAnswer a(200, R"({"data": [{"id": "alpha"}, {"id": "beta"}, {"id": ""}]})");
        a.hold = [&answer] { return answer; };  // the server answers only after the click has returned
        return a;
    };
    auto dlg = window();
    dlg->model->setCurrentText(QStringLiteral("beta"));
    dlg->load_btn->click();
    EXPECT_FALSE(dlg->load_btn->isEnabled());
    EXPECT_EQ(dlg->msg->text(), QStringLiteral("Loading models\u2026"));
    answer = true;
    dlg->load_form();
    ASSERT_TRUE(loaded(*dlg));
    EXPECT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(server.calls.at(0).path, "/v1/models");
    EXPECT_EQ(dlg->msg->text(), QStringLiteral("\u2713 2 model(s) on the server."));
    ASSERT_EQ(dlg->model->count(), 2);
    EXPECT_EQ(dlg->model->currentText(), "beta");
}

TEST_F(ServerWindowTest, FailedLoadsExplainThemselvesAndKeepTheList) {
    struct Case {
        const char* name;
        HttpAnswer answer;
        QString shown;
    };
    const QString base = QString::fromLatin1(server.base()) + "/v1";
    const std::vector<Case> cases = {
        {"key wanted", HttpAnswer(401, "{}"), "\u2717 " + base + " wants an API key - put it in SETTINGS."},
        {"not a list", HttpAnswer(200, "<html>"), ""},
    };
    auto dlg = window();
    dlg->model->addItem(QStringLiteral("kept"));
    for (const Case& c : cases) {
        server.handler = [&](const HttpCall&) { return c.answer; };
        dlg->load_form();
        ASSERT_TRUE(loaded(*dlg)) << c.name;
        EXPECT_TRUE(dlg->msg->text().startsWith(QStringLiteral("\u2717 "))) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(dlg->msg->text(), c.shown) << c.name;
        }
        EXPECT_EQ(dlg->model->count(), 1) << c.name;
    }
}

// The worker owns its state: closing the window mid-load cancels it, joins
// the thread at once, and nothing touches the deleted window afterwards.
TEST_F(ServerWindowTest, ClosingTheWindowDuringALoadNeitherBlocksNorCrashes) {
    server.handler = [](const HttpCall&) { return HttpAnswer::hanging(); };
    auto* dlg = window().release();
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->load_form();
    ASSERT_TRUE(spin_until([&] { return !server.calls.empty(); }));
    QPointer<ArvixServerDialog> alive(dlg);
    QElapsedTimer clock;
    clock.start();
    dlg->close();
    ASSERT_TRUE(spin_until([&] { return alive.isNull(); }));
    // Cancelled, not waited out: gone long before the list's 8 s read time-out could end the request.
    EXPECT_LT(clock.elapsed(), 4000);
}

}  // namespace
}  // namespace zorncad::assist::ui
