/*
 * Defines the default addresses and public keys of the update checks; the signature checks pass
 * over a key that begins with "@@".
 */
#include "zorncad/update/keys.h"

namespace zorncad::update {

const QString SERVER_BASE = QStringLiteral("https://updates.halvane.net");
const QString DEFAULT_UPDATE_URL = QStringLiteral("https://updates.halvane.net/torvane/latest.json");
const QString FEED_URL = QStringLiteral("https://updates.halvane.net/mendrel/latest.json");
// Keep the closing "/": the feed check expects a bare file name after it.
const QString FEED_BASE = QStringLiteral("https://updates.halvane.net/mendrel/");

const QString UPDATE_PUBLIC_KEY = QStringLiteral("@@MANIFEST_PUBLIC_KEY@@");
const QStringList SERVER_RELEASE_KEYS = {QStringLiteral("@@RELEASE_PUBLIC_KEY@@")};
const QStringList FEED_KEYS = {QStringLiteral("@@FEED_PUBLIC_KEY@@")};

}  // namespace zorncad::update
