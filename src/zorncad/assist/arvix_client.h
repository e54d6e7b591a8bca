#pragma once
// The chat-server half of the assistant: its settings (shared with the
// sibling program), the chat request, reading a fix plan from the answer, and
// one line of shop language for each failure. What is sent is only the check
// summary and the user's note; what comes back can only switch fixes and set
// bridge values.
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/http_client.h"
#include "zorncad/assist/fix_plan.h"
#include "zorncad/assist/secret_store.h"

namespace zorncad::assist {

// The sibling program's settings store, which holds the chat-server settings.
inline constexpr char ARVIX_ORG[] = "Halvane";
inline constexpr char ARVIX_APP[] = "Torvane";
// The secret store's name of the API key (never kept in a settings file).
inline const QString ARVIX_KEY_NAME = QStringLiteral("arvix/api_key");
inline const QString ARVIX_DEFAULT_SERVER = QStringLiteral("http://192.168.1.50:11434/v1");
inline const QString ARVIX_DEFAULT_MODEL = QStringLiteral("arvix-cnc:latest");

// Time-outs of the exchanges, seconds.
inline constexpr int ARVIX_CONNECT_TIMEOUT_S = 4;
inline constexpr int ARVIX_READ_TIMEOUT_S = 120;
inline constexpr int MODEL_CHECK_READ_TIMEOUT_S = 6;
// The whole exchange may take this much longer than the read time-out: a
// model that has finished thinking still has its answer to send.
inline constexpr int ARVIX_ANSWER_TIME_S = 60;
// Longest piece of server text shown: the start of an unusable answer, and
// the plan's explanation.
inline constexpr int ANSWER_SHOWN_CHARS = 300;
inline constexpr int EXPLAIN_CHARS = 800;

struct ArvixConfig {
    QString server;  // as the user typed it; base_url() completes it
    QString model;
    QString api_key;  // empty: none
    bool enabled = true;
};

// The settings: server and model from the store (defaults when absent; a
// stored empty text stays empty), the key from `secrets`. A key an older
// version left in the settings file moves into `secrets` on the way.
ArvixConfig arvix_config(SecretStore& secrets);
// Stores server and model (trimmed) and switches the assistant on; the key
// (trimmed) goes to `secrets`, never into the settings file.
void save_arvix_config(const QString& server, const QString& model, const QString& api_key, SecretStore& secrets);

// The chat interface's base address: trailing "/" removed, "/v1" added unless
// the address holds "/v1" already.
QString base_url(const QString& server);
// "Authorization: Bearer <key>" when a key is set; nothing otherwise.
std::vector<std::pair<QByteArray, QByteArray>> auth_headers(const ArvixConfig& cfg);
// True when the request would send the key in clear text to another machine:
// a key is set, the address is plain http, and the host is not loopback.
bool key_needs_consent(const ArvixConfig& cfg);

// The system prompt.
extern const std::string AI_SYSTEM;

// The JSON body of the chat request.
std::string chat_request_body(const std::string& summary_text, const QString& note, const ArvixConfig& cfg);

// Exactly one of plan and error is set.
struct AskResult {
    std::optional<FixPlan> plan;
    QString error;
};

// Raised when the server answers with a "content" that is not text.
class NoAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The chat exchange, blocking until it is over (or `cancel` is set).
AskResult ask_arvix(const std::string& summary_text, const QString& note, const ArvixConfig& cfg,
                    int timeout_s = ARVIX_READ_TIMEOUT_S, const net::Cancel* cancel = nullptr);

// The plan in an answer: from its first "{" to its last "}", read as a JSON
// object; nothing when there is none. Only the plan's keys are kept.
std::optional<FixPlan> parse_plan(const std::string& text);

// One line for the user about a failed exchange with the server of cfg. For a
// status of 400 or 404 it asks the server for its model list first.
QString explain_error(const net::HttpError& error, const ArvixConfig& cfg, const net::Cancel* cancel = nullptr);

// The "id" of each element of the reply's "data" list, in order, empty ids
// left out; ValueError when the reply does not have that shape.
std::vector<QString> model_ids(const QByteArray& reply);

// GET <base>/models with the config's key: its ids, as model_ids(); a reply
// of another shape is an HttpError of kind Other.
std::vector<QString> list_models(const ArvixConfig& cfg, int read_timeout_s, const net::Cancel* cancel = nullptr);

}  // namespace zorncad::assist
