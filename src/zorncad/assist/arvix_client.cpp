/*
 * Loads and saves the assistant's settings, sends the chat request and turns the outcome into a
 * fix plan or a line for the user. ask_arvix ties the parts together: chat_request_body writes the
 * question, request_to adds headers and limits, answer_text takes the content out of the reply,
 * and parse_plan reduces it to the known keys. A failed exchange travels as net::HttpError to
 * explain_error, which for some statuses sends a second request through list_models. NoAnswerError
 * is not caught here and reaches the caller.
 */
#include "zorncad/assist/arvix_client.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/json_tree.h"
#include "base/numbers.h"
#include "base/utf8.h"

namespace zorncad::assist {

namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Model lists and chat replies larger than this are refused.
constexpr qint64 REPLY_CAP = 4 * 1024 * 1024;
constexpr int MODELS_NAMED = 10;
constexpr int FAILURE_MESSAGE_CHARS = 120;

// QSettings can be neither copied nor moved. Returning the temporary works because it is built
// directly in the caller's variable, so a named local could not be returned instead.
QSettings arvix_settings() { return QSettings(QString::fromLatin1(ARVIX_ORG), QString::fromLatin1(ARVIX_APP)); }

// The fallback is for a missing key only; a key that is present with a null value gives an empty
// text.
QString stored_text(const QSettings& s, const QString& key, const QString& fallback) {
    if (!s.contains(key)) return fallback;
    const QVariant v = s.value(key);
    return v.isNull() ? QString() : v.toString();
}

net::Request request_to(const QString& url, const ArvixConfig& cfg, int read_timeout_s) {
    net::Request rq;
    rq.url = QUrl(url);
    rq.headers = auth_headers(cfg);
    rq.connect_timeout = std::chrono::seconds(ARVIX_CONNECT_TIMEOUT_S);
    rq.read_timeout = std::chrono::seconds(read_timeout_s);
    // The total must leave room for connecting, waiting and sending the answer: 4 + 120 + 60 = 184
    // seconds for a chat request with the default time-out, 4 + 6 + 60 = 70 for the model check.
    rq.total_timeout = std::chrono::seconds(ARVIX_CONNECT_TIMEOUT_S + read_timeout_s + ARVIX_ANSWER_TIME_S);
    rq.max_body = REPLY_CAP;
    // With no redirects allowed, the request and its Authorization header stay with the configured
    // address.
    rq.max_redirects = 0;
    return rq;
}

// The first `n` code points of s.
std::string first_chars(const std::string& s, std::size_t n) {
    std::size_t end = 0;
    // next_code_point moves `end` past one whole character, so the cut never splits a UTF-8
    // sequence: for "äb" and n = 1, `end` stops at 2 and both bytes of "ä" are kept. A text
    // shorter than n comes back whole.
    for (std::size_t count = 0; end < s.size() && count < n; ++count) base::next_code_point(s, end);
    return s.substr(0, end);
}

// The answer text: choices[0].message.content. A reply of another shape is a
// failure of kind Other; a content that is not text is no answer at all.
std::string answer_text(const QByteArray& body) {
    json reply;
    try {
        reply = base::parse_json_within(std::string_view(body.constData(), std::size_t(body.size())));
    } catch (const base::JsonTooLarge& e) {
        // Rethrown as HttpError so that the one catch in ask_arvix turns it into a line for the
        // user, like a network failure.
        throw net::HttpError(net::ErrorKind::Other, e.what());
    }
    if (reply.is_discarded()) throw net::HttpError(net::ErrorKind::Other, "The reply is not JSON.");
    const json* choices = reply.is_object() && reply.contains("choices") ? &reply["choices"] : nullptr;
    // The order of the tests matters: each one makes the next subscript valid, and reading a
    // missing key or element through a const json is undefined.
    if (!choices || !choices->is_array() || choices->empty() || !(*choices)[0].is_object() ||
        !(*choices)[0].contains("message") || !(*choices)[0]["message"].is_object() ||
        !(*choices)[0]["message"].contains("content")) {
        throw net::HttpError(net::ErrorKind::Other, "The reply has no choices[0].message.content.");
    }
    const json& content = (*choices)[0]["message"]["content"];
    // A null content ends here too. Not being an HttpError, this passes the catch in ask_arvix.
    if (!content.is_string()) throw NoAnswerError("The answer is not text.");
    return content.get<std::string>();
}

// Gives a message only when the server has a list and the configured model is not in it. An empty
// list, a listed model or a failed request gives nullopt, and explain_error then uses its general
// text.
std::optional<QString> missing_model_message(const ArvixConfig& cfg, const net::Cancel* cancel) {
    try {
        const std::vector<QString> ids = list_models(cfg, MODEL_CHECK_READ_TIMEOUT_S, cancel);
        if (ids.empty() || std::find(ids.begin(), ids.end(), cfg.model) != ids.end()) return std::nullopt;
        QStringList named;
        for (std::size_t i = 0; i < ids.size() && i < MODELS_NAMED; ++i) named << ids[i];
        return QStringLiteral("The model '") + cfg.model + QStringLiteral("' isn't on the server. It has: ") +
               named.join(QStringLiteral(", ")) + QStringLiteral(".");
    } catch (const std::exception&) {
        return std::nullopt;  // no list to compare with: the plain message
    }
}

}  // namespace

// The keys asked for here are the ones parse_plan looks up, so a key renamed in one place must be
// renamed in the other; otherwise the answer's value is ignored and the default applies.
const std::string AI_SYSTEM =
    "You are Arvix, a CNC plasma cutting expert reviewing a drawing in Halvane Mendrel before it is cut. You get "
    "counts of problems Mendrel found. Decide which fixes to run. Reply with ONLY a JSON object, no other text:\n"
    "{\"delete_tiny\": bool, \"delete_duplicates\": bool, \"join\": bool, \"weld\": bool, \"drill_small_holes\": "
    "bool, \"bridge\": bool, \"bridge_width\": number (inches, 0.06 to 0.5), \"bridge_direction\": \"vertical\" or "
    "\"horizontal\", \"bridge_both\": bool, \"stencil\": bool, \"explain\": \"2-4 short sentences in plain shop "
    "language\"}\n"
    "Guidance: delete tiny specks and duplicates (double cuts ruin edges). Join open contours if there are any. "
    "Weld overlaps only when shapes clearly should be one part (e.g. overlapping letters); say so. Holes smaller "
    "than about the material thickness (or 0.135 in for thin sheet) do not cut round - make them drill marks. "
    "Bridges: wider for thicker material and big signs (0.125 in for sheet up to 10 ga, 0.1875-0.25 in for "
    "3/16-1/4 in), vertical bridges for text unless the user says otherwise. Set stencil true ONLY if the user says "
    "the shapes are cut out of the sheet as a stencil (no border) - ordinary plates with holes are not stencils. "
    "Never invent other actions.";

ArvixConfig arvix_config(SecretStore& secrets) {
    QSettings s = arvix_settings();
    ArvixConfig cfg;
    cfg.server = stored_text(s, QStringLiteral("arvix/server"), ARVIX_DEFAULT_SERVER);
    cfg.model = stored_text(s, QStringLiteral("arvix/model"), ARVIX_DEFAULT_MODEL);
    const QString enabled = stored_text(s, QStringLiteral("arvix/enabled"), QStringLiteral("true")).toLower();
    // Only these three words, in upper or lower case, switch the assistant off; other stored text,
    // even an empty one, leaves it on.
    cfg.enabled = enabled != QLatin1String("false") && enabled != QLatin1String("0") && enabled != QLatin1String("no");
    cfg.api_key = secrets.read(ARVIX_KEY_NAME).value_or(QString());
    // A key kept in clear text by an older version moves to the secret store.
    const QString left_in_file = stored_text(s, ARVIX_KEY_NAME, QString());
    if (!left_in_file.isEmpty()) {
        if (cfg.api_key.isEmpty()) cfg.api_key = left_in_file;
        // A key already in the secret store wins over the one in the file. The file's entry is
        // removed only after the write succeeded, so a store that refuses it does not lose the
        // key, and the next call tries again.
        if (secrets.write(ARVIX_KEY_NAME, cfg.api_key)) s.remove(ARVIX_KEY_NAME);
    }
    return cfg;
}

void save_arvix_config(const QString& server, const QString& model, const QString& api_key, SecretStore& secrets) {
    QSettings s = arvix_settings();
    s.setValue(QStringLiteral("arvix/server"), server.trimmed());
    s.setValue(QStringLiteral("arvix/model"), model.trimmed());
    // Stored as text because arvix_config compares words, not a boolean.
    s.setValue(QStringLiteral("arvix/enabled"), QStringLiteral("true"));
    // As on loading, the entry in the settings file goes only once the secret store has accepted
    // the write.
    if (secrets.write(ARVIX_KEY_NAME, api_key.trimmed())) s.remove(ARVIX_KEY_NAME);
}

// "server//" and "server" both become "server/v1", and "server/v1/" becomes "server/v1". The
// slashes go first, so that none is doubled when the path is added.
QString base_url(const QString& server) {
    QString base = server;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base.contains(QLatin1String("/v1")) ? base : base + QStringLiteral("/v1");
}

std::vector<std::pair<QByteArray, QByteArray>> auth_headers(const ArvixConfig& cfg) {
    if (cfg.api_key.isEmpty()) return {};
    return {{"Authorization", "Bearer " + cfg.api_key.toUtf8()}};
}

bool key_needs_consent(const ArvixConfig& cfg) {
    if (cfg.api_key.isEmpty()) return false;
    const QUrl url(base_url(cfg.server));
    // Any scheme other than https counts as clear text, including the empty one of an address
    // typed without it. The test uses the completed address, the same base the requests are built
    // on.
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !net::is_loopback_host(url.host());
}

std::string chat_request_body(const std::string& summary_text, const QString& note, const ArvixConfig& cfg) {
    std::string user = "Drawing check results:\n" + summary_text;
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) user += "\n\nThe user says: " + trimmed.toStdString();
    json body = json::object();
    body["model"] = cfg.model.toStdString();
    body["temperature"] = 0.2;
    // answer_text parses the body as one JSON document, so the reply must come whole and not as a
    // stream of pieces.
    body["stream"] = false;
    body["messages"] =
        json::array({json{{"role", "system"}, {"content", AI_SYSTEM}}, json{{"role", "user"}, {"content", user}}});
    // By default dump() throws on invalid UTF-8; the replace handler writes a replacement
    // character instead, so an odd byte in the summary does not stop the request.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

AskResult ask_arvix(const std::string& summary_text, const QString& note, const ArvixConfig& cfg, int timeout_s,
                    const net::Cancel* cancel) {
    std::string text;
    try {
        net::Request rq = request_to(base_url(cfg.server) + QStringLiteral("/chat/completions"), cfg, timeout_s);
        rq.method = "POST";
        rq.headers.emplace_back("Content-Type", "application/json");
        rq.body = QByteArray::fromStdString(chat_request_body(summary_text, note, cfg));
        text = answer_text(net::fetch(rq, cancel).body);
    } catch (const net::HttpError& e) {
        // Only HttpError becomes a text here. For some statuses explain_error contacts the server
        // again, so it gets `cancel` as well.
        return {std::nullopt, explain_error(e, cfg, cancel)};
    }
    if (std::optional<FixPlan> plan = parse_plan(text)) return {std::move(plan), QString()};
    return {std::nullopt, QStringLiteral("Arvix answered, but not with a plan Mendrel can use:\n") +
                              QString::fromStdString(first_chars(text, ANSWER_SHOWN_CHARS))};
}

std::optional<FixPlan> parse_plan(const std::string& text) {
    // Models often wrap the object in prose or a code fence. From 'Sure: {"join": true} Done.'
    // this keeps '{"join": true}'. Two separate objects are taken as one span, which does not
    // parse and so gives no plan.
    const std::size_t open = text.find('{');
    const std::size_t close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    json reply;
    try {
        reply = base::parse_json_within(std::string_view(text).substr(open, close - open + 1));
    } catch (const base::JsonTooLarge&) {
        // Treated like an answer without a plan, so ask_arvix shows the start of the text.
        return std::nullopt;
    }
    if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
    FixPlan plan = FixPlan::object();
    // Every name in FIXES gets an entry whatever the reply held, and keys outside the plan are not
    // copied.
    for (std::string_view key : FIXES) plan[std::string(key)] = plan_flag(reply, key);
    const auto width_value = reply.find("bridge_width");
    double width =
        width_value == reply.end() ? BRIDGE_WIDTH_DEFAULT : plan_number(*width_value).value_or(BRIDGE_WIDTH_DEFAULT);
    // The width is held between 0.03 and 0.5 inch: 0.01 becomes 0.03, 2 becomes 0.5, and 0.125
    // stays. NaN has no order, so it is sent to the lower limit explicitly.
    width = std::isnan(width) ? 0.03 : std::min(std::max(0.03, width), 0.5);
    plan["bridge_width"] = width;
    const auto direction = reply.find("bridge_direction");
    // Only the first letter decides: "Horizontal" and "h" both count. Other text, a value that is
    // not text and a missing key all mean vertical.
    const bool horizontal =
        direction != reply.end() && direction->is_string() &&
        QString::fromStdString(direction->get<std::string>()).toLower().startsWith(QLatin1Char('h'));
    plan["bridge_direction"] = horizontal ? "horizontal" : "vertical";
    plan["bridge_both"] = plan_flag(reply, "bridge_both", true);
    plan["stencil"] = plan_flag(reply, "stencil");
    const auto explain = reply.find("explain");
    // An explanation that is not text, such as a list, is shown as its JSON and not dropped.
    const std::string explain_text = explain == reply.end() ? std::string()
                                     : explain->is_string() ? explain->get<std::string>()
                                                            : explain->dump();
    plan["explain"] = first_chars(explain_text, EXPLAIN_CHARS);
    plan["source"] = "Arvix AI";
    return plan;
}

QString explain_error(const net::HttpError& error, const ArvixConfig& cfg, const net::Cancel* cancel) {
    // Messages show the address as the user typed it, not the completed one, so it can be
    // recognised in the settings.
    const QString& server = cfg.server;
    switch (error.kind()) {
    case net::ErrorKind::ReadTimeout:
        return QStringLiteral("Arvix at ") + server +
               QStringLiteral(" took too long (the model may still be loading onto the GPU). Try again.");
    case net::ErrorKind::TooSlow:
        return QStringLiteral("Arvix at ") + server + QStringLiteral(" stopped: the server answered too slowly. Try again.");
    case net::ErrorKind::ConnectTimeout:
        return QStringLiteral("No answer from ") + server +
               QStringLiteral(": check the server is on, the IP, and the firewall.");
    case net::ErrorKind::ConnectFailure:
        return QStringLiteral("Nothing is answering at ") + server +
               QStringLiteral(
                   ". On the server check 'systemctl status ollama' and that Ollama listens on the "
                   "network (OLLAMA_HOST=0.0.0.0).");
    case net::ErrorKind::HttpStatus: {
        const int status = error.status();
        if (status == 401 || status == 403) return server + QStringLiteral(" wants an API key - put it in SETTINGS.");
        // Servers may use either status for an unknown model as well as for a wrong path, so the
        // model list is asked for to tell the two apart. That request cannot lead back here, since
        // missing_model_message swallows its own failures.
        if (status == 400 || status == 404) {
            if (auto missing = missing_model_message(cfg, cancel)) return *missing;
            return server + QStringLiteral(" didn't accept the request (") + QString::number(status) +
                   QStringLiteral("). Check the server address ends in /v1.");
        }
        return QStringLiteral("Arvix's server had an error (") + QString::number(status) +
               QStringLiteral(") - often out of GPU memory; check nvidia-smi.");
    }
    // The remaining kinds share one line, with the kind's name and at most 120 characters of the
    // error's message.
    default:
        return QStringLiteral("Couldn't reach Arvix (") + QString::fromUtf8(net::kind_name(error.kind())) +
               QStringLiteral(": ") + QString::fromStdString(first_chars(error.what(), FAILURE_MESSAGE_CHARS)) +
               QStringLiteral(").");
    }
}

// A missing "data" is an empty list, but a "data" that is null or another non-list is an error.
// Ids of "a", null, "" and "b" give "a" and "b", while a numeric id rejects the whole reply.
std::vector<QString> model_ids(const QByteArray& reply) {
    const json doc = base::parse_json_within(std::string_view(reply.constData(), std::size_t(reply.size())));
    if (doc.is_discarded() || !doc.is_object()) throw base::ValueError("The model list is not a JSON object.");
    const auto data = doc.find("data");
    if (data == doc.end()) return {};
    if (!data->is_array()) throw base::ValueError("The model list's \"data\" is not a list.");
    std::vector<QString> ids;
    for (const json& item : *data) {
        if (!item.is_object()) throw base::ValueError("A model entry is not a JSON object.");
        const auto id = item.find("id");
        if (id == item.end() || id->is_null()) continue;
        if (!id->is_string()) throw base::ValueError("A model id is not text.");
        if (!id->get_ref<const std::string&>().empty()) ids.push_back(QString::fromStdString(id->get<std::string>()));
    }
    return ids;
}

std::vector<QString> list_models(const ArvixConfig& cfg, int read_timeout_s, const net::Cancel* cancel) {
    // The fetch stays outside the try: its HttpErrors keep their own kind, and only a malformed
    // list is turned into kind Other.
    const net::Response reply =
        net::fetch(request_to(base_url(cfg.server) + QStringLiteral("/models"), cfg, read_timeout_s), cancel);
    try {
        return model_ids(reply.body);
    } catch (const base::ValueError& e) {
        throw net::HttpError(net::ErrorKind::Other, e.what());
    }
}

}  // namespace zorncad::assist
