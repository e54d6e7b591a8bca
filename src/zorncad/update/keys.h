#pragma once
// Where the maker publishes updates, and the public keys that sign them.
// Only public keys live in the program. Until the maker's keys are filled in,
// each is a placeholder beginning with "@@": it decodes to nothing, so every
// signature check fails closed and no update is ever offered.
#include <QString>
#include <QStringList>

namespace zorncad::update {

// The update server's base address (no trailing "/").
extern const QString SERVER_BASE;
// The product the update server is asked about and the release payload names.
inline constexpr const char* SERVER_PRODUCT = "torvane";
// The static manifest beside the signed installer.
extern const QString DEFAULT_UPDATE_URL;
// The stand-alone build's feed, and the one folder its installers may lie in.
extern const QString FEED_URL;
extern const QString FEED_BASE;

// Signs static manifests: 32 raw bytes as standard base64 (44 characters).
extern const QString UPDATE_PUBLIC_KEY;
// Sign update-server releases: base64url without "=" (43 characters each).
extern const QStringList SERVER_RELEASE_KEYS;
// Sign the stand-alone feed: base64url without "=" (43 characters each).
extern const QStringList FEED_KEYS;

}  // namespace zorncad::update
