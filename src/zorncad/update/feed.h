#pragma once
// The update feed of the stand-alone build: one small signed JSON file whose
// fields follow fixed rules and whose installer lies directly in FEED_BASE.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "zorncad/update/fetch.h"
#include "zorncad/update/keys.h"
#include "zorncad/update/record.h"

namespace zorncad::update::feed {

// The signed message: eight lines ("ZORNMDR1", product, version, url, sha256,
// size, min_edition, SHA-256 of the notes). Throws std::invalid_argument when
// a signed field is missing or "size" is no whole number.
QByteArray message(const nlohmann::ordered_json& feed);

// True when `feed` keeps every rule and one of `keys` (empty: FEED_KEYS)
// verifies its "sig". Never throws.
bool verify(const nlohmann::ordered_json& feed, const QStringList& keys = {}, const QString& base = FEED_BASE);

struct FeedQuery {
    QString current_version;
    QString url = FEED_URL;
    std::chrono::milliseconds timeout{10'000};
    QStringList keys;         // empty: FEED_KEYS
    QString base = FEED_BASE;  // the folder installers must lie in
    Transport transport;
};

// The offer of a verified feed newer than the running version, else nothing.
std::optional<UpdateInfo> check(const FeedQuery& query);

}  // namespace zorncad::update::feed
