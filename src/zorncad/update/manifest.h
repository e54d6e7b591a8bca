#pragma once
// The signed static manifest: its canonical form, its Ed25519 signature, how
// it is fetched and how it becomes an update offer.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

#include "zorncad/update/fetch.h"
#include "zorncad/update/keys.h"
#include "zorncad/update/record.h"

namespace zorncad::update {

// The signed bytes: the manifest without its top-level "sig", compact JSON
// with the keys of every object sorted by code point, ASCII only.
QByteArray canonical(const nlohmann::ordered_json& manifest);

// True when "sig" (standard base64, line breaks allowed) is an Ed25519
// signature of canonical(manifest) under `public_key_b64`. Never throws.
bool verify_manifest(const nlohmann::ordered_json& manifest, const QString& public_key_b64 = UPDATE_PUBLIC_KEY);

struct ManifestQuery {
    QString url = DEFAULT_UPDATE_URL;
    QString current;
    QString product = QStringLiteral("Torvane");
    QString machine;  // sent only when not empty
    std::chrono::milliseconds timeout{8000};
    QString public_key_b64 = UPDATE_PUBLIC_KEY;
    Transport transport;
};

// The verified manifest object ("sig" kept), or nothing on any failure;
// `failure`, when given, receives why.
std::optional<nlohmann::ordered_json> fetch_manifest(const ManifestQuery& query, QString* failure = nullptr);

// The offer of `manifest` when the version under `field` (else "version") is
// newer than `current_version`; nothing otherwise. Throws
// std::invalid_argument for a "size" that is no whole number.
std::optional<UpdateInfo> evaluate(const std::optional<nlohmann::ordered_json>& manifest,
                                   const QString& current_version, const QString& field = QStringLiteral("version"));

}  // namespace zorncad::update
