/*
 * Sends requests to the design library server and turns its answers into bytes, JSON or an error
 * text for the user. Each call builds its request with library_request, which checks the address
 * before the token is attached, and runs it through answer_of, which turns transport failures and
 * error statuses into LibraryError. call_json sits on call_raw and also demands an object whose
 * "ok" is set; categories sits on call_json and falls back to a built-in list. is_set and text_of
 * read fields of unknown type without throwing on a mismatch.
 */
#include "zorncad/online/library_client.h"

#include <QSettings>
#include <QUrl>
#include <chrono>
#include <functional>

#include "base/errors.h"
#include "base/json_tree.h"
#include "base/numbers.h"

namespace zorncad::online {

namespace {

QString status_text(int status) { return QString::number(status); }

// The message of an answer with an error status (anything outside 200 to 299
// that was not followed as a redirect).
QString error_status_message(int status, const QByteArray& body) {
    if (status == 413) return QStringLiteral("The design is too large for the server.");
    const Json answer = base::parse_json_within(std::string_view(body.constData(), std::size_t(body.size())));
    // A body that is no JSON object, such as a proxy's HTML page with status 502, gives the longer
    // sentence. An object with neither field set gives just "HTTP 502".
    if (answer.is_discarded() || !answer.is_object())
        return QStringLiteral("The library server answered HTTP ") + status_text(status) + QStringLiteral(".");
    if (is_set(answer, "message")) return text_of(answer, "message");
    if (is_set(answer, "error")) return text_of(answer, "error");
    return QStringLiteral("HTTP ") + status_text(status);
}

QString unreachable_message(const net::HttpError& e) {
    if (e.kind() == net::ErrorKind::TooLarge)
        return QStringLiteral("The library server's answer was too large and was dropped.");
    if (e.kind() == net::ErrorKind::Cancelled) return QStringLiteral("The library request was cancelled.");
    if (e.kind() == net::ErrorKind::TooSlow) return QString::fromUtf8(e.what());
    // The reason is put on one line and loses its final dots, because it goes inside brackets:
    // "Connection refused." becomes "(Connection refused).".
    QString reason = QString::fromUtf8(e.what()).simplified();
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return QStringLiteral("Could not reach the library server (") + reason + QStringLiteral(").");
}

// The token travels in a header, which plain http would expose on the network; http is therefore
// accepted only for a loopback host, where the request stays on this machine. QUrl keeps the
// scheme in lower case, so an address typed with "HTTPS" passes too.
bool token_may_go_to(const QUrl& url) {
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && net::is_loopback_host(url.host());
}

}  // namespace

QString server_base(const QSettings& settings) {
    // A stored value of blanks counts as not set. The address is not checked here; library_request
    // does that for each request.
    const QString stored = settings.value(SERVER_BASE_KEY).toString().trimmed();
    return stored.isEmpty() ? DEFAULT_SERVER_BASE : stored;
}

// States match exactly, letter case included; an unknown one gives an empty text, as does a record
// whose "share" is missing or not a text.
QString share_text(const QString& state) {
    if (state == QLatin1String("private")) return QStringLiteral("Private (only your license)");
    if (state == QLatin1String("pending")) return QStringLiteral("Waiting for Halvane approval");
    if (state == QLatin1String("approved")) return QStringLiteral("Shared in the Halvane library");
    if (state == QLatin1String("rejected")) return QStringLiteral("Not approved for sharing");
    return {};
}

QString share_text(const Json& record) {
    const auto it = record.find("share");
    if (it == record.end() || !it->is_string()) return {};
    return share_text(QString::fromStdString(it->get<std::string>()));
}

QByteArray form_number(double value) { return QByteArray::fromStdString(base::py_repr(value)); }

// Null, false, zero and empty texts, lists and objects count as not set. So "ok": 0 reads as a
// refusal, while "ok": "no" passes, because a text only has to be non-empty.
bool is_set(const Json& record, const char* key) {
    if (!record.is_object()) return false;
    const auto it = record.find(key);
    if (it == record.end()) return false;
    const Json& v = *it;
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return !v.empty();
}

// Numbers and booleans come back as their JSON text, such as "12" or "true"; lists and objects
// give an empty string.
QString text_of(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean()) return QString::fromStdString(it->dump());
    return {};
}

net::Request library_request(const ServerConfig& cfg, const Call& call) {
    // Trailing slashes go because the paths bring their own leading one: a base ending in "/" plus
    // "/api/v1/designs/categories" would otherwise hold "//".
    QString base = cfg.base.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    net::Request rq;
    // Strict parsing makes a malformed address invalid instead of quietly repairing it, so the
    // check below catches it.
    rq.url = QUrl(base + call.path, QUrl::StrictMode);
    // The message shows the address without any user name or password it holds.
    if (!rq.url.isValid() || rq.url.host().isEmpty() || !token_may_go_to(rq.url))
        throw LibraryError("The library server address must be an https:// address: '" +
                           QUrl(base).toDisplayString(QUrl::RemoveUserInfo).toStdString() + "'.");
    rq.method = call.method;
    rq.headers = {{"X-ZORN-Token", cfg.token.toUtf8()},
                  {"User-Agent", "Halvane-Mendrel"},
                  {"Accept", "application/json"}};
    // Fields and files are sent with a POST only; for another method they are ignored.
    if (call.method == "POST") {
        net::MultipartBody form = net::multipart_form(call.fields, call.files);
        // The header has to carry the boundary used inside the body, so both come from the same
        // form.
        rq.headers.emplace_back("Content-Type", form.content_type());
        rq.body = std::move(form.body);
    }
    // The same number of seconds limits connecting and reading separately; deadline_s limits the
    // exchange as a whole.
    rq.connect_timeout = std::chrono::seconds(call.timeout_s);
    rq.read_timeout = std::chrono::seconds(call.timeout_s);
    rq.total_timeout = std::chrono::seconds(call.deadline_s);
    rq.max_body = call.max_body;
    rq.tls = cfg.tls;
    return rq;
}

namespace {

// The body of a successful exchange, with the library's texts for failures.
QByteArray answer_of(const std::function<net::Response()>& exchange) {
    net::Response answer;
    try {
        answer = exchange();
    } catch (const net::HttpError& e) {
        // An error status can arrive as an exception or as an ordinary answer, tested below; both
        // give the same text.
        if (e.kind() == net::ErrorKind::HttpStatus)
            throw LibraryError(error_status_message(e.status(), e.body()).toStdString());
        throw LibraryError(unreachable_message(e).toStdString());
    }
    if (answer.status < 200 || answer.status > 299)
        throw LibraryError(error_status_message(answer.status, answer.body).toStdString());
    // The move is needed: returning a member of a local object would otherwise copy the whole
    // body.
    return std::move(answer.body);
}

}  // namespace

QByteArray call_raw(const ServerConfig& cfg, const Call& call, const net::Cancel* cancel) {
    const net::Request rq = library_request(cfg, call);
    // The lambda borrows `rq` and `cancel`, which is sound because answer_of runs it before
    // returning.
    return answer_of([&] { return net::fetch(rq, cancel); });
}

QByteArray call_streamed(const ServerConfig& cfg, const Call& call, const net::Progress& progress,
                         const net::Cancel* cancel) {
    const net::Request rq = library_request(cfg, call);
    return answer_of([&] {
        QByteArray received;
        net::Response answer = net::fetch_streamed(
            rq,
            [&](QByteArrayView piece) {
                // All the room at once: a body grown piece by piece is copied, for a while twice.
                if (received.capacity() == 0) received.reserve(static_cast<qsizetype>(call.max_body));
                received.append(piece);
            },
            progress, cancel);
        // Gives back the unused reserve: with a max_body of 64 MiB and an answer of 2 MiB, the
        // caller would otherwise keep holding all 64.
        received.squeeze();
        // Only a success streams; other bodies stay in the answer.
        if (answer.status >= 200 && answer.status <= 299) answer.body = std::move(received);
        return answer;
    });
}

Json call_json(const ServerConfig& cfg, const Call& call, const net::Cancel* cancel) {
    const QByteArray body = call_raw(cfg, call, cancel);
    Json answer = base::parse_json_within(std::string_view(body.constData(), std::size_t(body.size())));
    if (answer.is_discarded() || !answer.is_object())
        throw base::ValueError("The library server's answer is not a JSON object.");
    // A success status is not enough, since the server can refuse inside a normal answer. That
    // refusal is a LibraryError carrying the server's message, whereas an answer that is no object
    // is a base::ValueError.
    if (!is_set(answer, "ok")) {
        const QString message =
            is_set(answer, "message") ? text_of(answer, "message") : QStringLiteral("The library server refused it.");
        throw LibraryError(message.toStdString());
    }
    return answer;
}

QStringList categories(const ServerConfig& cfg) {
    Json answer;
    try {
        answer = call_json(cfg, {"GET", QStringLiteral("/api/v1/designs/categories")});
    } catch (const LibraryError&) {
        // Covers an unreachable server, an error status and a refusal alike, so the caller still
        // has categories to offer.
        return DEFAULT_CATEGORIES;
    }
    const auto list = answer.find("categories");
    if (list == answer.end() || !list->is_array()) return DEFAULT_CATEGORIES;
    QStringList out;
    for (const Json& c : *list) {
        // One entry that is not a text discards the whole list, so server and built-in names are
        // not mixed. An empty list is returned as it is.
        if (!c.is_string()) return DEFAULT_CATEGORIES;
        out << QString::fromStdString(c.get<std::string>());
    }
    return out;
}

}  // namespace zorncad::online
