#pragma once
// A throwaway Ed25519 key that signs the updater's test vectors. It exists
// only here: the program holds public keys alone, and the shipped ones must
// never be this one.
#include <QByteArray>
#include <QString>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "base/json_text.h"
#include "zorncad/update/manifest.h"

namespace zorncad::update::signing {

inline const QByteArray TEST_SEED = QByteArray::fromHex("c329c8ae6aa45277aa748f22f98f8409a6f5f929fddcd3288b1842b8b00d3cda");

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

inline Key private_key(const QByteArray& seed = TEST_SEED) {
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(seed.constData()), 32),
            &EVP_PKEY_free);
    if (!key) throw std::runtime_error("bad test seed");
    return key;
}

inline QByteArray public_key(const QByteArray& seed = TEST_SEED) {
    Key key = private_key(seed);
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &length);
    return QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
}

inline QByteArray sign(const QByteArray& message, const QByteArray& seed = TEST_SEED) {
    Key key = private_key(seed);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    unsigned char sig[64];
    size_t length = sizeof sig;
    EVP_DigestSignInit(md, nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(md, sig, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                   static_cast<size_t>(message.size()));
    EVP_MD_CTX_free(md);
    return QByteArray(reinterpret_cast<const char*>(sig), static_cast<qsizetype>(length));
}

inline QString public_b64() { return QString::fromLatin1(public_key().toBase64()); }
inline QString public_b64url() {
    return QString::fromLatin1(public_key().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The maker's release tool, for tests: the manifest with "sig" over its canonical form.
inline nlohmann::ordered_json sign_manifest(nlohmann::ordered_json manifest, const QByteArray& seed = TEST_SEED) {
    manifest.erase("sig");
    manifest["sig"] = sign(canonical(manifest), seed).toBase64().toStdString();
    return manifest;
}

inline nlohmann::ordered_json json(const char* text) { return base::json_loads(text); }

}  // namespace zorncad::update::signing
