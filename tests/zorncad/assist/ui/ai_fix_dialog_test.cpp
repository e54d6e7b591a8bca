// The Fix and Bridge window: what it shows, the plan its controls hold, the
// request to a scripted chat server on a worker thread, and APPLY.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include "support/fake_http_server.h"
#include "support/finish_job.h"
#include "ui_fixture.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::assist::ui {
namespace {

using namespace test;
using test_support::FakeHttpServer;
using test_support::HttpAnswer;
using test_support::HttpCall;

// Runs the event loop until the window's check or fixes have ended.
void settle(AiFixDialog& dlg) { test_support::finish_job(dlg.working); }

// Counts the ticks in the map of fixes, whose keys are the plan's own names, such as delete_tiny.
int ticked(const AiFixDialog& dlg) {
    int n = 0;
    for (const auto& [key, box] : dlg.boxes) n += box->isChecked() ? 1 : 0;
    return n;
}

TEST_F(AssistWindowTest, OpensWithTheCheckInTheDrawingsUnit) {
    AiFixDialog clean(host());
    settle(clean);
    EXPECT_EQ(ticked(clean), 0);
    EXPECT_EQ(clean.ai_msg->text(), "\u2714 Nothing to fix - ready to cut.");
    EXPECT_EQ(clean.minhole->text(), "0.1350 in");
    EXPECT_EQ(clean.gaptol->text(), "0.0100 in");
    EXPECT_EQ(clean.bw->text(), "0.1250 in");

    // The unit has to be set before the window is built. It changes only what is displayed: the
    // geometry stays in inches, so the 0.1 circle is listed as 2.54 mm.
    doc.units = "mm";
    draw({circle_diameter({5, 5}, 0.1), line({0, 0}, {0.01, 0})});
    AiFixDialog mm(host());
    settle(mm);
    EXPECT_EQ(mm.minhole->text(), "3.4290 mm");
    EXPECT_EQ(mm.gaptol->text(), "0.2540 mm");
    EXPECT_EQ(mm.bw->text(), "3.1750 mm");
    // _vals() gives the hole limit and the gap tolerance in inches even when the boxes show
    // millimetres: 3.429 / 25.4 = 0.135.
    EXPECT_NEAR(mm._vals().first, 0.135, 1e-12);
    EXPECT_NEAR(mm._vals().second, 0.01, 1e-12);
    EXPECT_TRUE(mm.found->toPlainText().contains("round holes smaller than 3.429 mm: 1 (sizes: 2.54 mm)"));
    EXPECT_TRUE(mm.boxes.at("delete_tiny")->isChecked());
    EXPECT_TRUE(mm.boxes.at("drill_small_holes")->isChecked());
    EXPECT_TRUE(mm.ai_msg->text().isEmpty());
}

// A damaged setting must not keep the window from opening.
TEST_F(AssistWindowTest, StoredValuesThatAreNoNumbersFallBackToDefaults) {
    mendrel().setValue("min_hole", "abc");
    mendrel().setValue("gap_tol", "");
    // Qt can parse "nan" as a double, so a successful conversion alone doesn't make a stored width
    // usable.
    mendrel().setValue("bridge_width", "nan");
    // The capitalised word reads as unticked, whereas a plan without the key ticks the box, as
    // PlanAndControls shows. APPLY stores the lower-case form.
    mendrel().setValue("bridge_both", "True");
    mendrel().setValue("bridge_dir", "sideways");
    AiFixDialog dlg(host());
    settle(dlg);
    EXPECT_DOUBLE_EQ(dlg.minhole->value(), 0.135);
    EXPECT_DOUBLE_EQ(dlg.gaptol->value(), 0.01);
    EXPECT_DOUBLE_EQ(dlg.bw->value(), 0.125);
    EXPECT_FALSE(dlg.bboth->isChecked());
    EXPECT_EQ(dlg.bdir->currentText(), "vertical");
}

TEST_F(AssistWindowTest, PlanAndControls) {
    AiFixDialog dlg(host());
    settle(dlg);
    FixPlan p = FixPlan::object();
    p["weld"] = true;
    p["bridge_width"] = 0.18756;
    p["bridge_direction"] = "horizontal";
    p["bridge_both"] = false;
    p["stencil"] = true;
    // With true as second argument the ticks follow the plan, but the bridge controls keep their
    // values, so the width stays at 0.125 although the plan says 0.18756.
    dlg.set_plan(p, true);
    EXPECT_TRUE(dlg.boxes.at("weld")->isChecked());
    EXPECT_DOUBLE_EQ(dlg.bw->value(), 0.125);  // bridge controls kept
    dlg.set_plan(p);
    const FixPlan back = dlg.plan();
    EXPECT_TRUE(back["weld"]);
    EXPECT_FALSE(back["join"]);
    // The plan is read back from the controls, and the width box keeps four decimals: 0.18756
    // becomes 0.1876.
    EXPECT_DOUBLE_EQ(back["bridge_width"].get<double>(), 0.1876);
    EXPECT_EQ(back["bridge_direction"], "horizontal");
    EXPECT_FALSE(back["bridge_both"]);
    EXPECT_TRUE(back["stencil"]);
    EXPECT_FALSE(back.contains("explain") || back.contains("source"));
    // Keys missing from a plan reset their controls to the defaults; they don't leave the earlier
    // values standing. That is why the width returns from 0.1876 to 0.125.
    dlg.set_plan(FixPlan::object());
    EXPECT_DOUBLE_EQ(dlg.bw->value(), 0.125);
    EXPECT_TRUE(dlg.bboth->isChecked());
    EXPECT_FALSE(dlg.stencil->isChecked());
}

class AskTest : public AssistWindowTest {
protected:
    // The base class has already cleared the settings and the server member already exists when
    // this body runs, so base() is valid and the address survives until a test opens its window.
    AskTest() { torvane().setValue("arvix/server", QString::fromLatin1(server.base() + "/v1")); }
    FakeHttpServer server;
};

TEST_F(AskTest, AnswerWithAPlanSetsTheControls) {
    doc.units = "mm";
    draw({circle_diameter({5, 5}, 0.1)});
    // The plan travels as a JSON text inside the content string of the reply, so its quotes are
    // escaped and it has to be parsed a second time.
    server.handler = [](const HttpCall&) {
        return HttpAnswer(200, R"({"choices": [{"message": {"content": "{\"weld\": true, \"bridge_width\": 0.25, )"
                               R"(\"explain\": \"<b>Weld</b> the letters.\"}"}}]})");
    };
    AiFixDialog dlg(host());
    settle(dlg);
    dlg.note->setText("  thin sheet ");
    dlg.minhole->setValue(5.08);  // 0.2 in, without a new check
    dlg.ask_btn->click();
    // The request runs on a worker thread. The button stays disabled meanwhile, and its return is
    // the sign the tests wait for before reading the result.
    EXPECT_FALSE(dlg.ask_btn->isEnabled());
    EXPECT_EQ(dlg.ai_msg->text(), "Asking Arvix\u2026");
    ASSERT_TRUE(spin_until([&] { return dlg.ask_btn->isEnabled(); }));
    EXPECT_EQ(dlg.ai_msg->text(), "Arvix: <b>Weld</b> the letters.\n(Review the ticks above, then APPLY.)");
    // The explanation comes from the server, so its tags must appear as literal characters and not
    // be rendered.
    EXPECT_EQ(dlg.ai_msg->textFormat(), Qt::PlainText);
    EXPECT_EQ(dlg.ai_msg->styleSheet(), "color:#c9b8ff");
    EXPECT_TRUE(dlg.boxes.at("weld")->isChecked());
    // The check had ticked this fix for the 0.1 in hole. The answer doesn't mention it, and a fix
    // left out of the answer is unticked.
    EXPECT_FALSE(dlg.boxes.at("drill_small_holes")->isChecked());
    // The answer gives its width in inches, and the box shows millimetres: 0.25 * 25.4 = 6.35.
    EXPECT_NEAR(dlg.bw->value(), 6.35, 1e-9);
    const std::string sent = server.calls.at(0).body.toStdString();
    // The text sent is in inches although the window shows millimetres, and it uses the limit now
    // in the box: 5.08 / 25.4 = 0.2.
    EXPECT_NE(sent.find("round holes smaller than 0.2 in: 1 (sizes: 0.1 in)"), std::string::npos);
    // The quote that ends the JSON string follows the note directly, which proves that the
    // trailing space was trimmed.
    EXPECT_NE(sent.find("The user says: thin sheet\""), std::string::npos);
    EXPECT_DOUBLE_EQ(mendrel().value("min_hole").toDouble(), 0.135);  // asking stores nothing
}

TEST_F(AskTest, FailedRequestShowsItsLineAndKeepsTheTicks) {
    draw({line({0, 0}, {0.01, 0})});
    server.handler = [](const HttpCall&) { return HttpAnswer(401, "{}"); };
    AiFixDialog dlg(host());
    settle(dlg);
    ASSERT_TRUE(dlg.boxes.at("delete_tiny")->isChecked());
    dlg.ask();
    ASSERT_TRUE(spin_until([&] { return dlg.ask_btn->isEnabled(); }));
    EXPECT_EQ(dlg.ai_msg->text(),
              "\u2717 " + QString::fromLatin1(server.base()) + "/v1 wants an API key - put it in SETTINGS.");
    EXPECT_EQ(dlg.ai_msg->styleSheet(), "color:#ff9f6b");
    EXPECT_TRUE(dlg.boxes.at("delete_tiny")->isChecked());

    // This reply is valid JSON with status 200, but its content is a number instead of text. It
    // must end as a failed request with a message.
    server.handler = [](const HttpCall&) { return HttpAnswer(200, R"({"choices": [{"message": {"content": 42}}]})"); };
    dlg.ask();
    ASSERT_TRUE(spin_until([&] { return dlg.ask_btn->isEnabled(); }));
    EXPECT_EQ(dlg.ai_msg->text(), "\u2717 No answer.");
}

TEST_F(AskTest, KeyGoesInClearTextOnlyWhenTheUserAgrees) {
    torvane().setValue("arvix/server", "http://192.0.2.7:11434/v1");
    secrets.kept[ARVIX_KEY_NAME] = "sk-secret";
    // The prompter is strict, so the question has to be announced before ask() raises it.
    prompter.expect(Ask::Confirm);
    prompter.confirm_answer = false;
    AiFixDialog dlg(host());
    settle(dlg);
    dlg.ask();
    // No waiting is needed here: the refusal is handled inside ask(), and the null request() below
    // shows that no request was started.
    EXPECT_EQ(dlg.ai_msg->text(), "\u2717 Not sent: the API key would travel unencrypted.");
    EXPECT_TRUE(dlg.ask_btn->isEnabled());
    EXPECT_EQ(dlg.request(), nullptr);
    EXPECT_FALSE(prompter.confirms.first().contains("sk-secret"));

    // To this machine the key goes without a question (the prompter is strict).
    torvane().setValue("arvix/server", QString::fromLatin1(server.base() + "/v1"));
    // The status doesn't matter to this test, which looks only at the header that arrived.
    server.handler = [](const HttpCall&) { return HttpAnswer(500, "{}"); };
    dlg.ask();
    ASSERT_TRUE(spin_until([&] { return dlg.ask_btn->isEnabled(); }));
    EXPECT_EQ(server.calls.at(0).headers.value("authorization"), "Bearer sk-secret");
}

// The worker owns its state: closing the window mid-request cancels it, joins
// the thread at once, and nothing touches the deleted window afterwards.
TEST_F(AskTest, ClosingTheWindowDuringARequestNeitherBlocksNorCrashes) {
    server.handler = [](const HttpCall&) { return HttpAnswer::hanging(); };
    // The window deletes itself on closing, so it must live on the heap; a local object would be
    // destroyed twice.
    auto* dlg = new AiFixDialog(host());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    dlg->ask();
    // Closing must hit a request that is really under way, so the test waits until the server has
    // received the call.
    ASSERT_TRUE(spin_until([&] { return !server.calls.empty(); }));
    QPointer<AiFixDialog> alive(dlg);
    QElapsedTimer clock;
    clock.start();
    dlg->close();
    ASSERT_TRUE(spin_until([&] { return alive.isNull(); }));
    // Cancelled, not waited out: gone long before the request's read time-out could end it.
    EXPECT_LT(clock.elapsed(), ARVIX_READ_TIMEOUT_S * 1000 / 2);
    QCoreApplication::processEvents();  // nothing left over touches the deleted window
}

TEST_F(AssistWindowTest, ApplyRunsTheTicksAsOneStepAndChecksAgain) {
    draw({line({0, 0}, {0.01, 0}), rect_corners(0, 0, 1, 1), rect_corners(0, 0, 1, 1)});
    AiFixDialog dlg(host());
    settle(dlg);
    // Unticked so that the stored value checked below can be told from the ticked default.
    dlg.bboth->setChecked(false);
    dlg.apply_btn->click();
    settle(dlg);
    EXPECT_EQ(dlg.ai_msg->text(), "Done: deleted 1 tiny speck(s); deleted 1 duplicate(s).\nCtrl+Z undoes all of it.");
    EXPECT_EQ(dlg.ai_msg->styleSheet(), "color:#45ff58");
    EXPECT_EQ(logged,
              QStringList{"Arvix AI fix: deleted 1 tiny speck(s); deleted 1 duplicate(s).  (Ctrl+Z undoes all of it)"});
    EXPECT_TRUE(dlg.found->toPlainText().startsWith("AFTER THE FIX:\n1 cut shapes checked."));
    EXPECT_EQ(ticked(dlg), 0);
    EXPECT_EQ(mendrel().value("bridge_both").toString(), "false");
    // Two kinds of fix ran, but they share one entry on the undo stack, so a single undo brings
    // back both the speck and the duplicate.
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    // The check after the first run left no ticks, so a second APPLY must add neither a log line
    // nor an empty undo step.
    dlg.apply();
    settle(dlg);
    EXPECT_EQ(dlg.ai_msg->text(), "Nothing needed changing.");
    EXPECT_EQ(logged.size(), 1);
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

}  // namespace
}  // namespace zorncad::assist::ui
