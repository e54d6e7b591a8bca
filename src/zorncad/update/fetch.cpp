/*
 * Builds the small requests of the update checks and reads their JSON answers. update_request()
 * sets the limits, the caller adds headers or a body, and fetch_json() sends it and folds HTTP
 * errors, oversized answers and bad JSON into an empty result with an optional reason.
 */
#include "zorncad/update/fetch.h"

#include <stdexcept>

#include "base/json_text.h"
#include "base/json_tree.h"

namespace zorncad::update {

QByteArray form_encode(const std::vector<std::pair<QByteArray, QString>>& pairs) {
    QByteArray out;
    for (const auto& [name, value] : pairs) {
        if (!out.isEmpty()) out += '&';
        // Blanks are left out of the percent-encoding so that they alone become "+"; a real plus
        // is already "%2B" by then. "a b+c" gives "a+b%2Bc". Names are written unencoded, so they
        // must need no encoding.
        out += name + '=' + value.toUtf8().toPercentEncoding(QByteArray(" "), {}, '%').replace(' ', '+');
    }
    return out;
}

net::Request update_request(const QString& url, std::chrono::milliseconds timeout, const Transport& transport) {
    net::Request rq;
    rq.url = QUrl(url, QUrl::StrictMode);
    rq.connect_timeout = timeout;
    rq.read_timeout = timeout;
    // With a time-out of 8 seconds the whole exchange may take 24.
    rq.total_timeout = timeout * UPDATE_DEADLINE_FACTOR;
    rq.max_body = MAX_ANSWER_BYTES;
    rq.tls = transport.tls;
    return rq;
}

std::optional<nlohmann::ordered_json> fetch_json(const net::Request& request, const net::Cancel* cancel,
                                                 QString* failure) {
    const auto fail = [&](const QString& why) {
        if (failure) *failure = why;
        return std::nullopt;
    };
    try {
        const net::Response reply = net::fetch(request, cancel);
        if (reply.status < 200 || reply.status >= 300)
            return fail(QStringLiteral("HTTP %1 from %2").arg(reply.status).arg(request.url.host()));
        return base::json_loads(std::string_view(reply.body.constData(), static_cast<size_t>(reply.body.size())));
    } catch (const net::HttpError& e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const base::JsonTooLarge&) {
        return fail(QStringLiteral("The answer from %1 is too large").arg(request.url.host()));
    } catch (const std::invalid_argument&) {  // not UTF-8, not JSON
        return fail(QStringLiteral("The answer from %1 is not JSON").arg(request.url.host()));
    }
}

}  // namespace zorncad::update
