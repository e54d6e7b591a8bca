#pragma once
// The client of the design-library server: one request function through
// which every call of the library goes, the fixed texts of the library, and
// the server settings. Blocking; usable from any thread (the thumbnail loader
// calls it beside the GUI thread). Keeps no state between calls.
//
// The account token travels only in the X-ZORN-Token header, only to the
// configured origin (https, or plain http to this machine for local servers):
// redirects to another origin are refused before they are followed, and the
// token never appears in an address, an error text or the log.
#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/http_client.h"
#include "net/multipart.h"

class QSettings;

namespace zorncad::online {

using Json = nlohmann::ordered_json;

// A failure of the server exchange, with one message meant for the user.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the library lives and who asks.
struct ServerConfig {
    QString base;   // origin of the server, e.g. "https://library.halvane.com"; trailing "/" ignored
    QString token;  // the account token; empty: none
    // TLS settings; none: the system's trusted certificates.
    std::optional<QSslConfiguration> tls = std::nullopt;
};

inline const QString DEFAULT_SERVER_BASE = QStringLiteral("https://library.halvane.com");
// The settings key of the server's base address.
inline const QString SERVER_BASE_KEY = QStringLiteral("library/server");
// The secret store's name of the account token.
inline const QString TOKEN_SECRET_NAME = QStringLiteral("library/account_token");

// The base address from the settings (DEFAULT_SERVER_BASE when unset or empty).
QString server_base(const QSettings& settings);

inline const QStringList DEFAULT_CATEGORIES = {
    QStringLiteral("Signs"),         QStringLiteral("Address & Mailbox"),      QStringLiteral("Monograms"),
    QStringLiteral("Trophies & Awards"), QStringLiteral("Brackets & Base Plates"), QStringLiteral("Fire Rings"),
    QStringLiteral("Clocks"),        QStringLiteral("Flat Patterns"),          QStringLiteral("Clipart & Art"),
    QStringLiteral("Other")};

// The text shown for a share state; empty for a state it does not know.
QString share_text(const QString& state);
QString share_text(const Json& record);

// Largest answers kept: JSON answers and thumbnails, and design files.
inline constexpr qint64 JSON_ANSWER_CAP = 16 * 1024 * 1024;
inline constexpr qint64 THUMB_ANSWER_CAP = 8 * 1024 * 1024;
inline constexpr qint64 FILE_ANSWER_CAP = 64 * 1024 * 1024;

// Time-outs, seconds: each bounds the connection and every wait for data.
inline constexpr int DEFAULT_TIMEOUT_S = 30;
inline constexpr int THUMB_TIMEOUT_S = 15;
inline constexpr int TRANSFER_TIMEOUT_S = 120;
// Longest whole exchanges, seconds: a server that keeps sending a byte now
// and then is given up then, or sooner when it falls below the client's
// minimum rate (net::Request::min_rate).
inline constexpr int DEFAULT_DEADLINE_S = 60;
inline constexpr int THUMB_DEADLINE_S = 30;
inline constexpr int TRANSFER_DEADLINE_S = 900;

struct Call {
    QByteArray method = "GET";
    QString path = {};  // after the base, starting with "/", with its query
    std::vector<net::FormField> fields = {};  // POST only
    std::vector<net::FormFile> files = {};    // POST only, after the fields
    int timeout_s = DEFAULT_TIMEOUT_S;
    int deadline_s = DEFAULT_DEADLINE_S;
    qint64 max_body = JSON_ANSWER_CAP;
};

// A form value of a number: the shortest text that reads back as the same
// double, whole numbers with ".0".
QByteArray form_number(double value);

// The request as it goes out (address, headers, body), for tests and callers
// that stream; LibraryError when the base is not an address the token may go to.
net::Request library_request(const ServerConfig& cfg, const Call& call);

// The answer body of a successful exchange, unchecked. LibraryError for an
// error status, no answer, a refused redirect or an answer over the cap.
QByteArray call_raw(const ServerConfig& cfg, const Call& call, const net::Cancel* cancel = nullptr);

// As call_raw, the answer handed over piece by piece as it arrives: `progress`
// hears of every piece, and the cap stops the transfer as soon as it is passed.
QByteArray call_streamed(const ServerConfig& cfg, const Call& call, const net::Progress& progress,
                         const net::Cancel* cancel = nullptr);

// The answer as a JSON object whose "ok" is set. LibraryError as call_raw,
// and for a refusal ("ok" not set); base::ValueError for an answer that is not
// a JSON object.
Json call_json(const ServerConfig& cfg, const Call& call, const net::Cancel* cancel = nullptr);

// The Python sense of "set": present and not null, false, 0, "", [] or {}.
bool is_set(const Json& record, const char* key);
// A record's value as text: text as it is, numbers as JSON writes them, else "".
QString text_of(const Json& record, const char* key);

// The category choices: the server's list of texts, or a copy of
// DEFAULT_CATEGORIES when the call fails or the answer holds no such list.
QStringList categories(const ServerConfig& cfg);

}  // namespace zorncad::online
