// The chat-server client against a scripted OpenAI-style server on 127.0.0.1:
// every failure gives its one line, and the key stays out of the settings file.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "fake_secret_store.h"
#include "support/fake_http_server.h"
#include "zorncad/assist/arvix_client.h"

namespace zorncad::assist {
namespace {

using test::FakeSecretStore;
using test_support::FakeHttpServer;
using test_support::HttpAnswer;
using test_support::HttpCall;
using json = nlohmann::ordered_json;

// Opens the same stored settings on each call, so a value set through one temporary object is
// there for the next one to read. QSettings can't be copied; returning it by value works because
// the object is built in place at the caller.
QSettings torvane() { return QSettings(QStringLiteral("Halvane"), QStringLiteral("Torvane")); }

// Wraps the text the way a chat completion carries it, at choices[0].message.content. Going
// through json escapes quotes and newlines, so a test can pass text that itself holds JSON or a
// code fence.
QByteArray chat_reply(const std::string& content) {
    return QByteArray::fromStdString(
        json{{"choices", json::array({json{{"message", json{{"content", content}}}}})}}.dump());
}

// Lists n models named m0 to m(n-1). With n = 0 the reply is still valid JSON with an empty data
// array, which is a different case from a list that can't be read.
QByteArray models_reply(int n) {
    json data = json::array();
    for (int i = 0; i < n; ++i) data.push_back(json{{"id", "m" + std::to_string(i)}});
    return QByteArray::fromStdString(json{{"data", data}}.dump());
}

// gtest builds a new object for each test, so the recorded calls, the handler and changes to cfg
// don't carry over. The server must stay declared before cfg, because cfg takes its address from
// server.base() and members are initialised in the order of declaration.
class ArvixClient : public testing::Test {
protected:
    FakeHttpServer server;
    ArvixConfig cfg{QString::fromLatin1(server.base()), QStringLiteral("arvix-cnc:latest"), QString(), true};
};

TEST_F(ArvixClient, EachServerAnswerGivesItsMessage) {
    struct Case {
        const char* name;
        HttpAnswer chat;
        QByteArray models;  // reply of /models
        QString message;
        // The slow row sets this to 1, so that its delayed answer comes after the limit; the other
        // rows keep a limit that they don't reach.
        int timeout_s = 120;
    };
    const QString s = cfg.server;
    // The 404 and 400 rows also depend on the reply of /models. With 12 models the message names
    // the first ten, m0 to m9; an empty or unreadable list leads to the advice about the address
    // instead.
    const std::vector<Case> cases = {
        {"401", {401, "{}"}, {}, s + " wants an API key - put it in SETTINGS."},
        {"403", {403, "{}"}, {}, s + " wants an API key - put it in SETTINGS."},
        {"404 model missing",
         {404, "{}"},
         models_reply(12),
         "The model 'arvix-cnc:latest' isn't on the server. It has: m0, m1, m2, m3, m4, m5, m6, m7, m8, m9."},
        {"404 empty list",
         {404, "{}"},
         models_reply(0),
         s + " didn't accept the request (404). Check the server address ends in /v1."},
        {"400 unreadable list",
         {400, "{}"},
         "<html>",
         s + " didn't accept the request (400). Check the server address ends in /v1."},
        {"429", {429, "{}"}, {}, "Arvix's server had an error (429) - often out of GPU memory; check nvidia-smi."},
        {"500", {500, "{}"}, {}, "Arvix's server had an error (500) - often out of GPU memory; check nvidia-smi."},
        {"not JSON", {200, "<html>oops</html>"}, {}, "Couldn't reach Arvix (request error: The reply is not JSON.)."},
        {"no choices",
         {200, R"({"id": 1})"},
         {},
         "Couldn't reach Arvix (request error: The reply has no choices[0].message.content.)."},
        {"slow",
         HttpAnswer::delayed(3000),
         {},
         "Arvix at " + s + " took too long (the model may still be loading onto the GPU). Try again.",
         1},
        {"prose",
         {200, chat_reply("I think you should weld.")},
         {},
         "Arvix answered, but not with a plan Mendrel can use:\nI think you should weld."},
        {"empty answer", {200, chat_reply("")}, {}, "Arvix answered, but not with a plan Mendrel can use:\n"},
    };
    for (const Case& c : cases) {
        // The handler is replaced on each pass, so its reference to c is used just while that row
        // runs. The path decides between the model list and the chat answer, because one question
        // can lead to both requests.
        server.handler = [&c](const HttpCall& call) {
            if (call.path.endsWith("/models")) return HttpAnswer{200, c.models};
            return c.chat;
        };
        const AskResult got = ask_arvix("3 cut shapes checked.", QString(), cfg, c.timeout_s);
        EXPECT_FALSE(got.plan) << c.name;
        EXPECT_EQ(got.error.toStdString(), c.message.toStdString()) << c.name;
    }
}

TEST_F(ArvixClient, AnAnswerTooSlowToArriveSaysSo) {
    // The error is built by hand and given straight to explain_error, so the test needs no server
    // that really sends its bytes slowly. The detail after the colon has to survive into the
    // message.
    const net::HttpError slow(net::ErrorKind::TooSlow, "Only 12 bytes from x in 20 s: the server answered too slowly.");
    const QString message = explain_error(slow, cfg);
    EXPECT_TRUE(message.startsWith("Arvix at " + cfg.server)) << message.toStdString();
    EXPECT_TRUE(message.contains("the server answered too slowly")) << message.toStdString();
}

TEST_F(ArvixClient, ClosedPortAndListedModel) {
    ArvixConfig closed = cfg;
    // The port has no listener, so the connection itself fails and no status code is involved. The
    // message must quote the address of this changed copy, not the one in cfg.
    closed.server = "http://127.0.0.1:" + QString::number(test_support::closed_port()) + "/v1";
    EXPECT_EQ(ask_arvix("x", QString(), closed).error,
              "Nothing is answering at " + closed.server +
                  ". On the server check 'systemctl status ollama' and that Ollama listens on the network "
                  "(OLLAMA_HOST=0.0.0.0).");
    // Here the model is on the list and the chat request still gets a 404. The model can't be what
    // is missing, so the message has to fall back to the address advice.
    server.handler = [](const HttpCall& call) {
        if (call.path.endsWith("/models")) return HttpAnswer{200, R"({"data": [{"id": "arvix-cnc:latest"}]})"};
        return HttpAnswer{404, "{}"};
    };
    EXPECT_EQ(ask_arvix("x", QString(), cfg).error,
              cfg.server + " didn't accept the request (404). Check the server address ends in /v1.");
}

TEST_F(ArvixClient, SendsTheSummaryAndTrimmedNoteAndReadsThePlan) {
    // The plan arrives inside prose and a code fence, and its width is a string. The object must
    // be found within the text, and "0.25" must come out as the number 0.25.
    server.handler = [](const HttpCall&) {
        return HttpAnswer{200, chat_reply("Sure:\n```json\n{\"weld\": true, \"bridge_width\": \"0.25\", "
                                          "\"explain\": \"Weld the letters.\"}\n```")};
    };
    cfg.api_key = QStringLiteral("sk-secret");
    const AskResult got = ask_arvix("2 cut shapes checked.", QStringLiteral("  1/4 plate  "), cfg);
    // Stops the test when there is no plan, since the lines below dereference it.
    ASSERT_TRUE(got.plan) << got.error.toStdString();
    EXPECT_TRUE((*got.plan)["weld"]);
    EXPECT_EQ((*got.plan)["bridge_width"], 0.25);
    EXPECT_EQ((*got.plan)["source"], "Arvix AI");
    // A usable answer takes one request: the model list is not fetched. The check also guards the
    // calls[0] below.
    ASSERT_EQ(server.calls.size(), 1u);
    // This reference is finished with before the second question adds another entry to the list.
    const HttpCall& call = server.calls[0];
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.path, "/v1/chat/completions");
    EXPECT_EQ(call.headers.value("authorization"), "Bearer sk-secret");
    const json body = json::parse(call.body.toStdString());
    EXPECT_EQ(body["model"], "arvix-cnc:latest");
    EXPECT_EQ(body["temperature"], 0.2);
    EXPECT_EQ(body["stream"], false);
    EXPECT_EQ(body["messages"][0]["content"], AI_SYSTEM);
    EXPECT_EQ(body["messages"][1]["content"],
              "Drawing check results:\n2 cut shapes checked.\n\nThe user says: 1/4 plate");

    // Without a key the header is left out altogether rather than sent empty. A note of nothing
    // but spaces is empty once trimmed, so the part that quotes the user disappears too.
    cfg.api_key.clear();
    ask_arvix("x", QStringLiteral("   "), cfg);
    EXPECT_FALSE(server.calls.back().headers.contains("authorization"));
    EXPECT_EQ(json::parse(server.calls.back().body.toStdString())["messages"][1]["content"],
              "Drawing check results:\nx");
}

// The path to content exists here but holds null. That is thrown as NoAnswerError instead of
// coming back in AskResult::error, so a caller has to handle both ways of failing.
TEST_F(ArvixClient, ContentThatIsNotTextIsNoAnswer) {
    server.handler = [](const HttpCall&) {
        return HttpAnswer{200, R"({"choices": [{"message": {"content": null}}]})"};
    };
    EXPECT_THROW(ask_arvix("x", QString(), cfg), NoAnswerError);
}

TEST(ArvixPlan, ReadsOnlyThePlanKeys) {
    struct Case {
        std::string text;
        std::string want;  // dump of the plan, or "none"
    };
    // The plans are compared as dumped text, so the order of the keys counts as well as their
    // values.
    const std::string fixes_off =
        R"("delete_tiny":false,"delete_duplicates":false,"join":false,"weld":false,"drill_small_holes":false,"bridge":false,)";
    // Text with two separate objects gives no plan, while an empty object gives a full one made of
    // defaults. In the last row the string "false" turns its fix on because it is a non-empty
    // string, 0 and null turn theirs off, the width 0.01 is raised to 0.03, and the unknown key
    // "drill" is dropped.
    const std::vector<Case> cases = {
        {"no json here", "none"},
        {R"({"a": 1} and {"b": 2})", "none"},
        {"[1, 2]", "none"},
        {R"({})",
         "{" + fixes_off +
             R"("bridge_width":0.125,"bridge_direction":"vertical","bridge_both":true,"stencil":false,"explain":"","source":"Arvix AI"})"},
        {R"({"delete_tiny": "false", "join": 0, "weld": null, "bridge_width": 0.01, "bridge_direction": "Horizontal",
            "bridge_both": false, "stencil": 1, "explain": "ok", "drill": true})",
         R"({"delete_tiny":true,"delete_duplicates":false,"join":false,"weld":false,"drill_small_holes":false,"bridge":false,)"
         R"("bridge_width":0.03,"bridge_direction":"horizontal","bridge_both":false,"stencil":true,"explain":"ok","source":"Arvix AI"})"},
    };
    for (const Case& c : cases) {
        const auto plan = parse_plan(c.text);
        EXPECT_EQ(plan ? plan->dump() : "none", c.want) << c.text;
    }
    // Widths above the upper limit come down to it, so 1 becomes 0.5, and true gives 0.5 as well.
    // Numbers in strings are read with spaces around them; what can't be read as a number becomes
    // the default 0.125.
    const std::vector<std::pair<json, double>> widths = {
        {1, 0.5},         {"0.25", 0.25}, {" 0.2 ", 0.2},        {"wide", 0.125},
        {nullptr, 0.125}, {true, 0.5},    {json::array(), 0.125}};
    for (const auto& [given, want] : widths) {
        EXPECT_EQ((*parse_plan(json{{"bridge_width", given}}.dump()))["bridge_width"], want) << given.dump();
    }
    // A bare "h" is enough for horizontal. Other words, an empty string and a number fall back to
    // vertical.
    for (const auto& [given, want] : std::vector<std::pair<json, const char*>>{
             {"h", "horizontal"}, {"across", "vertical"}, {"", "vertical"}, {5, "vertical"}}) {
        EXPECT_EQ((*parse_plan(json{{"bridge_direction", given}}.dump()))["bridge_direction"], want) << given.dump();
    }
    // A long explanation is cut, not refused: 1000 characters come back as 800.
    EXPECT_EQ((*parse_plan(json{{"explain", std::string(1000, 'x')}}.dump()))["explain"].get<std::string>().size(),
              800u);
}

TEST(ArvixSettings, BaseAddressAndKeyConsent) {
    // Trailing slashes go, and /v1 is added unless the path already has it, even when more follows
    // as in /v1/chat. An empty address gives a bare "/v1".
    const std::vector<std::pair<QString, QString>> bases = {
        {"http://h:11434", "http://h:11434/v1"},
        {"http://h:11434/v1//", "http://h:11434/v1"},
        {"http://h/v1/chat", "http://h/v1/chat"},
        {"http://h/api/", "http://h/api/v1"},
        {"", "/v1"},
    };
    for (const auto& [server, base] : bases) EXPECT_EQ(base_url(server), base) << server.toStdString();

    // Asking needs three things together: a key to send, plain http, and a host other than this
    // machine. Each row with false lacks one of them.
    const std::vector<std::tuple<QString, QString, bool>> consent = {
        {"http://192.168.1.9:11434/v1", "k", true}, {"http://192.168.1.9:11434/v1", "", false},
        {"https://example.com/v1", "k", false},     {"http://localhost:11434", "k", false},
        {"http://127.0.0.1:8080/v1", "k", false},   {"http://[::1]:8080/v1", "k", false},
    };
    for (const auto& [server, key, ask] : consent) {
        EXPECT_EQ(key_needs_consent(ArvixConfig{server, "m", key, true}), ask) << server.toStdString();
    }
}

TEST(ArvixSettings, StoredValuesDefaultsAndTheKeyOutsideTheSettingsFile) {
    FakeSecretStore secrets;
    // QSettings persists between runs, so values left by an earlier one would hide the defaults
    // checked next.
    torvane().clear();
    ArvixConfig cfg = arvix_config(secrets);
    EXPECT_EQ(cfg.server, ARVIX_DEFAULT_SERVER);
    EXPECT_EQ(cfg.model, "arvix-cnc:latest");
    EXPECT_TRUE(cfg.api_key.isEmpty());
    EXPECT_TRUE(cfg.enabled);

    // No, false and 0 switch it off whatever their case. Other text, even "off" or an empty
    // string, leaves it on.
    for (const auto& [stored, enabled] : std::vector<std::pair<QString, bool>>{
             {"No", false}, {"FALSE", false}, {"0", false}, {"off", true}, {"yes", true}, {"", true}}) {
        torvane().setValue("arvix/enabled", stored);
        EXPECT_EQ(arvix_config(secrets).enabled, enabled) << stored.toStdString();
    }
    // An address stored as empty stays empty; the default stands in just for a key that was not
    // stored.
    torvane().setValue("arvix/server", "");
    EXPECT_EQ(arvix_config(secrets).server, "");

    // The three texts are trimmed before they are kept. Saving also writes "true" over the empty
    // "enabled" value that the loop above left behind.
    save_arvix_config("  http://10.0.0.2:11434  ", " llama ", "  sk-123  ", secrets);
    cfg = arvix_config(secrets);
    EXPECT_EQ(cfg.server, "http://10.0.0.2:11434");
    EXPECT_EQ(cfg.model, "llama");
    EXPECT_EQ(cfg.api_key, "sk-123");
    EXPECT_EQ(torvane().value("arvix/enabled").toString(), "true");
    QSettings file = torvane();
    // Writes pending changes to disk first; otherwise the key could seem absent simply because the
    // file was not up to date.
    file.sync();
    QFile raw(file.fileName());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("sk-123"));

    // A key an older version kept in the settings file moves to the secret store.
    FakeSecretStore fresh;
    // The new store holds no key, so "sk-old" can come from nowhere but the settings. Reading the
    // configuration is what performs the move, so arvix_config changes both places.
    torvane().setValue("arvix/api_key", "sk-old");
    EXPECT_EQ(arvix_config(fresh).api_key, "sk-old");
    EXPECT_EQ(fresh.kept.value(ARVIX_KEY_NAME), "sk-old");
    EXPECT_FALSE(torvane().contains("arvix/api_key"));
}

}  // namespace
}  // namespace zorncad::assist
