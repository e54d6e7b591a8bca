#pragma once
// The update server's answer: a release whose essentials travel in a payload
// signed with the server's release key, and the update check that asks the
// server first and the static manifest only when the server is unreachable.
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include "zorncad/update/fetch.h"
#include "zorncad/update/keys.h"
#include "zorncad/update/record.h"

namespace zorncad::update {

// The signed payload of a release record ("ZORNR1.<payload>.<signature>"),
// when one of `keys` (empty: SERVER_RELEASE_KEYS) verifies it and its
// product, version, SHA-256 and size agree with the record. Never throws.
std::optional<nlohmann::ordered_json> verify_release(const nlohmann::ordered_json& latest,
                                                     const QString& product = QString::fromLatin1(SERVER_PRODUCT),
                                                     const QStringList& keys = {});

struct ServerQuery {
    QString current_version;
    QString product = QString::fromLatin1(SERVER_PRODUCT);
    QString channel = QStringLiteral("stable");
    QString token;  // the account token; empty: anonymous only
    QString base;   // empty: SERVER_BASE
    std::chrono::milliseconds timeout{8000};
    QStringList keys;  // empty: SERVER_RELEASE_KEYS
    Transport transport;
};

// (reachable, offer): reachable when the server gave a usable answer; the
// offer when it names a trusted release newer than the running version whose
// download lies on the same server. `failure`, when given, receives why the
// server was unreachable or why its release was refused; it stays empty when
// the server simply offers nothing newer.
std::pair<bool, std::optional<UpdateInfo>> server_check(const ServerQuery& query, QString* failure = nullptr);

struct CheckQuery {
    ServerQuery server;
    // The static manifest, asked only when the server is unreachable.
    QString manifest_url = DEFAULT_UPDATE_URL;
    QString product = QStringLiteral("Torvane");
    QString field = QStringLiteral("version");
    QString machine;
    QString manifest_key_b64 = UPDATE_PUBLIC_KEY;
};

// An update check that could not tell whether a newer release exists: what()
// says why (no connection, a refused or untrusted answer).
class CheckFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The update check: the server's offer when it is reachable, else the static
// manifest's; nothing when the source that answered offers nothing newer.
// Throws CheckFailed when the server's release is refused or neither source
// gives a usable answer, std::invalid_argument for a manifest size that is no
// number.
std::optional<UpdateInfo> check(const CheckQuery& query);

}  // namespace zorncad::update
