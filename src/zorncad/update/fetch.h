#pragma once
// The requests that update checks make: small JSON answers, each read under a
// size cap before it is parsed, every failure turned into nothing.
#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/http_client.h"

namespace zorncad::update {

// Bytes of a manifest, feed or server answer read at most.
inline constexpr qint64 MAX_ANSWER_BYTES = 65536;
// A small JSON answer needs little more than one wait for the server.
inline constexpr int UPDATE_DEADLINE_FACTOR = 3;

// How update requests reach their servers: the system's TLS trust unless a
// caller (a test) brings its own.
struct Transport {
    std::optional<QSslConfiguration> tls;
    const net::Cancel* cancel = nullptr;  // ends the requests of a check early
};

// An HTML form's encoding of name=value pairs: letters, digits and "_.-~"
// stand for themselves, a blank is "+", every other UTF-8 byte is "%XX".
QByteArray form_encode(const std::vector<std::pair<QByteArray, QString>>& pairs);

// A request with the caps and time-outs of update checks (`timeout` for
// connecting and for each read; the whole exchange gets UPDATE_DEADLINE_FACTOR
// times as long).
net::Request update_request(const QString& url, std::chrono::milliseconds timeout, const Transport& transport);

// The answer's body as strict UTF-8 JSON, or nothing on any failure: no
// connection, time-out, a status outside 2xx, a body over the cap, bad JSON.
// `failure`, when given, receives why there is no answer.
std::optional<nlohmann::ordered_json> fetch_json(const net::Request& request, const net::Cancel* cancel = nullptr,
                                                 QString* failure = nullptr);

}  // namespace zorncad::update
