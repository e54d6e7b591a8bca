#pragma once
// The few pieces of cryptography the updater needs, on OpenSSL's libcrypto:
// SHA-256 (whole or streamed), pure Ed25519 verification, and the three base64
// forms that update sources use.
#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

namespace zorncad::update {

// A SHA-256 digest fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(QByteArrayView piece);
    // 64 lower-case hexadecimal digits; the digest cannot be fed afterwards.
    QByteArray hex();

private:
    struct Context;
    std::unique_ptr<Context> ctx_;
};

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
QByteArray sha256_hex(QByteArrayView data);

// True when `signature` is a valid Ed25519 signature (RFC 8032, no pre-hash,
// no context) of `message` under the 32-byte raw `public_key`. Never throws.
bool ed25519_verify(QByteArrayView public_key, QByteArrayView message, QByteArrayView signature);

// Standard base64 after dropping every character outside its alphabet (line
// breaks, blanks); nothing when the rest has a wrong length or misplaced "=".
std::optional<QByteArray> base64_lenient(QByteArrayView text);
// Standard base64 exactly: every character in the alphabet, "=" padding complete.
std::optional<QByteArray> base64_strict(QByteArrayView text);
// base64url with its "=" padding optional; "+" and "/" are taken as well.
std::optional<QByteArray> base64url(QByteArrayView text);

}  // namespace zorncad::update
